#include "tools/command_line/tool_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/tool_extras.h"
#include "tools/version/version_number.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

void KeepStandardOutputBytes() {
#if defined(_WIN32)
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool WriteStandardOutput(std::string_view text, std::string* error) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (written) return true;
  const int cause = errno;
  std::clearerr(stdout);
  *error = "cannot write to standard output";
  if (cause != 0) *error += std::string(": ") + std::strerror(cause);
  return false;
}

int AnswerVersion(const char* tool) {
  std::string error;
  return WriteStandardOutput(std::string(tool) + " " + BrevandilVersion + "\n", &error)
             ? ExitDone
             : ReportFailure(tool, ExitFailed, error);
}

int ReportFailure(const char* tool, int status, const std::string& message) {
  // Where our platform layer has already said why (no display, no device), that line is the one.
  if (failure_report::Told()) return status;
  // One write, so that the line never interleaves with another process's.
  std::string line = std::string(tool) + ": " + message + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  return status;
}
