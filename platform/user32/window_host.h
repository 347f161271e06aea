// The windows as the message queue and the default window procedure see them, whichever host shows them
// (the desktop's display through SDL, or the browser page), and what the queue asks of that host.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user32/user32.h"
#include "platform/user32/window_classes.h"
#include "platform/window_bridge.h"

namespace window_host {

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
  bool destroying = false;  // on its way out: its procedure hears of it once

  // What the procedure was last told, so that each change is told once (its place stays 0, 0 where the
  // host has no screen to place it on).
  bool placementTold = false;
  int toldKind = 0;
  int toldWidth = 0;
  int toldHeight = 0;
  int toldX = 0;
  int toldY = 0;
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

// The steps of a window's life that are the same on every host.
// The checks before anything is made: a registered class, a top-level style, a live owner (accepted and
// not otherwise used). The class, or nullptr with the last error set.
window_classes::ClassRecord* CheckCreation(LPCWSTR className, HINSTANCE module, DWORD style, HWND owner);
// WM_NCCREATE, then WM_CREATE; false when the procedure refused either or destroyed the window.
bool SendCreationMessages(HWND hwnd, CREATESTRUCTW* creation);
// As Windows does, the procedure hears the size and place of the new window's client area before anything
// else; false when it destroyed the window meanwhile.
bool TellFirstPlacement(HWND hwnd, int x, int y, int width, int height);

// Of the host.
// A destroyed window's picture leaves the screen, before its procedure hears of its end.
void HideBeforeDestruction(CommonRecord* window);
// Releases what the host holds for the window, and then its record (with Remove).
void ReleaseWindow(HWND hwnd);
// The window's title changed: the host shows the new one.
void ShowTitle(const CommonRecord* window);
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
// The client area's size, 0 × 0 while minimised; false when hwnd is no live window.
bool ClientAreaSize(HWND hwnd, int* width, int* height);
// Shows the frame over the client area (window_bridge::PresentFrame).
bool ShowFrame(HWND hwnd, const window_bridge::Frame& frame, bool waitForRetrace);
// Whether the display can ever show the window's frames; false with the cause.
bool CanShowFrames(HWND hwnd, std::string* cause);

// Of the queue: a destroyed window's posted messages go with it.
void DropPostedMessages(HWND hwnd);

}  // namespace window_host
