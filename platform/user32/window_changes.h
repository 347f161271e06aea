// What the layer's window calls and its default window procedure share, and no host sees: the thread's
// active and focus windows, and the steps of a change of place, size or placement.
#pragma once

#include "platform/user32/window_record.h"

namespace window_changes {

using window_host::CommonRecord;

// Where a minimised window lies, out of sight, and its size there.
constexpr int IconicX = -32000;
constexpr int IconicY = -32000;
constexpr int IconicWidth = 160;
constexpr int IconicHeight = 28;

// The outer rectangle the window has now: out of sight while minimised, else where its host shows it.
RECT CurrentOuter(const CommonRecord* window);
// The client area's origin in screen coordinates, as WM_MOVE tells it.
POINT ClientOrigin(const CommonRecord* window);
// The client rectangle, in screen coordinates, of an outer rectangle with the window's frame.
RECT ClientOfOuter(const CommonRecord* window, RECT outer);
// The sizes and place the platform proposes in WM_GETMINMAXINFO, before the procedure's answer.
MINMAXINFO DefaultMinMaxInfo(const CommonRecord* window);
// WM_GETMINMAXINFO sent and answered; false when the procedure destroyed the window.
bool AskMinMaxInfo(HWND hwnd, MINMAXINFO* info);

// Activation. The first window activated while none of the thread's is active tells every window that
// the application is active (WM_ACTIVATEAPP); then WM_NCACTIVATE and WM_ACTIVATE, whose default handling
// gives the window the focus.
void Activate(HWND hwnd);
// The active window hidden, minimised or destroyed: with no other window to take over, the thread has none
// active (WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, then WM_KILLFOCUS if it had the focus).
void Deactivate(HWND hwnd);
bool IsActive(HWND hwnd);
// Takes the focus from the window, if it has it (WM_KILLFOCUS).
void KillFocus(HWND hwnd);
// DefWindowProcW's WM_ACTIVATE: an activated window that is not minimised takes the focus.
void FocusOnActivation(HWND hwnd, WPARAM state);
// The window is gone: it is neither active nor focused any more.
void Forget(HWND hwnd);

// DefWindowProcW's WM_WINDOWPOSCHANGING: a size that may change is held within the track sizes that
// WM_GETMINMAXINFO answers.
void HoldWithinTrackSizes(HWND hwnd, WINDOWPOS* position);
// DefWindowProcW's WM_WINDOWPOSCHANGED: WM_MOVE, then WM_SIZE, for what changed.
void TellMoveAndSize(HWND hwnd, UINT flags);

}  // namespace window_changes
