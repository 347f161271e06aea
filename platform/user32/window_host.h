// The windows as the layer's calls keep them, whichever host shows them (the desktop's display through SDL,
// or the browser page), and the small interface through which those calls ask the host. Every Win32 call
// lives once in this folder: it checks its arguments, keeps the window's state and sends its messages, and
// asks the host only for what its display has to do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user32/user32.h"
#include "platform/user32/window_classes.h"
#include "platform/window_bridge.h"

namespace window_host {

enum class Placement { Restored, Minimized, Maximized };

// The frame that the display draws around the client area (none where it draws none).
struct FrameExtents {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// What every host keeps of a window: the start of its own record.
struct CommonRecord {
  virtual ~CommonRecord() = default;

  HWND handle = nullptr;
  window_classes::ClassRecord* windowClass = nullptr;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::wstring title;
  bool visible = false;
  bool everShown = false;
  // An overlapped window hears its first size and place only when it is first shown, not when it is made.
  bool sizeAndPlaceHeld = false;
  bool destroying = false;  // on its way out: its procedure hears of it once
  Placement placement = Placement::Restored;
  // The client area in screen coordinates while not minimised, and the frame around it, as the host last
  // read them from its display (the host has no screen to place on: 0, 0).
  int clientX = 0;
  int clientY = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  FrameExtents frame;
  // Its normal placement: the outer rectangle it has while neither minimised nor maximised, and whether
  // a restore from minimised goes back to maximised.
  RECT normalRect = {};
  bool restoreToMaximized = false;
  // Where a change under way takes it: DefWindowProcW's WM_WINDOWPOSCHANGING keeps track sizes off a
  // window on its way to being minimised.
  Placement changingTo = Placement::Restored;

  // What the procedure was last told, so that each change is told once.
  bool placementTold = false;
  int toldKind = 0;
  int toldWidth = 0;
  int toldHeight = 0;
  int toldX = 0;
  int toldY = 0;

  // The client rectangle as GetClientRect and WM_SIZE tell it: empty while minimised.
  RECT ClientRect() const {
    return placement == Placement::Minimized ? RECT{0, 0, 0, 0} : RECT{0, 0, clientWidth, clientHeight};
  }
};

// The table of live windows, which each host fills with records of its own kind.
// A handle never given before, so that a stale handle cannot name a newer window.
HWND NewHandle();
// Keeps the record (its handle from NewHandle), its class counting one more window.
void Keep(std::unique_ptr<CommonRecord> record);
// The record of a live window, or nullptr.
CommonRecord* LookUp(HWND hwnd);
std::vector<HWND> Windows();
int LiveWindowCount();
// Drops the window's posted messages and its record, its class counting one window fewer.
void Remove(HWND hwnd);

// Of the layer, for the host: the display changed the window's place, size or placement (the host has
// updated the record); the procedure hears what changed since it was last told, as for SetWindowPos
// (WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, and through DefWindowProcW WM_MOVE and
// WM_SIZE). `always` tells the size and place even when unchanged.
void TellPlacement(HWND hwnd, bool always);

// Of the host: what each host's display does for the layer's calls.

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

// Of the queue: a destroyed window's posted messages go with it, but for a quit, which the thread keeps.
void DropPostedMessages(HWND hwnd);

}  // namespace window_host
