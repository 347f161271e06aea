// Showing, hiding, placing and sizing top-level windows, and what their procedures hear of it.

#include "platform/user32/window_host.h"
#include "platform/windows_api.h"

namespace window_host {

namespace {

void MakeVisible(HWND hwnd) {
  CommonRecord* window = LookUp(hwnd);
  if (window == nullptr || window->visible) return;
  SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
  window = LookUp(hwnd);
  if (window == nullptr) return;
  window->visible = true;
  const bool first = !window->everShown;
  window->everShown = true;
  ShowOnDisplay(window, first);
}

void MakeHidden(HWND hwnd) {
  CommonRecord* window = LookUp(hwnd);
  if (window == nullptr || !window->visible) return;
  SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
  window = LookUp(hwnd);
  if (window == nullptr) return;
  window->visible = false;
  HideFromDisplay(window);
}

void PlaceAs(HWND hwnd, Placement placement) {
  CommonRecord* window = LookUp(hwnd);
  if (window == nullptr || window->placement == placement) return;
  const Placement before = window->placement;
  window->placement = placement;
  PlaceOnDisplay(window, before);
}

}  // namespace

void TellPlacement(HWND hwnd, bool always) {
  CommonRecord* window = LookUp(hwnd);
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

}  // namespace window_host

using namespace window_host;

BOOL WINAPI IsIconic(HWND hWnd) {
  const CommonRecord* window = LookUp(hWnd);
  return window != nullptr && window->placement == Placement::Minimized ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND hWnd) {
  const CommonRecord* window = LookUp(hWnd);
  return window != nullptr && window->placement == Placement::Maximized ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  CommonRecord* window = LookUp(hWnd);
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
  window = LookUp(hWnd);
  if (window != nullptr) TellPlacement(hWnd, firstShow || window->placement != before);
  return wasVisible;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  const CommonRecord* window = LookUp(hWnd);
  if (window == nullptr || lpRect == nullptr) {
    SetLastError(window == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool minimized = window->placement == Placement::Minimized;
  *lpRect = RECT{0, 0, minimized ? 0 : window->clientWidth, minimized ? 0 : window->clientHeight};
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  const CommonRecord* window = LookUp(hWnd);
  if (window == nullptr || lpRect == nullptr) {
    SetLastError(window == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpRect = OuterRect(window);
  return TRUE;
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  (void)hWndInsertAfter;  // one window deep: there is no order to keep
  CommonRecord* window = LookUp(hWnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if ((uFlags & SWP_SHOWWINDOW) != 0 && (uFlags & SWP_HIDEWINDOW) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool move = (uFlags & SWP_NOMOVE) == 0;
  const bool size = (uFlags & SWP_NOSIZE) == 0;
  if (move || size) {
    if (window->placement != Placement::Restored) PlaceAs(hWnd, Placement::Restored);
    window = LookUp(hWnd);
    if (window == nullptr) return FALSE;
    MoveOnDisplay(window, RECT{X, Y, X + cx, Y + cy}, move, size);
  }
  if ((uFlags & SWP_SHOWWINDOW) != 0) MakeVisible(hWnd);
  if ((uFlags & SWP_HIDEWINDOW) != 0) MakeHidden(hWnd);
  TellPlacement(hWnd, false);
  return TRUE;
}
