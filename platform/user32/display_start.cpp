// Starting SDL's video subsystem on the first window call, and saying in one line why it could not start.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/user32/layer_state.h"

namespace user32_layer {

namespace {

bool Started = false;

std::string NoDisplayCause() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string error = SDL_GetError();
  if ((driver == nullptr || *driver == '\0') && (display == nullptr || *display == '\0') &&
      (wayland == nullptr || *wayland == '\0')) {
    return "no display (DISPLAY is not set)";
  }
  if ((driver == nullptr || *driver == '\0') && display != nullptr && *display != '\0') {
    return "cannot reach the display " + std::string(display) + " (" + error + ")";
  }
  return "no display (" + error + ")";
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
  // Frames are stretched over the client area with point sampling.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "0", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "brevandil: cannot open a window: %s\n", NoDisplayCause().c_str());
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
  if (Started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  Started = false;
}

}  // namespace user32_layer
