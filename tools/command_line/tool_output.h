// What every tool prints: its output on stdout, checked to the end, and failures as one line on stderr
// named after the tool.
#pragma once

#include <string>
#include <string_view>

// Exit statuses shared by the tools.
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;  // the work, or writing its result, failed
constexpr int ExitUsage = 2;   // bad arguments

// Standard output from here on takes every byte as given. On Windows it starts in text mode, which writes
// 13 before each 10: a picture would break, and a text would differ from the one the other builds print.
void KeepStandardOutputBytes();

// Writes the text on stdout and flushes it. False, with a one-line reason, when any of it could not be
// written (a full disk, /dev/full, a closed pipe when SIGPIPE is ignored).
bool WriteStandardOutput(std::string_view text, std::string* error);

// "tool VERSION" on stdout as one line: ExitDone, or ExitFailed with one line when it could not be written.
int AnswerVersion(const char* tool);

// "tool: message" on stderr as one line; returns status.
int ReportFailure(const char* tool, int status, const std::string& message);
