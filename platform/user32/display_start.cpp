// Starting SDL's video subsystem on the first window call, and saying in one line why it could not start.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/user32/window_records.h"

namespace user32_layer {

namespace {

bool Started = false;

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool TryDriver(const char* driver) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return false;
}

// Starts SDL's video on a real display. Left to itself SDL would settle for its offscreen driver when no
// display answers, and the program would run on with a window nobody can see; so unless the user chose a
// driver (SDL_VIDEODRIVER), only the window systems that the environment names are tried.
bool StartVideo(std::string* cause) {
  if (IsSet("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    *cause = "no display (" + std::string(SDL_GetError()) + ")";
    return false;
  }
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    *cause = "no display (DISPLAY is not set)";
    return false;
  }
  if (IsSet("DISPLAY")) {
    if (TryDriver("x11")) return true;
    *cause = "cannot reach the display " + std::string(std::getenv("DISPLAY")) + " (" + SDL_GetError() + ")";
  }
  if (IsSet("WAYLAND_DISPLAY")) {
    if (TryDriver("wayland")) return true;
    if (cause->empty()) {
      *cause = "cannot reach the display " + std::string(std::getenv("WAYLAND_DISPLAY")) + " (" + SDL_GetError() + ")";
    }
  }
  return false;
}

}  // namespace

bool DisplayStarted() { return Started; }

bool StartDisplay() {
  if (Started) return true;
  // Signals keep their usual effect: SDL would turn them into a quit event that nothing here reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing a window is the program's business (WM_CLOSE), not the end of the display.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // An ordinary desktop window: let the compositor, if any, go on compositing it.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Window surfaces go to the display as they are (X11: shared-memory images), not through a GL texture that
  // a software GL would draw pixel by pixel; the user may still ask for the texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  std::string cause;
  if (!StartVideo(&cause)) {
    std::fprintf(stderr, "brevandil: cannot open a window: %s\n", cause.c_str());
    return false;
  }
  Started = true;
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
  if (Started) SDL_Quit();
  Started = false;
}

}  // namespace user32_layer
