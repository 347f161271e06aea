// Every tool answers --version alike: its name and the project's version on one line, then exit 0. The
// request is looked for before any other argument is read, so it works whatever the rest of the parsing is.
#pragma once

#include <cstdio>
#include <cstring>

#include "tools/version/version_number.h"

inline bool IsVersionRequest(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], "--version") == 0; }

// 0 once the line is out; 1 when it could not be written (a closed pipe, a full disk).
inline int PrintVersion(const char* tool) {
  std::printf("%s %s\n", tool, BrevandilVersion);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
