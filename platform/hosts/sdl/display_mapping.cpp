// Showing a window on X11 without waiting for ever. SDL's own show maps the window and then blocks until
// the server reports it mapped; with a window manager the map is only a request, and a manager that is
// busy, frozen or gone never carries it out. So the map is asked for here first and its outcome awaited
// for a bounded time: once the window is mapped SDL finds nothing left to wait for, and if it is not, the
// program goes on and SDL takes the map from its events whenever it comes.

#include "platform/hosts/sdl/window_records.h"

#if defined(BREVANDIL_HAVE_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace sdl_host {

namespace {

// Longer than any window manager that works takes, even on a loaded machine.
constexpr Uint32 MapWaitMs = 5000;

}  // namespace

bool MapOnDisplay(SDL_Window* window) {
#if defined(BREVANDIL_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, xwindow, &attributes) == 0) return true;
  if (attributes.map_state != IsUnmapped) return true;
  XMapRaised(display, xwindow);
  XFlush(display);
  const Uint32 deadline = SDL_GetTicks() + MapWaitMs;
  while (!SDL_TICKS_PASSED(SDL_GetTicks(), deadline)) {
    if (XGetWindowAttributes(display, xwindow, &attributes) == 0 || attributes.map_state != IsUnmapped) return true;
    AwaitDisplayInput(window, 2);
  }
  return false;
#else
  (void)window;
  return true;
#endif
}

void WithdrawFromDisplay(SDL_Window* window) {
#if defined(BREVANDIL_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  XWithdrawWindow(info.info.x11.display, info.info.x11.window, XDefaultScreen(info.info.x11.display));
  XFlush(info.info.x11.display);
#else
  (void)window;
#endif
}

}  // namespace sdl_host
