// The default window procedure: what a window does with a message its own procedure passes on.

#include <algorithm>
#include <string>

#include "platform/layer_pointers.h"
#include "platform/user32/user32.h"
#include "platform/user32/window_changes.h"
#include "platform/user32/window_host.h"
#include "platform/user32/window_table.h"

namespace {

using window_host::CommonRecord;

LRESULT CopyTitle(const CommonRecord* window, WPARAM capacity, LPARAM buffer) {
  if (!layer_pointers::Usable(buffer) || capacity == 0) return 0;
  auto* out = reinterpret_cast<wchar_t*>(buffer);
  const std::size_t count = std::min<std::size_t>(window->title.size(), capacity - 1);
  std::copy_n(window->title.begin(), count, out);
  out[count] = L'\0';
  return static_cast<LRESULT>(count);
}

// The text of WM_NCCREATE's creation record or WM_SETTEXT: none for a null pointer.
std::wstring TextAt(LPCWSTR text) { return text != nullptr ? std::wstring(text) : std::wstring(); }

}  // namespace

LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  CommonRecord* window = window_host::LookUp(hWnd);
  if (window == nullptr) return 0;
  switch (Msg) {
    case WM_NCCREATE: {
      if (!layer_pointers::Usable(lParam)) return TRUE;
      const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      const LPCWSTR name = creation->lpszName;
      window->title = layer_pointers::Usable(name) ? TextAt(name) : std::wstring();
      window_host::ShowTitle(window);
      return TRUE;
    }
    case WM_NCCALCSIZE:
      // The client area is the outer rectangle less the frame that the host's display draws.
      if (!layer_pointers::Usable(lParam)) return 0;
      if (wParam != FALSE) {
        auto* sizes = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        sizes->rgrc[0] = window_changes::ClientOfOuter(window, sizes->rgrc[0]);
      } else {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        *rect = window_changes::ClientOfOuter(window, *rect);
      }
      return 0;
    case WM_NCACTIVATE:
      return TRUE;  // the change of activation goes ahead
    case WM_ACTIVATE:
      window_changes::FocusOnActivation(hWnd, wParam);
      return 0;
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_WINDOWPOSCHANGING:
      if (layer_pointers::Usable(lParam)) {
        window_changes::HoldWithinTrackSizes(hWnd, reinterpret_cast<WINDOWPOS*>(lParam));
      }
      return 0;
    case WM_WINDOWPOSCHANGED:
      if (layer_pointers::Usable(lParam)) {
        window_changes::TellMoveAndSize(hWnd, reinterpret_cast<const WINDOWPOS*>(lParam)->flags);
      }
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0u) {
        case SC_CLOSE:
          SendMessageW(hWnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hWnd, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(hWnd, SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hWnd, SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    case WM_SETTEXT:
      // A number below 64 KiB is no string: the text stays as it is.
      if (!layer_pointers::UsableOrNull(lParam)) return FALSE;
      window->title = TextAt(reinterpret_cast<LPCWSTR>(lParam));
      window_host::ShowTitle(window);
      return TRUE;
    case WM_GETTEXT:
      return CopyTitle(window, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->title.size());
    default:
      return 0;
  }
}
