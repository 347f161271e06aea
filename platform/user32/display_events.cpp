// What the display tells SDL about our windows, turned into what Windows tells a window: size and place
// changes (the user resizing, minimising, maximising or restoring through the window manager) are sent to
// the procedure as they come, the close box posts WM_CLOSE, and an uncovered window is repainted.

#include "platform/user32/window_records.h"

namespace user32_layer {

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
      if (window->placement != Placement::Minimized) window->placement = PlacementFromDisplay(window);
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

}  // namespace

void PumpDisplayEvents() {
  if (!DisplayStarted()) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_WINDOWEVENT) OnWindowEvent(event.window);
  }
}

}  // namespace user32_layer
