// What a host implements: the small interface through which the layer's calls ask the host's display
// (the desktop's through SDL, or the browser page). Every Win32 call lives once in this folder: it checks
// its arguments, keeps the window's state and sends its messages, and asks the host only for what its
// display has to do. The window's record is window_record.h, the table window_table.h.
#pragma once

#include <memory>
#include <string>

#include "platform/user32/user32.h"
#include "platform/user32/window_classes.h"
#include "platform/user32/window_record.h"
#include "platform/window_bridge.h"

namespace window_host {

// What CreateWindowExW asks the host for: the new window's handle and class, and the outer rectangle as
// given (CW_USEDEFAULT included).
struct WindowRequest {
  HWND handle = nullptr;
  window_classes::ClassRecord* windowClass = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
// A record of the host's kind with its hidden display window made, its client area and frame filled in;
// nullptr with the last error set when the host has no room or its display refused.
std::unique_ptr<CommonRecord> OpenWindow(const WindowRequest& request);
// The window's outer rectangle in screen coordinates, as the display has it.
RECT OuterRect(const CommonRecord* window);
// Shows the window on its display (its record says visible already); `first` on its first show ever.
void ShowOnDisplay(CommonRecord* window, bool first);
// Takes the window off its display (its record says hidden already).
void HideFromDisplay(CommonRecord* window);
// Puts the window in the placement its record now holds, coming from `before`, at the outer rectangle
// `outer` (ignored for minimised), and reads back its client area; the host may settle on another
// placement where its display has not got that one.
void PlaceOnDisplay(CommonRecord* window, Placement before, const RECT& outer);
// The screen a window is on: the part that maximised windows take (its work area), and the largest outer
// size a window may have there.
struct Screen {
  RECT workArea;
  POINT largestOuter;
};
Screen ScreenOf(const CommonRecord* window);
// Moves and sizes the outer rectangle as far as the display lets it, and reads back the client area.
void MoveOnDisplay(CommonRecord* window, const RECT& outer, bool move, bool size);
// The window's title changed: the host shows the new one.
void ShowTitle(const CommonRecord* window);
// Releases what the host holds for the window, and then its record (with Remove).
void ReleaseWindow(HWND hwnd);
// What the host has to say reaches the windows: size changes are sent on the spot, a close is posted.
void PumpEvents();
// The queue was found empty by PeekMessageW: the host may first wait for news and pump it (true), where
// nothing could be drawn until it comes.
bool AwaitNewsWhileNothingShows();
// PeekMessageW returns with the queue empty.
void NoteQueueEmpty();
// GetMessageW found the queue empty: waits for the host's next event; false when none can ever come.
bool AwaitEvent();

// The window's frames, for the bridge, which has checked the handle and the frame.
// Shows the frame over the client area (window_bridge::PresentFrame).
bool ShowFrame(HWND hwnd, const window_bridge::Frame& frame, bool waitForRetrace);
// Whether the display can ever show the window's frames; false with the cause.
bool CanShowFrames(HWND hwnd, std::string* cause);

}  // namespace window_host
