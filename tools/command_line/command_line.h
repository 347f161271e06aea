// The command line of every brevandil tool, read by one set of rules so that the tools never disagree:
//  - an option is "--name VALUE" or "--name=VALUE"; a following word that starts with "--" is never taken
//    as a value ("--out --size 4x4" lacks its file name), but "--out=--odd.png" is a value;
//  - each option at most once; unknown options, stray words and empty values are refused;
//  - "--help" (or "-h") anywhere asks for the usage, and "--version" for the version, whatever else is
//    given; the first of them wins;
//  - numbers are plain decimal digits (no sign, no spaces, no exponent), within the option's range;
//  - sizes are WxH (x or X between), each side within the option's range.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct OptionSpec {
  std::string_view name;  // "--frame"
  bool takesValue;
};

// What the command line asks for before anything else is looked at: printing text and stopping.
enum class CommandRequest {
  Run,   // do the tool's work with the options given
  Help,     // --help or -h: print the usage on stdout and exit 0
  Version,  // --version: print the tool's name and version on one line and exit 0
};

struct CommandLine {
  CommandRequest request = CommandRequest::Run;
  std::vector<std::pair<std::string, std::string>> given;  // option names and values, in command-line order

  bool Has(std::string_view name) const;
  // The value of an option that takes one; nullptr when it was not given.
  const std::string* Value(std::string_view name) const;
};

// Reads the arguments after the program name. False, with a one-line reason (no program name, no newline),
// on any breach of the rules above.
bool ParseCommandLine(const std::vector<std::string>& args, std::span<const OptionSpec> options, CommandLine* out,
                      std::string* error);

// A whole number from low to high written in plain decimal digits (leading zeros allowed); nothing otherwise.
std::optional<std::int64_t> ParseWhole(std::string_view text, std::int64_t low, std::int64_t high);

struct SizeValue {
  std::int64_t width = 0;
  std::int64_t height = 0;
};
// "WxH", each side a whole number from low to high; nothing otherwise.
std::optional<SizeValue> ParseSize(std::string_view text, std::int64_t low, std::int64_t high);

struct FrameRange {
  std::int64_t first = 0;
  std::int64_t end = 1;  // one past the last frame
  std::int64_t step = 1;
};
// "A:B" or "A:B:STEP" of `option`: frames A, A+STEP, ... below B, with A < B <= maxFrame and STEP from 1;
// nothing otherwise, with the reason in *error.
std::optional<FrameRange> ParseFrameRange(std::string_view option, std::string_view text, std::int64_t maxFrame,
                                          std::string* error);

// The text in single quotes, for messages.
std::string Quoted(std::string_view text);

// The arguments after the program name as UTF-8, so that any file name gets through (on Windows, from the
// wide command line).
std::vector<std::string> CommandLineArguments(int argc, char** argv);
