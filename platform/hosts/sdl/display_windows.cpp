// The desktop host's half of top-level windows: each is an SDL window, shown through its surface; its
// client area is the SDL window and its frame is whatever the window manager draws. The calls themselves,
// their checks and their messages are the layer's (platform/user32); this makes, shows, places and
// releases the SDL window they ask for.

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/failure_report.h"
#include "platform/hosts/sdl/window_records.h"
#include "platform/layer_faults.h"
#include "platform/user32/window_host.h"
#include "platform/user32/window_table.h"

namespace sdl_host {

namespace {

// The frame that the window manager last drew around a captioned window: the best guess for the next one
// before it is shown and decorated.
FrameExtents LastCaptionFrame;

constexpr int DefaultOuterWidth = 640;
constexpr int DefaultOuterHeight = 480;
// The largest outer size where no screen holds a window: the most a coordinate of the platform can say.
constexpr int LargestOuter = 32767;
// How long a change that the window manager carries out may take before we go on without it.
constexpr Uint32 WindowManagerWaitMs = 500;
// How long after the first show a frame drawn by the window manager still resizes the window to fit.
constexpr Uint32 FrameWaitMs = 5000;

bool IsBorderless(DWORD style) {
  return (style & WS_POPUP) != 0 && (style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME)) == 0;
}

Uint32 SdlFlagsFor(DWORD style) {
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  if ((style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;
  if (IsBorderless(style)) flags |= SDL_WINDOW_BORDERLESS;
  return flags;
}

// A window that could not be made for want of file descriptors (EGL's, under Wayland) says so, not what
// SDL made of it.
void FailCreation(const char* what) {
  std::string cause;
  if (!FileDescriptorsRunOut("the window", &cause)) cause = std::string(what) + " (" + SDL_GetError() + ")";
  failure_report::Tell("cannot open a window: " + cause);
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
}

void ReadClientPlacement(WindowRecord* window) {
  SDL_GetWindowPosition(window->sdlWindow, &window->clientX, &window->clientY);
  SDL_GetWindowSize(window->sdlWindow, &window->clientWidth, &window->clientHeight);
}

}  // namespace

void AwaitWindowEvent(const WindowRecord* window, Uint8 event) {
  if (!DisplayIsWindowSystem()) return;
  const Uint32 deadline = SDL_GetTicks() + WindowManagerWaitMs;
  while (!SDL_TICKS_PASSED(SDL_GetTicks(), deadline)) {
    SDL_PumpEvents();
    SDL_Event queued[64];
    const int count = SDL_PeepEvents(queued, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i) {
      if (queued[i].window.windowID == window->sdlId && queued[i].window.event == event) return;
    }
    AwaitDisplayInput(window->sdlWindow, 2);
  }
}

// The window was made with the frame we guessed; once the window manager has drawn the real one, the
// outer rectangle is made the one that was asked for. A busy window manager may frame the window only after
// the first show has stopped waiting for it: then the first report of the frame does it.
void FitToRequestedOuter(WindowRecord* window) {
  if (!window->fitPending || !window->everShown) return;
  if (window->placement == Placement::Maximized) {  // the window manager has chosen its size already
    window->fitPending = false;
    return;
  }
  ReadFrameExtents(window);
  const FrameExtents& f = window->frame;
  const bool framed = (f.left | f.top | f.right | f.bottom) != 0;
  if (!framed && DisplayIsWindowSystem() && !SDL_TICKS_PASSED(SDL_GetTicks(), window->shownAt + FrameWaitMs)) return;
  window->fitPending = false;
  ReadClientPlacement(window);
  const int width = std::max(1, window->requestedWidth - f.left - f.right);
  const int height = std::max(1, window->requestedHeight - f.top - f.bottom);
  if (width != window->clientWidth || height != window->clientHeight) SDL_SetWindowSize(window->sdlWindow, width, height);
  if (window->requestedPlace) {
    const int x = window->requestedX + f.left;
    const int y = window->requestedY + f.top;
    if (x != window->clientX || y != window->clientY) SDL_SetWindowPosition(window->sdlWindow, x, y);
  }
  ReadClientPlacement(window);
  if (!IsBorderless(window->style) && framed) LastCaptionFrame = f;
}

WindowRecord* LookUpWindow(HWND hwnd) { return static_cast<WindowRecord*>(window_host::LookUp(hwnd)); }

WindowRecord* LookUpWindowBySdlId(Uint32 id) {
  for (HWND hwnd : window_host::Windows()) {
    WindowRecord* window = LookUpWindow(hwnd);
    if (window->sdlId == id && window->sdlWindow != nullptr) return window;
  }
  return nullptr;
}

void ReadFrameExtents(WindowRecord* window) {
  FrameExtents f;
  if (SDL_GetWindowBordersSize(window->sdlWindow, &f.top, &f.left, &f.bottom, &f.right) != 0) f = FrameExtents();
  window->frame = f;
}

void ReleaseDisplayResources(WindowRecord* window) {
  // The window's surface goes with it.
  ReleaseX11Presenter(window);
  if (window->sdlWindow != nullptr) {
    EndWaylandBuffers(window);
    if (window->goneFromDisplay) BeforeReleasingGoneWindow(window);
    SDL_DestroyWindow(window->sdlWindow);
    if (window->goneFromDisplay) SettleDisplayErrors();
  }
  window->sdlWindow = nullptr;
}

}  // namespace sdl_host

namespace window_host {

using namespace sdl_host;

namespace {

WindowRecord* Of(CommonRecord* record) { return static_cast<WindowRecord*>(record); }

// The checks of the display before anything is made: it runs, and it takes a window.
bool DisplayTakesWindows() {
  if (!StartDisplay()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  if (const char* cause = layer_faults::Strikes(layer_faults::Fault::CreateWindowExW)) {
    SDL_SetError("%s", cause);
    FailCreation("the display refused the window");
    return false;
  }
  return true;
}

}  // namespace

// Where the new window goes and how large it is: the size asked for is the outer size; the client area
// is that less the frame, guessed until the window manager has drawn the real one.
std::unique_ptr<CommonRecord> OpenWindow(const WindowRequest& request) {
  if (!DisplayTakesWindows()) return nullptr;
  const bool defaultPlace = request.x == CW_USEDEFAULT;
  const bool defaultSize = request.width == CW_USEDEFAULT;
  const int outerWidth = defaultSize ? DefaultOuterWidth : std::max(0, request.width);
  const int outerHeight = defaultSize ? DefaultOuterHeight : std::max(0, request.height);
  FrameExtents frame = IsBorderless(request.style) ? FrameExtents() : LastCaptionFrame;
  int clientWidth = std::max(1, outerWidth - frame.left - frame.right);
  int clientHeight = std::max(1, outerHeight - frame.top - frame.bottom);
  // Before the window is mapped, window managers put its frame, not its client area, where it was asked to be.
  const int sdlX = defaultPlace ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : request.x;
  const int sdlY = defaultPlace ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : request.y;
  SDL_Window* sdlWindow = SDL_CreateWindow("", sdlX, sdlY, clientWidth, clientHeight, SdlFlagsFor(request.style));
  std::string noVisual;
  const VisualCheck visual = sdlWindow != nullptr ? CheckWindowVisual(sdlWindow, &noVisual) : VisualCheck::Kept;
  if (visual != VisualCheck::Kept) SDL_DestroyWindow(sdlWindow);
  if (visual == VisualCheck::Unusable) {
    failure_report::Tell("cannot open a window: " + noVisual);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (visual == VisualCheck::Remade) {
    sdlWindow = SDL_CreateWindow("", sdlX, sdlY, clientWidth, clientHeight, SdlFlagsFor(request.style));
  }
  // Where the window manager tells beforehand the frame it will draw, a window made with the wrong guess is
  // made again at its final size while it is still unmapped, which takes no wait. Resized once mapped, it
  // would wait for the window manager to carry the resize out (SDL waits for its confirmation), and so
  // would the first frame; resized unmapped through SDL, it still waits when the window manager takes
  // its time with the request.
  FrameExtents told;
  if (sdlWindow != nullptr && !IsBorderless(request.style) && AskFrameExtents(sdlWindow, WindowManagerWaitMs, &told) &&
      (told.left != frame.left || told.top != frame.top || told.right != frame.right || told.bottom != frame.bottom)) {
    frame = told;
    clientWidth = std::max(1, outerWidth - frame.left - frame.right);
    clientHeight = std::max(1, outerHeight - frame.top - frame.bottom);
    SDL_DestroyWindow(sdlWindow);
    sdlWindow = SDL_CreateWindow("", sdlX, sdlY, clientWidth, clientHeight, SdlFlagsFor(request.style));
  }
  if (sdlWindow == nullptr) {
    FailCreation("the display refused the window");
    return nullptr;
  }
  SetDisplayWindowClass(sdlWindow, request.windowClass->name);

  auto window = std::make_unique<WindowRecord>();
  window->handle = request.handle;
  window->windowClass = request.windowClass;
  window->style = request.style;
  window->sdlWindow = sdlWindow;
  window->sdlId = SDL_GetWindowID(sdlWindow);
  FollowDisplayWindow(window.get());
  FollowWaylandConnection(sdlWindow);
  window->requestedPlace = !defaultPlace;
  window->requestedX = request.x;
  window->requestedY = request.y;
  window->requestedWidth = outerWidth;
  window->requestedHeight = outerHeight;
  window->fitPending = !IsBorderless(request.style);
  window->frame = frame;
  ReadClientPlacement(window.get());
  return window;
}

RECT OuterRect(const CommonRecord* record) {
  const auto* window = static_cast<const WindowRecord*>(record);
  // Until the window manager has framed the window, it is where and as large as it was asked to be.
  if (window->fitPending && !window->everShown && window->requestedPlace) {
    return RECT{window->requestedX, window->requestedY, window->requestedX + window->requestedWidth,
                window->requestedY + window->requestedHeight};
  }
  const FrameExtents& f = window->frame;
  return RECT{window->clientX - f.left, window->clientY - f.top, window->clientX + window->clientWidth + f.right,
              window->clientY + window->clientHeight + f.bottom};
}

void ShowOnDisplay(CommonRecord* record, bool first) {
  WindowRecord* window = Of(record);
  window->mapOutstanding = !MapOnDisplay(window->sdlWindow);
  if (layer_faults::Strikes(layer_faults::Fault::ShowWindow) != nullptr) raise(SIGSTOP);
  if (!window->mapOutstanding) SDL_ShowWindow(window->sdlWindow);
  if (first) {
    window->shownAt = SDL_GetTicks();
    AwaitWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
    FitToRequestedOuter(window);
  }
  Repaint(window);
}

void HideFromDisplay(CommonRecord* record) {
  WindowRecord* window = Of(record);
  // A window that another client destroyed is not there to hide (and SDL would wait for its unmapping).
  if (window->goneFromDisplay) return;
  if (window->mapOutstanding && (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) == 0) {
    WithdrawFromDisplay(window->sdlWindow);
  } else {
    SDL_HideWindow(window->sdlWindow);
  }
  window->mapOutstanding = false;
  window->shown.NextWhole();
}

void MoveOnDisplay(CommonRecord* record, const RECT& outer, bool move, bool size) {
  WindowRecord* window = Of(record);
  window->fitPending = false;  // the program has placed the window itself
  ReadFrameExtents(window);
  const FrameExtents& f = window->frame;
  if (size) {
    window->clientWidth = std::max(1, static_cast<int>(outer.right - outer.left) - f.left - f.right);
    window->clientHeight = std::max(1, static_cast<int>(outer.bottom - outer.top) - f.top - f.bottom);
    SDL_SetWindowSize(window->sdlWindow, window->clientWidth, window->clientHeight);
  }
  if (move) {
    window->clientX = static_cast<int>(outer.left) + f.left;
    window->clientY = static_cast<int>(outer.top) + f.top;
    SDL_SetWindowPosition(window->sdlWindow, window->clientX, window->clientY);
  }
}

void PlaceOnDisplay(CommonRecord* record, Placement before, const RECT& outer) {
  WindowRecord* window = Of(record);
  // Minimised, restored or maximised, the screen shows the window anew.
  window->shown.NextWhole();
  switch (window->placement) {
    case Placement::Minimized:
      SDL_MinimizeWindow(window->sdlWindow);
      return;
    case Placement::Maximized:
      // A window manager maximises the window itself; without one the layer puts it where it was asked.
      if (!DisplayIsWindowSystem()) {
        MoveOnDisplay(window, outer, true, true);
        return;
      }
      SDL_MaximizeWindow(window->sdlWindow);
      AwaitWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED);
      break;
    case Placement::Restored:
      SDL_RestoreWindow(window->sdlWindow);
      if (before == Placement::Maximized) AwaitWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED);
      break;
  }
  ReadClientPlacement(window);
  ReadFrameExtents(window);
  // Back at its normal placement, the window takes the rectangle it had there.
  if (window->placement == Placement::Restored) {
    const RECT now = OuterRect(window);
    if (now.left != outer.left || now.top != outer.top || now.right != outer.right || now.bottom != outer.bottom) {
      MoveOnDisplay(window, outer, true, true);
    }
  }
}

Screen ScreenOf(const CommonRecord* record) {
  const auto* window = static_cast<const WindowRecord*>(record);
  const int index = std::max(0, SDL_GetWindowDisplayIndex(window->sdlWindow));
  SDL_Rect usable = {0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(index, &usable) != 0) usable = SDL_Rect{0, 0, DefaultOuterWidth, DefaultOuterHeight};
  Screen screen = {RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h}, POINT{LargestOuter, LargestOuter}};
  // On a window system a window is held within the screens and its frame; SDL's offscreen and dummy
  // drivers have no screen to hold it in.
  SDL_Rect bounds = {0, 0, 0, 0};
  if (DisplayIsWindowSystem() && SDL_GetDisplayBounds(index, &bounds) == 0) {
    const FrameExtents& f = window->frame;
    screen.largestOuter = POINT{bounds.w + f.left + f.right, bounds.h + f.top + f.bottom};
  }
  return screen;
}

void ReleaseWindow(HWND hwnd) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr) return;
  ReleaseDisplayResources(window);
  Remove(hwnd);
}

}  // namespace window_host
