// Before SDL's X11 driver starts: a look at the X server that DISPLAY names. A server that refuses the
// connection (one that wants a cookie it was not given) is told in our one line; SDL would let Xlib
// write the server's reason and an empty line on stderr, and then report only that X11 is not available.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/hosts/sdl/window_records.h"

#if defined(BREVANDIL_HAVE_X11)
#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sdl_host {

#if defined(BREVANDIL_HAVE_X11)

namespace {

// Opens the display with stderr sent into a pipe: libxcb writes the reason a server gives for refusing a
// connection straight to file descriptor 2, and Xlib a line after it; both are read back into `said`.
// The pipe does not block, so however long the text, the writer never waits on it.
Display* OpenQuietly(std::string* said) {
  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) return XOpenDisplay(nullptr);
  std::fflush(stderr);
  const int saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (saved < 0 || dup2(pipe[1], 2) < 0) {
    if (saved >= 0) close(saved);
    close(pipe[0]);
    close(pipe[1]);
    return XOpenDisplay(nullptr);
  }
  Display* display = XOpenDisplay(nullptr);
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(pipe[1]);
  char part[256];
  for (ssize_t got; (got = read(pipe[0], part, sizeof part)) > 0;) said->append(part, static_cast<size_t>(got));
  close(pipe[0]);
  return display;
}

// The server's words on one line: every run of blanks and control characters becomes one space.
std::string OneLine(const std::string& text) {
  std::string line;
  for (const char c : text) {
    const bool blank = static_cast<unsigned char>(c) <= ' ' || c == '\x7f';
    if (!blank) line += c;
    else if (!line.empty() && line.back() != ' ') line += ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Whether a refusal's reason is about authorisation: the X.Org server's reasons say "authorization", name a
// cookie, or say that no protocol was specified. Its other refusal (too many clients) is said as it is.
bool AboutAuthorisation(const std::string& reason) {
  std::string lower;
  for (const char c : reason) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower.find("authoriz") != std::string::npos || lower.find("cookie") != std::string::npos ||
         lower.find("no protocol specified") != std::string::npos;
}

// A name from the environment as our one line can show it: a control character as its \xHH escape.
std::string Quoted(const char* text) {
  std::string quoted;
  for (const char* at = text; *at != '\0'; ++at) {
    const auto c = static_cast<unsigned char>(*at);
    if (c < ' ' || c == 0x7f) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      quoted += escape;
    } else {
      quoted += *at;
    }
  }
  return quoted;
}

}  // namespace

X11Check CheckX11Display(std::string* cause, int* screen) {
  std::string said;
  Display* display = OpenQuietly(&said);
  const char* named = std::getenv("DISPLAY");
  const std::string name = Quoted(named != nullptr ? named : "");
  if (display == nullptr) {
    const std::string reason = OneLine(said);
    // No words from a server: none answered, and SDL's own try says so.
    if (reason.empty()) return X11Check::Unknown;
    if (!AboutAuthorisation(reason)) {
      *cause = "the display " + name + " refused the connection (" + reason + ")";
      return X11Check::Refused;
    }
    const char* file = std::getenv("XAUTHORITY");
    *cause = "the display " + name + " refused the connection for want of authorisation (" + reason + "): " +
             (file != nullptr && *file != '\0' ? "XAUTHORITY names " + Quoted(file) : std::string("XAUTHORITY is not set")) +
             "; XAUTHORITY must name the file that holds the display's cookie";
    return X11Check::Refused;
  }
  *screen = DefaultScreen(display);
  XCloseDisplay(display);
  return X11Check::Usable;
}

#else

// Without Xlib to look with, SDL is left to find out for itself.
X11Check CheckX11Display(std::string*, int*) { return X11Check::Unknown; }

#endif

}  // namespace sdl_host
