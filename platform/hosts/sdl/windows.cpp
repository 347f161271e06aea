// Top-level windows: creation and destruction, showing, placement and text. Each window is an SDL window,
// shown through its surface; its client area is the SDL window and its frame is whatever the window
// manager draws.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/failure_report.h"
#include "platform/layer_faults.h"
#include "platform/hosts/sdl/window_records.h"

namespace user32_layer {

namespace {


// The frame that the window manager last drew around a captioned window: the best guess for the next one
// before it is shown and decorated.
FrameExtents LastCaptionFrame;

constexpr int DefaultOuterWidth = 640;
constexpr int DefaultOuterHeight = 480;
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
    SDL_Delay(2);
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

namespace {

void MakeVisible(HWND hwnd) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr || window->visible) return;
  SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
  window = LookUpWindow(hwnd);
  if (window == nullptr) return;
  window->mapOutstanding = !MapOnDisplay(window->sdlWindow);
  if (!window->mapOutstanding) SDL_ShowWindow(window->sdlWindow);
  window->visible = true;
  if (!window->everShown) {
    window->everShown = true;
    window->shownAt = SDL_GetTicks();
    AwaitWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
    FitToRequestedOuter(window);
  }
  Repaint(window);
}

void MakeHidden(HWND hwnd) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr || !window->visible) return;
  SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
  window = LookUpWindow(hwnd);
  if (window == nullptr) return;
  if (window->mapOutstanding && (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) == 0) {
    WithdrawFromDisplay(window->sdlWindow);
  } else {
    SDL_HideWindow(window->sdlWindow);
  }
  window->mapOutstanding = false;
  window->visible = false;
  window->shown.NextWhole();
}

void PlaceAs(HWND hwnd, Placement placement) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr || window->placement == placement) return;
  const Placement before = window->placement;
  window->placement = placement;
  // Minimised, restored or maximised, the screen shows the window anew.
  window->shown.NextWhole();
  switch (placement) {
    case Placement::Minimized:
      SDL_MinimizeWindow(window->sdlWindow);
      return;
    case Placement::Maximized:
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
}

void FailCreation(const char* what) {
  failure_report::Tell(std::string("cannot open a window: ") + what + " (" + SDL_GetError() + ")");
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
}


}  // namespace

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

RECT OuterRect(const WindowRecord* window) {
  // Until the window manager has framed the window, it is where and as large as it was asked to be.
  if (window->fitPending && !window->everShown && window->requestedPlace) {
    return RECT{window->requestedX, window->requestedY, window->requestedX + window->requestedWidth,
                window->requestedY + window->requestedHeight};
  }
  const FrameExtents& f = window->frame;
  return RECT{window->clientX - f.left, window->clientY - f.top, window->clientX + window->clientWidth + f.right,
              window->clientY + window->clientHeight + f.bottom};
}

void TellPlacement(HWND hwnd, bool always) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr || window->destroying) return;
  const bool minimized = window->placement == Placement::Minimized;
  const int kind = minimized ? SIZE_MINIMIZED : window->placement == Placement::Maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
  const int width = minimized ? 0 : window->clientWidth;
  const int height = minimized ? 0 : window->clientHeight;
  const bool sized = always || !window->placementTold || kind != window->toldKind || width != window->toldWidth ||
                     height != window->toldHeight;
  const bool moved = !minimized && (always || !window->placementTold || window->clientX != window->toldX ||
                                    window->clientY != window->toldY);
  if (!sized && !moved) return;
  window->placementTold = true;
  window->toldKind = kind;
  window->toldWidth = width;
  window->toldHeight = height;
  if (moved) {
    window->toldX = window->clientX;
    window->toldY = window->clientY;
  }
  const RECT outer = OuterRect(window);
  WINDOWPOS position = {hwnd,
                        nullptr,
                        static_cast<int>(outer.left),
                        static_cast<int>(outer.top),
                        static_cast<int>(outer.right - outer.left),
                        static_cast<int>(outer.bottom - outer.top),
                        SWP_NOZORDER | SWP_NOACTIVATE | (sized ? 0u : SWP_NOSIZE) | (moved ? 0u : SWP_NOMOVE)};
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}

void ReleaseDisplayResources(WindowRecord* window) {
  // The window's surface goes with it.
  if (window->sdlWindow != nullptr) {
    if (window->goneFromDisplay) BeforeReleasingGoneWindow(window);
    SDL_DestroyWindow(window->sdlWindow);
    if (window->goneFromDisplay) SettleDisplayErrors();
  }
  window->sdlWindow = nullptr;
}

}  // namespace user32_layer

namespace window_host {

void HideBeforeDestruction(CommonRecord* record) {
  auto* window = static_cast<user32_layer::WindowRecord*>(record);
  // A window that another client destroyed is not there to hide (and SDL would wait for its unmapping).
  if (window->visible && !window->goneFromDisplay) {
    SDL_HideWindow(window->sdlWindow);
    window->visible = false;
  }
}

void ReleaseWindow(HWND hwnd) {
  user32_layer::WindowRecord* window = user32_layer::LookUpWindow(hwnd);
  if (window == nullptr) return;
  user32_layer::ReleaseDisplayResources(window);
  Remove(hwnd);
}

}  // namespace window_host

using namespace user32_layer;

namespace {

// The checks that come before anything is made: the class, a top-level style, a live owner, a display.
ClassRecord* CheckCreation(LPCWSTR className, HINSTANCE module, DWORD style, HWND owner) {
  ClassRecord* windowClass = window_host::CheckCreation(className, module, style, owner);
  if (windowClass == nullptr) return nullptr;
  if (!StartDisplay()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (const char* cause = layer_faults::Strikes(layer_faults::Fault::CreateWindowExW)) {
    SDL_SetError("%s", cause);
    FailCreation("the display refused the window");
    return nullptr;
  }
  return windowClass;
}

// Where the new window goes and how large it is: the size asked for is the outer size; the client area
// is that less the frame, guessed until the window manager has drawn the real one.
struct Geometry {
  bool defaultPlace;
  int x;
  int y;
  int outerWidth;
  int outerHeight;
  FrameExtents frame;
  int clientWidth;
  int clientHeight;
};

Geometry PlanGeometry(DWORD style, int x, int y, int width, int height) {
  Geometry geometry{};
  geometry.defaultPlace = x == CW_USEDEFAULT;
  geometry.x = x;
  geometry.y = y;
  const bool defaultSize = width == CW_USEDEFAULT;
  geometry.outerWidth = defaultSize ? DefaultOuterWidth : std::max(0, width);
  geometry.outerHeight = defaultSize ? DefaultOuterHeight : std::max(0, height);
  geometry.frame = IsBorderless(style) ? FrameExtents() : LastCaptionFrame;
  geometry.clientWidth = std::max(1, geometry.outerWidth - geometry.frame.left - geometry.frame.right);
  geometry.clientHeight = std::max(1, geometry.outerHeight - geometry.frame.top - geometry.frame.bottom);
  return geometry;
}

// The SDL window and the record behind the new handle; nullptr when the display refuses the window.
HWND AddWindow(ClassRecord* windowClass, DWORD exStyle, DWORD style, const Geometry& geometry) {
  // Before the window is mapped, window managers put its frame, not its client area, where it was asked to be.
  const int sdlX = geometry.defaultPlace ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : geometry.x;
  const int sdlY = geometry.defaultPlace ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : geometry.y;
  SDL_Window* sdlWindow =
      SDL_CreateWindow("", sdlX, sdlY, geometry.clientWidth, geometry.clientHeight, SdlFlagsFor(style));
  if (sdlWindow == nullptr) {
    FailCreation("the display refused the window");
    return nullptr;
  }
  SetDisplayWindowClass(sdlWindow, windowClass->name);

  auto record = std::make_unique<WindowRecord>();
  WindowRecord* window = record.get();
  window->handle = window_host::NewHandle();
  window->windowClass = windowClass;
  window->procedure = windowClass->info.lpfnWndProc;
  window->style = style;
  window->exStyle = exStyle;
  window->sdlWindow = sdlWindow;
  window->sdlId = SDL_GetWindowID(sdlWindow);
  FollowDisplayWindow(window);
  FollowWaylandConnection(sdlWindow);
  window->requestedPlace = !geometry.defaultPlace;
  window->requestedX = geometry.x;
  window->requestedY = geometry.y;
  window->requestedWidth = geometry.outerWidth;
  window->requestedHeight = geometry.outerHeight;
  window->fitPending = !IsBorderless(style);
  window->frame = geometry.frame;
  ReadClientPlacement(window);
  window_host::Keep(std::move(record));
  return window->handle;
}

}  // namespace

HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
  ClassRecord* windowClass = CheckCreation(lpClassName, hInstance, dwStyle, hWndParent);
  if (windowClass == nullptr) return nullptr;
  const Geometry geometry = PlanGeometry(dwStyle, X, Y, nWidth, nHeight);
  const HWND hwnd = AddWindow(windowClass, dwExStyle, dwStyle, geometry);
  if (hwnd == nullptr) return nullptr;
  CREATESTRUCTW creation = {lpParam,
                            ModuleOrDefault(hInstance),
                            hMenu,
                            hWndParent,
                            geometry.outerHeight,
                            geometry.outerWidth,
                            Y,
                            X,
                            static_cast<LONG>(dwStyle),
                            lpWindowName,
                            lpClassName,
                            dwExStyle};
  if (!window_host::SendCreationMessages(hwnd, &creation)) return nullptr;
  const WindowRecord* window = LookUpWindow(hwnd);
  if (!window_host::TellFirstPlacement(hwnd, window->clientX, window->clientY, window->clientWidth,
                                       window->clientHeight)) {
    return nullptr;
  }
  if ((dwStyle & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
  return LookUpWindow(hwnd) != nullptr ? hwnd : nullptr;
}

BOOL WINAPI IsIconic(HWND hWnd) {
  const WindowRecord* window = LookUpWindow(hWnd);
  return window != nullptr && window->placement == Placement::Minimized ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND hWnd) {
  const WindowRecord* window = LookUpWindow(hWnd);
  return window != nullptr && window->placement == Placement::Maximized ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  WindowRecord* window = LookUpWindow(hWnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (nCmdShow < SW_HIDE || nCmdShow > SW_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const BOOL wasVisible = window->visible ? TRUE : FALSE;
  const bool firstShow = !window->everShown && nCmdShow != SW_HIDE;
  const Placement before = window->placement;
  switch (nCmdShow) {
    case SW_HIDE:
      MakeHidden(hWnd);
      return wasVisible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      MakeVisible(hWnd);
      PlaceAs(hWnd, Placement::Minimized);
      break;
    case SW_SHOWMAXIMIZED:
      MakeVisible(hWnd);
      PlaceAs(hWnd, Placement::Maximized);
      break;
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:  // as SW_SHOWNORMAL, without activating: a minimised window comes back
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      MakeVisible(hWnd);
      PlaceAs(hWnd, Placement::Restored);
      break;
    default:  // SW_SHOW, SW_SHOWNA: shown as it is
      MakeVisible(hWnd);
      break;
  }
  window = LookUpWindow(hWnd);
  if (window != nullptr) TellPlacement(hWnd, firstShow || window->placement != before);
  return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
  WindowRecord* window = LookUpWindow(hWnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Nothing waits to be painted: the layer repaints a window itself whenever the display uncovers it.
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  const WindowRecord* window = LookUpWindow(hWnd);
  if (window == nullptr || lpRect == nullptr) {
    SetLastError(window == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool minimized = window->placement == Placement::Minimized;
  *lpRect = RECT{0, 0, minimized ? 0 : window->clientWidth, minimized ? 0 : window->clientHeight};
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  const WindowRecord* window = LookUpWindow(hWnd);
  if (window == nullptr || lpRect == nullptr) {
    SetLastError(window == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpRect = OuterRect(window);
  return TRUE;
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  (void)hWndInsertAfter;  // one window deep: there is no order to keep
  WindowRecord* window = LookUpWindow(hWnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if ((uFlags & SWP_SHOWWINDOW) != 0 && (uFlags & SWP_HIDEWINDOW) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((uFlags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE)) {
    if (window->placement != Placement::Restored) PlaceAs(hWnd, Placement::Restored);
    window = LookUpWindow(hWnd);
    if (window == nullptr) return FALSE;
    window->fitPending = false;  // the program has placed the window itself
    ReadFrameExtents(window);
    const FrameExtents& f = window->frame;
    if ((uFlags & SWP_NOSIZE) == 0) {
      window->clientWidth = std::max(1, cx - f.left - f.right);
      window->clientHeight = std::max(1, cy - f.top - f.bottom);
      SDL_SetWindowSize(window->sdlWindow, window->clientWidth, window->clientHeight);
    }
    if ((uFlags & SWP_NOMOVE) == 0) {
      window->clientX = X + f.left;
      window->clientY = Y + f.top;
      SDL_SetWindowPosition(window->sdlWindow, window->clientX, window->clientY);
    }
  }
  if ((uFlags & SWP_SHOWWINDOW) != 0) MakeVisible(hWnd);
  if ((uFlags & SWP_HIDEWINDOW) != 0) MakeHidden(hWnd);
  TellPlacement(hWnd, false);
  return TRUE;
}
