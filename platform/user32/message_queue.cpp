// The thread's message queue and the default window procedure, for both hosts of the window layer. A sent message calls the window's
// procedure at once; a posted one waits in the queue, in order, until PeekMessageW or GetMessageW takes it.
// The quit request is a flag, not a queued message: it is taken only once no posted message is left.

#include <algorithm>
#include <chrono>
#include <deque>

#include "platform/user32/window_host.h"
#include "platform/windows_api.h"

namespace window_host {

namespace {

std::deque<MSG> Posted;
// Windows stops a queue at 10,000 posted messages; so do we.
constexpr std::size_t PostedLimit = 10000;

bool QuitRequested = false;
int QuitCode = 0;

// PeekMessageW's window filter -1: thread messages only.
const HWND ThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));

DWORD Now() {
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool InRange(UINT message, UINT low, UINT high) { return (low == 0 && high == 0) || (message >= low && message <= high); }

bool ForFilter(HWND messageWindow, HWND filter) {
  if (filter == nullptr) return true;
  if (filter == ThreadMessagesOnly) return messageWindow == nullptr;
  return messageWindow == filter;
}

bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Posted.size() >= PostedLimit) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return false;
  }
  Posted.push_back(MSG{hwnd, message, wParam, lParam, Now(), POINT{0, 0}});
  return true;
}

// Takes the first message that passes the filters, or the quit request once nothing else is left.
bool Take(MSG* out, HWND filter, UINT low, UINT high, bool remove) {
  for (auto it = Posted.begin(); it != Posted.end(); ++it) {
    if (!ForFilter(it->hwnd, filter) || !InRange(it->message, low, high)) continue;
    *out = *it;
    if (remove) Posted.erase(it);
    return true;
  }
  if (QuitRequested && (filter == nullptr || filter == ThreadMessagesOnly) && InRange(WM_QUIT, low, high)) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<INT_PTR>(QuitCode)), 0, Now(), POINT{0, 0}};
    if (remove) QuitRequested = false;
    return true;
  }
  return false;
}

bool BadFilter(HWND filter) {
  if (filter == nullptr || filter == ThreadMessagesOnly || LookUp(filter) != nullptr) return false;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return true;
}

LRESULT CopyTitle(const CommonRecord* window, WPARAM capacity, LPARAM buffer) {
  auto* out = reinterpret_cast<wchar_t*>(buffer);
  if (out == nullptr || capacity == 0) return 0;
  const std::size_t count = std::min<std::size_t>(window->title.size(), capacity - 1);
  std::copy_n(window->title.begin(), count, out);
  out[count] = L'\0';
  return static_cast<LRESULT>(count);
}

}  // namespace

void DropPostedMessages(HWND hwnd) {
  Posted.erase(std::remove_if(Posted.begin(), Posted.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
               Posted.end());
}

}  // namespace window_host

using namespace window_host;

BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == HWND_BROADCAST) {
    for (HWND hwnd : Windows()) {
      if (!Post(hwnd, Msg, wParam, lParam)) return FALSE;
    }
    return TRUE;
  }
  if (hWnd != nullptr && LookUp(hWnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return Post(hWnd, Msg, wParam, lParam) ? TRUE : FALSE;
}

LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == HWND_BROADCAST) {
    for (HWND hwnd : Windows()) {
      if (LookUp(hwnd) != nullptr) SendMessageW(hwnd, Msg, wParam, lParam);
    }
    return 0;
  }
  const CommonRecord* window = LookUp(hWnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return window->procedure(hWnd, Msg, wParam, lParam);
}

void WINAPI PostQuitMessage(int nExitCode) {
  QuitRequested = true;
  QuitCode = nExitCode;
}

BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (lpMsg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (BadFilter(hWnd)) return FALSE;
  // What the host has to say reaches the windows first.
  const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
  PumpEvents();
  if (Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) return TRUE;
  if (AwaitNewsWhileNothingShows() && Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) return TRUE;
  // Nothing is written when nothing is taken: a caller's record keeps the last message it took.
  NoteQueueEmpty();
  return FALSE;
}

BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (lpMsg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  for (;;) {
    if (BadFilter(hWnd)) return -1;
    PumpEvents();
    if (Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) return lpMsg->message == WM_QUIT ? FALSE : TRUE;
    // With nothing that could ever post a message, say so rather than wait forever.
    if (!AwaitEvent()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
  }
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  // Character messages come from key messages, and the layer makes none: there is nothing to translate.
  (void)lpMsg;
  return FALSE;
}

LRESULT WINAPI DispatchMessageW(const MSG* lpMsg) {
  if (lpMsg == nullptr || lpMsg->hwnd == nullptr) return 0;  // thread messages go to no procedure
  const CommonRecord* window = LookUp(lpMsg->hwnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return window->procedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  CommonRecord* window = LookUp(hWnd);
  if (window == nullptr) return 0;
  switch (Msg) {
    case WM_NCCREATE: {
      const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (creation != nullptr) window->title = creation->lpszName != nullptr ? std::wstring(creation->lpszName) : std::wstring();
      ShowTitle(window);
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (position == nullptr) return 0;
      const UINT flags = position->flags;
      if ((flags & SWP_NOSIZE) == 0) {
        SendMessageW(hWnd, WM_SIZE, static_cast<WPARAM>(window->toldKind),
                     MAKELPARAM(window->toldWidth, window->toldHeight));
      }
      window = LookUp(hWnd);
      if (window != nullptr && (flags & SWP_NOMOVE) == 0) {
        SendMessageW(hWnd, WM_MOVE, 0, MAKELPARAM(window->toldX, window->toldY));
      }
      return 0;
    }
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
      window->title = lParam != 0 ? std::wstring(reinterpret_cast<LPCWSTR>(lParam)) : std::wstring();
      ShowTitle(window);
      return TRUE;
    case WM_GETTEXT:
      return CopyTitle(window, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->title.size());
    default:
      return 0;
  }
}
