// The window calls that come down to the window's record, other calls and messages.

#include "platform/layer_pointers.h"
#include "platform/user32/user32.h"
#include "platform/user32/window_table.h"

using window_host::CommonRecord;
using window_host::LookUp;

BOOL WINAPI IsWindow(HWND hWnd) { return LookUp(hWnd) != nullptr ? TRUE : FALSE; }

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  const CommonRecord* window = LookUp(hWnd);
  return window != nullptr && window->visible ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
  if (LookUp(hWnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Nothing waits to be painted: each host shows a window's last picture again whenever it is uncovered.
  return TRUE;
}

// The null insert-after handle has no effect, because SWP_NOZORDER keeps the window's place in the
// stacking order.
BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : SWP_NOREDRAW));
}

BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  if (LookUp(hWnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!layer_pointers::UsableOrNull(lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) != 0 ? TRUE : FALSE;
}

int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  if (LookUp(hWnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!layer_pointers::Usable(lpString) || nMaxCount <= 0) return 0;
  return static_cast<int>(
      SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}
