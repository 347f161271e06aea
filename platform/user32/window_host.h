// The windows as the message queue and the default window procedure see them, whichever host shows them
// (the desktop's display through SDL, or the browser page), and what the queue asks of that host.
#pragma once

#include <string>
#include <vector>

#include "platform/user32/user32.h"
#include "platform/user32/window_classes.h"

namespace window_host {

// What every host keeps of a window: the start of its own record.
struct CommonRecord {
  HWND handle = nullptr;
  window_classes::ClassRecord* windowClass = nullptr;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::wstring title;

  // What the procedure was last told, so that each change is told once (its place stays 0, 0 where the
  // host has no screen to place it on).
  bool placementTold = false;
  int toldKind = 0;
  int toldWidth = 0;
  int toldHeight = 0;
  int toldX = 0;
  int toldY = 0;
};

// Of the host.
CommonRecord* LookUp(HWND hwnd);
std::vector<HWND> Windows();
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

// Of the queue: a destroyed window's posted messages go with it.
void DropPostedMessages(HWND hwnd);

}  // namespace window_host
