// The steps of a window's creation and end that are the same on every host of the window layer.

#include "platform/user32/window_host.h"
#include "platform/windows_api.h"

namespace window_host {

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

bool SendCreationMessages(HWND hwnd, CREATESTRUCTW* creation) {
  const LPARAM creationParam = reinterpret_cast<LPARAM>(creation);
  if (SendMessageW(hwnd, WM_NCCREATE, 0, creationParam) == FALSE) {
    if (CommonRecord* window = LookUp(hwnd)) {
      window->destroying = true;
      SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
      ReleaseWindow(hwnd);
    }
    return false;
  }
  if (LookUp(hwnd) == nullptr) return false;
  if (SendMessageW(hwnd, WM_CREATE, 0, creationParam) == -1) {
    DestroyWindow(hwnd);
    return false;
  }
  return LookUp(hwnd) != nullptr;
}

bool TellFirstPlacement(HWND hwnd, int x, int y, int width, int height) {
  CommonRecord* window = LookUp(hwnd);
  if (window == nullptr) return false;
  window->placementTold = true;
  window->toldKind = SIZE_RESTORED;
  window->toldWidth = width;
  window->toldHeight = height;
  window->toldX = x;
  window->toldY = y;
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
  if (LookUp(hwnd) == nullptr) return false;
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
  return LookUp(hwnd) != nullptr;
}

}  // namespace window_host

using namespace window_host;

BOOL WINAPI DestroyWindow(HWND hWnd) {
  CommonRecord* window = LookUp(hWnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (window->destroying) return TRUE;  // already on its way out: its procedure hears of it once
  window->destroying = true;
  HideBeforeDestruction(window);
  SendMessageW(hWnd, WM_DESTROY, 0, 0);
  SendMessageW(hWnd, WM_NCDESTROY, 0, 0);
  ReleaseWindow(hWnd);
  return TRUE;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  const CommonRecord* window = LookUp(hWnd);
  return window != nullptr && window->visible ? TRUE : FALSE;
}
