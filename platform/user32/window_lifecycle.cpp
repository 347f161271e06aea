// A window's creation and end: the checks, the record, the messages its procedure hears. The host makes
// and releases what shows it.

#include <algorithm>

#include "platform/user32/user32.h"
#include "platform/user32/window_changes.h"
#include "platform/user32/window_host.h"
#include "platform/user32/window_table.h"

namespace window_host {

namespace {

// The checks before anything is made: a registered class, a top-level style, a live owner (accepted and
// not otherwise used). The class, or nullptr with the last error set.
window_classes::ClassRecord* CheckCreation(LPCWSTR className, HINSTANCE module, DWORD style, HWND owner) {
  window_classes::ClassRecord* windowClass = window_classes::LookUpClass(className, module);
  if (windowClass == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // Only top-level windows exist here; an owner is accepted (and not otherwise used) when it is a window.
  if ((style & WS_CHILD) != 0) {
    SetLastError(owner == nullptr ? ERROR_TLW_WITH_WSCHILD : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (owner != nullptr && LookUp(owner) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return windowClass;
}

// The size a new window may have: WM_GETMINMAXINFO's track sizes hold it, as a user's drag would be held.
// A pop-up window without a sizing frame is not asked. False when the procedure destroyed the window
// meanwhile.
bool HoldWithinTrackSizes(HWND hwnd) {
  const DWORD style = LookUp(hwnd)->style;
  if ((style & WS_THICKFRAME) == 0 && (style & WS_POPUP) != 0) return true;
  MINMAXINFO info;
  if (!window_changes::AskMinMaxInfo(hwnd, &info)) return false;
  CommonRecord* window = LookUp(hwnd);
  const RECT outer = OuterRect(window);
  const int width = static_cast<int>(outer.right - outer.left);
  const int height = static_cast<int>(outer.bottom - outer.top);
  const int heldWidth = std::clamp(width, static_cast<int>(info.ptMinTrackSize.x),
                                   std::max(static_cast<int>(info.ptMinTrackSize.x), static_cast<int>(info.ptMaxTrackSize.x)));
  const int heldHeight = std::clamp(height, static_cast<int>(info.ptMinTrackSize.y),
                                    std::max(static_cast<int>(info.ptMinTrackSize.y), static_cast<int>(info.ptMaxTrackSize.y)));
  if (heldWidth != width || heldHeight != height) {
    MoveOnDisplay(window, RECT{outer.left, outer.top, outer.left + heldWidth, outer.top + heldHeight}, false, true);
  }
  return true;
}

// WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, then WM_CREATE; false when the procedure refused creation
// or destroyed the window.
bool SendCreationMessages(HWND hwnd, CREATESTRUCTW* creation) {
  const LPARAM creationParam = reinterpret_cast<LPARAM>(creation);
  if (!HoldWithinTrackSizes(hwnd)) return false;
  if (SendMessageW(hwnd, WM_NCCREATE, 0, creationParam) == FALSE) {
    if (CommonRecord* window = LookUp(hwnd)) {
      window->destroying = true;
      SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
      ReleaseWindow(hwnd);
    }
    return false;
  }
  if (LookUp(hwnd) == nullptr) return false;
  RECT proposed = OuterRect(LookUp(hwnd));
  SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&proposed));
  if (LookUp(hwnd) == nullptr) return false;
  if (SendMessageW(hwnd, WM_CREATE, 0, creationParam) == -1) {
    DestroyWindow(hwnd);
    return false;
  }
  return LookUp(hwnd) != nullptr;
}

// As Windows does, a pop-up window hears the size and place of its client area once it is made; an
// overlapped one only when it is first shown. False when the procedure destroyed the window meanwhile.
bool TellFirstPlacement(HWND hwnd) {
  CommonRecord* window = LookUp(hwnd);
  if (window == nullptr) return false;
  window_changes::NoteTold(window);
  if ((window->style & WS_POPUP) == 0) {
    window->sizeAndPlaceHeld = true;
    return true;
  }
  return window_changes::TellSizeThenMove(hwnd);
}

}  // namespace

}  // namespace window_host

using namespace window_host;

HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
  window_classes::ClassRecord* windowClass = CheckCreation(lpClassName, hInstance, dwStyle, hWndParent);
  if (windowClass == nullptr) return nullptr;
  const HWND hwnd = NewHandle();
  std::unique_ptr<CommonRecord> record =
      OpenWindow(WindowRequest{hwnd, windowClass, dwStyle, dwExStyle, X, Y, nWidth, nHeight});
  if (record == nullptr) return nullptr;
  record->handle = hwnd;
  record->windowClass = windowClass;
  record->procedure = windowClass->info.lpfnWndProc;
  record->style = dwStyle;
  record->exStyle = dwExStyle;
  const RECT outer = OuterRect(record.get());
  Keep(std::move(record));

  CREATESTRUCTW creation = {lpParam,
                            window_classes::ModuleOrDefault(hInstance),
                            hMenu,
                            hWndParent,
                            static_cast<int>(outer.bottom - outer.top),
                            static_cast<int>(outer.right - outer.left),
                            Y,
                            X,
                            static_cast<LONG>(dwStyle),
                            lpWindowName,
                            lpClassName,
                            dwExStyle};
  if (!SendCreationMessages(hwnd, &creation)) return nullptr;
  if (!TellFirstPlacement(hwnd)) return nullptr;
  if ((dwStyle & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
  return LookUp(hwnd) != nullptr ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  CommonRecord* window = LookUp(hWnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (window->destroying) return TRUE;  // already on its way out: its procedure hears of it once
  // A destroyed window is hidden first, and hands the activation on, before its procedure hears of its end.
  if (window->visible) {
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    window = LookUp(hWnd);
    if (window == nullptr || window->destroying) return TRUE;
  }
  window_changes::Deactivate(hWnd);
  window = LookUp(hWnd);
  if (window == nullptr || window->destroying) return TRUE;
  window_changes::KillFocus(hWnd);
  window_changes::Forget(hWnd);
  window->destroying = true;
  SendMessageW(hWnd, WM_DESTROY, 0, 0);
  SendMessageW(hWnd, WM_NCDESTROY, 0, 0);
  ReleaseWindow(hWnd);
  return TRUE;
}
