// The thread's active window and the window with the focus, and the messages that tell a window it gained
// or lost either.

#include <vector>

#include "platform/user32/user32.h"
#include "platform/user32/window_changes.h"
#include "platform/user32/window_table.h"

namespace window_changes {

using window_host::LookUp;

namespace {

// Handles are never given twice, so a handle left here after its window went names no window.
HWND Active = nullptr;
HWND Focus = nullptr;

bool Live(HWND hwnd) { return hwnd != nullptr && LookUp(hwnd) != nullptr; }

// Each window is checked again just before its message, because a procedure that ran earlier in
// the loop may have destroyed it.
void TellApplication(BOOL active) {
  for (HWND window : window_host::Windows()) {
    if (Live(window)) SendMessageW(window, WM_ACTIVATEAPP, static_cast<WPARAM>(active), 0);
  }
}

}  // namespace

bool IsActive(HWND hwnd) { return hwnd != nullptr && Active == hwnd; }

void Activate(HWND hwnd) {
  if (!Live(hwnd) || Active == hwnd) return;
  const HWND before = Live(Active) ? Active : nullptr;
  if (before != nullptr) {
    SendMessageW(before, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(before, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
  }
  // The old window hears of its loss while it still counts as active. From here the new one does,
  // so a nested Activate for it from a handler returns at once.
  Active = hwnd;
  if (before == nullptr) TellApplication(TRUE);
  // Each message runs a procedure that may destroy the window, hence the check before every
  // further send.
  if (!Live(hwnd)) return;
  SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
  if (!Live(hwnd)) return;
  const BOOL minimized = IsIconic(hwnd);
  SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimized), reinterpret_cast<LPARAM>(before));
}

void Deactivate(HWND hwnd) {
  if (!Live(hwnd) || Active != hwnd) return;
  // Cleared before the messages, so handlers already see IsActive answer false and a nested
  // Deactivate does nothing.
  Active = nullptr;
  SendMessageW(hwnd, WM_NCACTIVATE, FALSE, 0);
  if (Live(hwnd)) SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
  TellApplication(FALSE);
  if (Live(hwnd)) KillFocus(hwnd);
}

void KillFocus(HWND hwnd) {
  if (Focus != hwnd || hwnd == nullptr) return;
  Focus = nullptr;
  if (Live(hwnd)) SendMessageW(hwnd, WM_KILLFOCUS, 0, 0);
}

void FocusOnActivation(HWND hwnd, WPARAM state) {
  // The high word carries the minimised state that Activate packed: 0x00010001 is an activation of
  // a minimised window and leaves the focus where it is.
  if (LOWORD(state) == WA_INACTIVE || HIWORD(state) != 0 || !Live(hwnd) || Focus == hwnd) return;
  const HWND before = Live(Focus) ? Focus : nullptr;
  if (before != nullptr) SendMessageW(before, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  Focus = hwnd;
  if (Live(hwnd)) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(before), 0);
}

// Sends nothing, unlike Deactivate and KillFocus.
void Forget(HWND hwnd) {
  if (Active == hwnd) Active = nullptr;
  if (Focus == hwnd) Focus = nullptr;
}

}  // namespace window_changes
