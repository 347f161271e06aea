// The thread's message queue. A sent message calls the window's procedure at once; a posted one waits in
// the queue, in order, until PeekMessageW or GetMessageW takes it. The quit request is the thread's state,
// not a message of any window: it outlives every window and is taken only once no posted message is left.

#include <algorithm>
#include <chrono>
#include <deque>

#include "platform/layer_pointers.h"
#include "platform/user32/message_queue.h"
#include "platform/user32/user32.h"
#include "platform/user32/window_host.h"
#include "platform/user32/window_table.h"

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

// Whether PeekMessageW's options let it take posted messages (and the quit request): yes unless they name
// only other kinds (PM_QS_SENDMESSAGE: sent messages alone, of which a single thread has none waiting).
bool TakesPosted(UINT options) {
  const UINT kinds = options >> 16;
  return kinds == 0 || (kinds & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) != 0;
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

}  // namespace

void DropPostedMessages(HWND hwnd) {
  // A quit posted to the window asks the thread to end: it stays, in its place, as the thread's.
  for (MSG& m : Posted) {
    if (m.hwnd == hwnd && m.message == WM_QUIT) m.hwnd = nullptr;
  }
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
  if (!layer_pointers::Usable(lpMsg)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (BadFilter(hWnd)) return FALSE;
  // What the host has to say reaches the windows first.
  const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
  PumpEvents();
  if (!TakesPosted(wRemoveMsg)) {
    NoteQueueEmpty();
    return FALSE;
  }
  if (Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) return TRUE;
  if (AwaitNewsWhileNothingShows() && Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) return TRUE;
  // Nothing is written when nothing is taken: a caller's record keeps the last message it took.
  NoteQueueEmpty();
  return FALSE;
}

BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!layer_pointers::Usable(lpMsg)) {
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
  if (!layer_pointers::Usable(lpMsg) || lpMsg->hwnd == nullptr) return 0;  // thread messages go to no procedure
  const CommonRecord* window = LookUp(lpMsg->hwnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return window->procedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}
