// What the layer's window calls and its default window procedure share, and no host sees: the thread's
// active and focus windows, and the steps of a change of place, size or placement.
#pragma once

#include "platform/user32/window_record.h"

namespace window_changes {

using window_host::CommonRecord;

// Three flags that Windows adds to a WINDOWPOS and the SDK does not name (Wine's names in the comments).
constexpr UINT NoClientSize = 0x0800u;  // SWP_NOCLIENTSIZE: the client area kept its size
constexpr UINT NoClientMove = 0x1000u;  // SWP_NOCLIENTMOVE: the client area did not move
constexpr UINT StateChanged = 0x8000u;  // SWP_STATECHANGED: the window is maximised, minimised or restored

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
// DefWindowProcW's WM_WINDOWPOSCHANGED: WM_MOVE unless the client area stayed where it was, then WM_SIZE
// unless it kept its size and the placement stayed.
void TellMoveAndSize(HWND hwnd, UINT flags);
// Notes what the procedure has been told of the window's size and place, so that the host's next report
// tells only what changes after it; and, while it is neither minimised nor maximised, its normal placement.
void NoteTold(CommonRecord* window);
// WM_SIZE, then WM_MOVE, as a window hears them when it is made or first shown; false when the procedure
// destroyed the window meanwhile.
bool TellSizeThenMove(HWND hwnd);

}  // namespace window_changes
