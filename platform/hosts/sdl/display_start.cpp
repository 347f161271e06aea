// Starting SDL's video subsystem on the first window call, and saying in one line why it could not start.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/failure_report.h"
#include "platform/hosts/sdl/headless_display.h"
#include "platform/hosts/sdl/window_records.h"

namespace sdl_host {

namespace {

bool Headless = false;  // set by sdl_host::UseHeadlessDisplay

bool Started = false;

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Starts SDL's video with that driver, whatever SDL_VIDEODRIVER says.
bool TryDriver(const char* driver) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return false;
}

// Starts SDL's video, with that driver or (nullptr) the one SDL_VIDEODRIVER names, with what it writes on
// stderr caught: a server that refuses the connection has libxcb and Xlib write its words there, and
// libdecor its complaints; our one line says why instead. Kept for the user when the driver starts.
// Whether file descriptors ran out, for `needed`, is seen at once, while the catch holds its own.
struct DriverTry {
  const char* driver = nullptr;
  std::string needed;
  bool started = false;
  bool descriptorsRunOut = false;
  std::string cause;
};

DriverTry TryDriverCaught(const char* driver, std::string needed) {
  DriverTry tried;
  tried.driver = driver;
  tried.needed = std::move(needed);
  const std::string said = WithStderrCaught(
      [](void* context) {
        auto* attempt = static_cast<DriverTry*>(context);
        attempt->started =
            attempt->driver != nullptr ? TryDriver(attempt->driver) : SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        attempt->descriptorsRunOut = !attempt->started && FileDescriptorsRunOut(attempt->needed, &attempt->cause);
      },
      &tried);
  if (tried.started && !said.empty()) std::fputs(said.c_str(), stderr);
  return tried;
}

DriverTry TryX11Driver() {
  return TryDriverCaught("x11", "a connection to the display " + std::string(std::getenv("DISPLAY")));
}

// SDL's X11 driver on the display that DISPLAY names. SDL lists the outputs that RandR reports, those of
// screen 0 first, and puts a window on the first output that holds its position: on any other screen only
// the core screen (RandR left out) is the one DISPLAY names. And where RandR reports no output with a mode
// (one left without it when the screen was shrunk below it), SDL finds no display at all; the core screen
// is there all the same, as for any X client. Only when SDL fails is the server looked at by a connection
// of our own, to say why: one that refuses us is told as such.
bool TryX11(std::string* cause) {
  const int screen = ScreenNamed();
  SDL_ResetHint(SDL_HINT_VIDEO_X11_XRANDR);
  if (screen != 0) SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
  DriverTry tried = TryX11Driver();
  if (tried.started) return true;
  const std::string error = SDL_GetError();
  if (tried.descriptorsRunOut) {
    *cause = tried.cause;
    return false;
  }
  std::string why;
  const X11Check check = CheckX11Display(&why);
  if (check == X11Check::Refused) {
    *cause = why;
    return false;
  }
  if (check == X11Check::Usable && screen == 0) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    tried = TryX11Driver();
    if (tried.started) return true;
  }
  *cause = tried.descriptorsRunOut
               ? tried.cause
               : "cannot reach the display " + std::string(std::getenv("DISPLAY")) + " (" + error + ")";
  return false;
}

// How a variable that names no display fails to: "DISPLAY is not set", or "DISPLAY is empty".
std::string Unnamed(const char* variable) {
  return std::string(variable) + (std::getenv(variable) == nullptr ? " is not set" : " is empty");
}

// Why there is no display to try: each of DISPLAY and WAYLAND_DISPLAY is unset or empty.
std::string NoDisplayNamed() {
  std::string why = Unnamed("DISPLAY");
  if (std::getenv("WAYLAND_DISPLAY") != nullptr) why += ", " + Unnamed("WAYLAND_DISPLAY");
  return "no display (" + why + ")";
}

// The driver the user chose: X11 as when SDL_VIDEODRIVER is not set; SDL's Wayland driver on a compositor
// it cannot start on: XWayland where there is one (DISPLAY), else the cause.
bool StartChosenVideo(std::string* cause) {
  if (SDL_strcasecmp(std::getenv("SDL_VIDEODRIVER"), "x11") == 0) {
    if (IsSet("DISPLAY")) return TryX11(cause);
    *cause = "no display (" + Unnamed("DISPLAY") + ")";
    return false;
  }
  if (SDL_strcasecmp(std::getenv("SDL_VIDEODRIVER"), "wayland") == 0) {
    std::string why;
    const WaylandCheck check = CheckWaylandDisplay(&why);
    if (check == WaylandCheck::Unsafe && IsSet("DISPLAY") && TryX11(cause)) return true;
    if (check != WaylandCheck::Usable) {
      *cause = why;
      return false;
    }
  }
  const bool wayland = SDL_strcasecmp(std::getenv("SDL_VIDEODRIVER"), "wayland") == 0;
  const DriverTry tried =
      TryDriverCaught(nullptr, wayland ? "a connection to the Wayland display " + WaylandDisplayName() : "the display");
  if (tried.started) return true;
  *cause = tried.descriptorsRunOut ? tried.cause : "no display (" + std::string(SDL_GetError()) + ")";
  return false;
}

// Starts SDL's video on a real display. Left to itself SDL would settle for its offscreen driver when no
// display answers, and the program would run on with a window nobody can see; so unless the user chose a
// driver (SDL_VIDEODRIVER), only the window systems that the environment names are tried, X11 first. A
// program that asked for no window system gets the offscreen driver, whatever the user chose for the
// programs that show windows (many export SDL_VIDEODRIVER for their games).
bool StartVideo(std::string* cause) {
  if (Headless) {
    if (TryDriver("offscreen")) return true;
    *cause = "no headless display (" + std::string(SDL_GetError()) + ")";
    return false;
  }
  if (IsSet("SDL_VIDEODRIVER")) return StartChosenVideo(cause);
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    *cause = NoDisplayNamed();
    return false;
  }
  if (IsSet("DISPLAY") && TryX11(cause)) return true;
  if (IsSet("WAYLAND_DISPLAY")) {
    std::string why;
    const WaylandCheck check = CheckWaylandDisplay(&why);
    DriverTry tried;
    if (check == WaylandCheck::Usable) {
      tried = TryDriverCaught("wayland", "a connection to the Wayland display " + WaylandDisplayName());
      if (tried.started) return true;
    }
    if (cause->empty()) {
      if (check != WaylandCheck::Usable) {
        *cause = why;
      } else if (tried.descriptorsRunOut) {
        *cause = tried.cause;
      } else {
        *cause = "cannot reach the display " + WaylandDisplayName() + " (" + SDL_GetError() + ")";
      }
    }
  }
  return false;
}

// From this size up, a block of memory is mapped alone and goes back to the system when it is freed; and
// once more than this lies free at the top of the heap, it goes back too.
constexpr std::size_t LargeBlock = std::size_t{128} << 10;

// Buffers the size of the window (the copy of the frame that a window twice its size keeps, SDL's surface
// where it draws into memory of its own) come and go as the window changes size. glibc raises its threshold
// for mapping a block to the size of each mapped one freed, so that the next ones come from the heap and
// stay in the process, free, when the window is smaller again: fixed thresholds keep them going back.
void GiveBackLargeBlocks() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(LargeBlock));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(LargeBlock));
#endif
}

bool IsDriver(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, name) == 0;
}

}  // namespace

bool DisplayStarted() { return Started; }

bool StartDisplay() {
  if (Started) return true;
  GiveBackLargeBlocks();
  // Signals keep their usual effect: SDL would turn them into a quit event that nothing here reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing a window is the program's business (WM_CLOSE), not the end of the display.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // An ordinary desktop window: let the compositor, if any, go on compositing it.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Window surfaces go to the display as they are (X11: shared-memory images), not through a GL texture that
  // a software GL would draw pixel by pixel; the user may still ask for the texture. The window systems
  // without a way of their own (Wayland) keep SDL's choice.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  QuietWaylandLog();
  std::string cause;
  bool started = StartVideo(&cause);
  if (started && IsDriver("x11")) PrepareX11Display();
  // Wayland has no way of its own to show a surface: SDL shows it through a renderer's texture there.
  if (started && IsDriver("wayland")) SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  if (!started) {
    failure_report::Tell("cannot open a window: " + cause);
    return false;
  }
  Started = true;
  WatchFrameEvents();
  return true;
}

bool DisplayIsWindowSystem() {
  const char* driver = Started ? SDL_GetCurrentVideoDriver() : nullptr;
  return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

void ShutDown() {
  for (HWND hwnd : AllWindows()) {
    WindowRecord* window = LookUpWindow(hwnd);
    if (window != nullptr) ReleaseDisplayResources(window);
  }
  ForgetCursors();
  // SDL_Quit, not just the video subsystem: it also lets go of what SDL took for itself (D-Bus and the like).
  SettleDisplayErrors();
  if (Started) SDL_Quit();
  ForgetDisplayConnection();
  ForgetWaylandConnection();
  Started = false;
}

void UseHeadlessDisplay() { Headless = true; }

}  // namespace sdl_host
