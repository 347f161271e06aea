// Top-level windows on the page. The page holds one window at a time, and its client area is the
// page's canvas: the canvas fills the browser's viewport, so the client area is what the browser gives
// the page, as a window manager that fits windows to the screen gives a window its size. No frame is
// drawn around it: the outer rectangle is the client rectangle, at (0, 0). A window that asks for
// 800 × 600 in a viewport of 800 × 600 gets exactly that.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/hosts/browser/page_state.h"
#include "platform/layer_faults.h"

namespace page_layer {

namespace {


void MakeVisible(HWND hwnd) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr || window->visible) return;
  SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
  window = LookUpWindow(hwnd);
  if (window == nullptr) return;
  window->visible = true;
  ShowCanvas(true);
}

void MakeHidden(HWND hwnd) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr || !window->visible) return;
  SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
  window = LookUpWindow(hwnd);
  if (window == nullptr) return;
  window->visible = false;
  ShowCanvas(false);
}


}  // namespace

WindowRecord* LookUpWindow(HWND hwnd) { return static_cast<WindowRecord*>(window_host::LookUp(hwnd)); }

void TellPlacement(HWND hwnd, bool always) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr || window->destroying) return;
  const bool minimized = PlacementOf(window) == Placement::Minimized;
  const int kind = minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
  const int width = minimized ? 0 : window->clientWidth;
  const int height = minimized ? 0 : window->clientHeight;
  const bool sized = always || !window->placementTold || kind != window->toldKind || width != window->toldWidth ||
                     height != window->toldHeight;
  if (!sized) return;
  window->placementTold = true;
  window->toldKind = kind;
  window->toldWidth = width;
  window->toldHeight = height;
  WINDOWPOS position = {hwnd, nullptr, 0, 0, window->clientWidth, window->clientHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE};
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}

}  // namespace page_layer

namespace window_host {

void HideBeforeDestruction(CommonRecord* window) {
  if (!window->visible) return;
  window->visible = false;
  page_layer::ShowCanvas(false);
}

void ReleaseWindow(HWND hwnd) {
  if (LookUp(hwnd) == nullptr) return;
  page_layer::DetachCanvas();
  Remove(hwnd);
}

}  // namespace window_host

using namespace page_layer;

HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
  ClassRecord* windowClass = window_host::CheckCreation(lpClassName, hInstance, dwStyle, hWndParent);
  if (windowClass == nullptr) return nullptr;
  // One page, one canvas: a second window has nowhere to be.
  if (window_host::LiveWindowCount() > 0) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return nullptr;
  }
  if (layer_faults::Strikes(layer_faults::Fault::CreateWindowExW) != nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }

  auto record = std::make_unique<WindowRecord>();
  WindowRecord* window = record.get();
  window->handle = window_host::NewHandle();
  window->windowClass = windowClass;
  window->procedure = windowClass->info.lpfnWndProc;
  window->style = dwStyle;
  window->exStyle = dwExStyle;
  if (!AttachCanvas(window)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  ShowCanvas(false);
  const HWND hwnd = window->handle;
  window_host::Keep(std::move(record));

  CREATESTRUCTW creation = {lpParam, ModuleOrDefault(hInstance), hMenu, hWndParent, nHeight, nWidth, Y, X,
                            static_cast<LONG>(dwStyle), lpWindowName, lpClassName, dwExStyle};
  if (!window_host::SendCreationMessages(hwnd, &creation)) return nullptr;
  window = LookUpWindow(hwnd);
  if (!window_host::TellFirstPlacement(hwnd, 0, 0, window->clientWidth, window->clientHeight)) return nullptr;
  if ((dwStyle & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
  return LookUpWindow(hwnd) != nullptr ? hwnd : nullptr;
}

BOOL WINAPI IsIconic(HWND hWnd) {
  const WindowRecord* window = LookUpWindow(hWnd);
  return window != nullptr && PlacementOf(window) == Placement::Minimized ? TRUE : FALSE;
}

// The page cannot make the browser's window larger than it is: a window here is never maximised.
BOOL WINAPI IsZoomed(HWND) { return FALSE; }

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
  const bool firstShow = !window->placementTold;
  switch (nCmdShow) {
    case SW_HIDE:
      MakeHidden(hWnd);
      return wasVisible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      MakeVisible(hWnd);
      if (LookUpWindow(hWnd) != nullptr) LookUpWindow(hWnd)->minimizedByProgram = true;
      break;
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:  // the viewport is as large as the window can be
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      MakeVisible(hWnd);
      if (LookUpWindow(hWnd) != nullptr) LookUpWindow(hWnd)->minimizedByProgram = false;
      break;
    default:  // SW_SHOW, SW_SHOWNOACTIVATE, SW_SHOWNA: shown as it is
      MakeVisible(hWnd);
      break;
  }
  TellPlacement(hWnd, firstShow);
  return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
  if (LookUpWindow(hWnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Nothing waits to be painted: the canvas keeps what it was last given.
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  const WindowRecord* window = LookUpWindow(hWnd);
  if (window == nullptr || lpRect == nullptr) {
    SetLastError(window == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool minimized = PlacementOf(window) == Placement::Minimized;
  *lpRect = RECT{0, 0, minimized ? 0 : window->clientWidth, minimized ? 0 : window->clientHeight};
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  const WindowRecord* window = LookUpWindow(hWnd);
  if (window == nullptr || lpRect == nullptr) {
    SetLastError(window == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpRect = RECT{0, 0, window->clientWidth, window->clientHeight};
  return TRUE;
}

// The browser, not the page, sizes and places the viewport: a window keeps the size and place the page
// gives it, and only shows or hides as asked.
BOOL WINAPI SetWindowPos(HWND hWnd, HWND, int, int, int, int, UINT uFlags) {
  if (LookUpWindow(hWnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if ((uFlags & SWP_SHOWWINDOW) != 0 && (uFlags & SWP_HIDEWINDOW) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((uFlags & SWP_SHOWWINDOW) != 0) MakeVisible(hWnd);
  if ((uFlags & SWP_HIDEWINDOW) != 0) MakeHidden(hWnd);
  TellPlacement(hWnd, false);
  return TRUE;
}
