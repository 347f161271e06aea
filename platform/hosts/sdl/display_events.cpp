// What the display tells SDL about our windows, turned into what Windows tells a window: size and place
// changes (the user resizing, minimising, maximising or restoring through the window manager) are sent to
// the procedure as they come, the close box posts WM_CLOSE, and an uncovered window is repainted.

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/failure_report.h"
#include "platform/hosts/sdl/window_records.h"
#include "platform/user32/layer_calls.h"

namespace sdl_host {

namespace {

Placement PlacementFromDisplay(const WindowRecord* window) {
  return (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0 ? Placement::Maximized
                                                                            : Placement::Restored;
}

void OnWindowEvent(const SDL_WindowEvent& event) {
  WindowRecord* window = LookUpWindowBySdlId(event.windowID);
  if (window == nullptr || window->destroying) return;
  const HWND hwnd = window->handle;
  if (window->fitPending) FitToRequestedOuter(window);
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      Repaint(window);
      return;
    // SDL's own record is newer than an event still in the queue: a change that the program made since
    // then must not be undone by the report of an older one.
    case SDL_WINDOWEVENT_MOVED:
      SDL_GetWindowPosition(window->sdlWindow, &window->clientX, &window->clientY);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      SDL_GetWindowSize(window->sdlWindow, &window->clientWidth, &window->clientHeight);
      // Only a window manager maximises: without one, the layer's own placement stands.
      if (window->placement != Placement::Minimized && DisplayIsWindowSystem()) {
        window->placement = PlacementFromDisplay(window);
      }
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      window->placement = Placement::Minimized;
      break;
    // The new state may be reported before the new size: the size message waits (bounded) for the size.
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (window->placement != Placement::Maximized) AwaitWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED);
      window->placement = Placement::Maximized;
      SDL_GetWindowSize(window->sdlWindow, &window->clientWidth, &window->clientHeight);
      break;
    case SDL_WINDOWEVENT_RESTORED: {
      const Placement now = PlacementFromDisplay(window);
      if (window->placement == Placement::Maximized && now == Placement::Restored) {
        AwaitWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED);
      }
      window->placement = now;
      SDL_GetWindowSize(window->sdlWindow, &window->clientWidth, &window->clientHeight);
      break;
    }
    case SDL_WINDOWEVENT_CLOSE:
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
      return;
    case SDL_WINDOWEVENT_ENTER:
      ApplyClassCursor(window);
      return;
    default:
      return;
  }
  // The window manager may have redrawn the frame (a maximised window loses its borders, for one).
  ReadFrameExtents(window);
  TellPlacement(hwnd, false);
}

// A window that another client destroyed ends as DestroyWindow ends it: its procedure hears WM_DESTROY
// (the program's then posts its quit message), and the layer lets go of it.
void EndGoneWindows() {
  for (HWND hwnd : AllWindows()) {
    const WindowRecord* window = LookUpWindow(hwnd);
    if (window != nullptr && window->goneFromDisplay && !window->destroying) DestroyWindow(hwnd);
  }
}

std::string LostDisplayLine() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "wayland") != 0) return "lost the connection to the display";
  std::string line = "lost the connection to the Wayland display " + WaylandDisplayName();
  // libwayland gives up the connection when a message's file descriptor finds no room in the process.
  const int error = WaylandConnectionError();
  if (error == EMFILE || error == ENFILE) {
    line += ": no file descriptor left (" + std::string(std::strerror(error)) + ")";
  }
  return line;
}

}  // namespace

// The Wayland connection's watchdog may find the loss while the loop finds it too: the first says the line
// and ends the process, the other waits for that end.
void DisplayLost() {
  static std::atomic<bool> told{false};
  if (told.exchange(true)) {
    for (;;) pause();
  }
  failure_report::Tell(LostDisplayLine());
  std::_Exit(1);
}

void PumpDisplayEvents() {
  if (!DisplayStarted()) return;
  if (WaylandConnectionError() != 0) DisplayLost();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_WINDOWEVENT:
        OnWindowEvent(event.window);
        break;
      case SDL_SYSWMEVENT:
        OnDisplaySystemEvent(event.syswm.msg);
        break;
      // With its signal handlers off and the last window's close left to us, SDL quits only when the
      // display's connection is gone (the Wayland compositor ended): nothing can be shown any more.
      case SDL_QUIT:
        DisplayLost();
      default:
        break;
    }
  }
  EndGoneWindows();
}

}  // namespace sdl_host
