// When SDL's X11 driver could not start: a look of our own at the X server that DISPLAY names, to say
// why. A server that refuses the connection (one that wants a cookie it was not given) is told in our one
// line; SDL would only report that X11 is not available. Only then is a connection of our own opened: a
// display that SDL can reach is reached once, by SDL.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/hosts/sdl/window_records.h"

#if defined(BREVANDIL_HAVE_X11)
#include <X11/Xlib.h>
#include <xcb/xcb.h>
#endif

namespace sdl_host {

#if defined(BREVANDIL_HAVE_X11)

namespace {

// Opens the display with stderr caught: libxcb writes the reason a server gives for refusing a connection
// straight to file descriptor 2, and Xlib a line after it; both are read back into `said`.
Display* OpenQuietly(std::string* said) {
  Display* display = nullptr;
  *said = WithStderrCaught([](void* opened) { *static_cast<Display**>(opened) = XOpenDisplay(nullptr); }, &display);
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

int ScreenNamed() {
  int screen = 0;
  char* host = nullptr;
  int number = 0;
  if (xcb_parse_display(std::getenv("DISPLAY"), &host, &number, &screen) == 0) screen = 0;
  std::free(host);
  return screen;
}

X11Check CheckX11Display(std::string* cause) {
  std::string said;
  Display* display = OpenQuietly(&said);
  const char* named = std::getenv("DISPLAY");
  const std::string name = Quoted(named != nullptr ? named : "");
  if (display == nullptr) {
    const std::string reason = OneLine(said);
    // No words from a server: none answered, and SDL's own try said so.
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
  XCloseDisplay(display);
  return X11Check::Usable;
}

#else

// Without Xlib to look with, SDL's own word is all there is.
int ScreenNamed() { return 0; }
X11Check CheckX11Display(std::string*) { return X11Check::Unknown; }

#endif

}  // namespace sdl_host
