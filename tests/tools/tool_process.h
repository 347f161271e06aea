// Running a tool as its own process, the way a user or a hostile environment does: with a limit on its
// memory or file size, with signals ignored from the start (as nohup does), with stdout somewhere odd.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
  std::vector<std::string> args;                   // after the program's path
  std::vector<std::string> unsetEnvironment;       // names taken out of the environment
  std::vector<std::string> extraEnvironment;       // NAME=VALUE added to it
  std::string stdoutPath;                          // empty: captured; otherwise opened for writing (/dev/full)
  long long addressSpaceKib = 0;                   // RLIMIT_AS, as ulimit -v; 0: none
  long long fileSizeKib = 0;                       // RLIMIT_FSIZE, as ulimit -f; 0: none
  std::vector<int> ignoredSignals;                 // SIG_IGN when the tool starts
};

struct ToolResult {
  int exitCode = -1;  // 128 + the signal when it was ended by one
  std::string out;
  std::string err;
};

struct RunningTool {
  int pid = -1;
  std::string outPath, errPath;
};

// Starts the tool; throws std::runtime_error when it cannot be started.
RunningTool StartTool(const std::string& program, const ToolRun& run);
ToolResult WaitForTool(const RunningTool& running);
ToolResult RunTool(const std::string& program, const ToolRun& run);

// True once the process has a file open in the folder (an unnamed one included): polls /proc, bounded.
bool AwaitOpenFileIn(int pid, const std::string& folder);
