// Catching what a library writes on file descriptor 2 while it connects, and telling whether the process
// has run out of file descriptors: the two things a failed connection's one line needs to be true.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/hosts/sdl/window_records.h"

namespace sdl_host {

// The pipe does not block, so however long the text, the writer never waits on it.
std::string WithStderrCaught(void (*call)(void*), void* context) {
  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    call(context);
    return {};
  }
  std::fflush(stderr);
  const int saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (saved < 0 || dup2(pipe[1], 2) < 0) {
    if (saved >= 0) close(saved);
    close(pipe[0]);
    close(pipe[1]);
    call(context);
    return {};
  }
  call(context);
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(pipe[1]);
  std::string said;
  char part[256];
  for (ssize_t got; (got = read(pipe[0], part, sizeof part)) > 0;) said.append(part, static_cast<size_t>(got));
  close(pipe[0]);
  return said;
}

bool FileDescriptorsRunOut(const std::string& needed, std::string* cause) {
  constexpr int Needed = 2;
  int made[Needed];
  int count = 0;
  bool runOut = false;
  for (; count < Needed; ++count) {
    made[count] = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (made[count] < 0) {
      runOut = errno == EMFILE || errno == ENFILE;
      break;
    }
  }
  const int error = errno;
  for (int i = 0; i < count; ++i) close(made[i]);
  if (runOut) *cause = "no file descriptor left for " + needed + " (" + std::strerror(error) + ")";
  return runOut;
}

}  // namespace sdl_host
