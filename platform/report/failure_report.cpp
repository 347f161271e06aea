#include "platform/failure_report.h"

#include <cerrno>
#include <cstdio>

namespace failure_report {

namespace {

bool Written = false;

}  // namespace

void Tell(const std::string& what) {
  // glibc's short name of argv[0]: the executable as the user started it, whatever its file is called.
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
  std::fflush(stderr);
  Written = true;
}

bool Told() { return Written; }

}  // namespace failure_report
