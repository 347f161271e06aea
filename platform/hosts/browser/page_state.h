// The records behind the handles of our window layer on the browser page, shared by its source files and
// by nothing else. The page holds one window: its client area is the page's canvas.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user32/layer_calls.h"
#include "platform/user32/user32.h"
#include "platform/user32/utf8_text.h"
#include "platform/user32/window_classes.h"
#include "platform/user32/window_host.h"
#include "platform/user32/window_table.h"

namespace page_host {

using window_classes::ClassRecord;
using window_host::Placement;
using window_host::TellPlacement;

// The host's own record of a window, after what every host keeps.
struct WindowRecord : window_host::CommonRecord {
  // Minimised by the program (ShowWindow) or by the page (a hidden tab); either keeps it so.
  bool minimizedByProgram = false;
  bool minimizedByPage = false;
};

inline Placement PlacementOf(const WindowRecord* window) { return window->placement; }

// The placement that the two reasons leave: the page is never larger than the browser makes it, so a
// window here is never maximised.
inline void SettlePlacement(WindowRecord* window) {
  window->placement = window->minimizedByProgram || window->minimizedByPage ? Placement::Minimized : Placement::Restored;
}

// Handles and records.
WindowRecord* LookUpWindow(HWND hwnd);
inline std::vector<HWND> AllWindows() { return window_host::Windows(); }
using window_host::LiveWindowCount;
// The CSS cursor that a class cursor stands for ("default" for none we know).
const char* CssCursorOf(HCURSOR cursor);

// The page: its canvas, title and events.
// Takes the canvas for the window, sets the page's title and cursor; false when the page has no canvas.
bool AttachCanvas(WindowRecord* window);
void DetachCanvas();
void ShowCanvas(bool shown);
void SetPageTitle(const std::wstring& title);
// The canvas's size in CSS pixels, as the page has laid it out.
void CanvasSize(int* width, int* height);
// Reads what the page did since the last call (resized, hidden or shown, left) and tells the window.
void PumpPageEvents();
// Whether the page is being left: from then on nothing waits for the browser any more.
bool PageLeaving();
// Notes for the page's figures that the loop found nothing in its queue: its frame's drawing begins.
void NoteQueueEmpty();
// Gives control back to the browser until something happens on the page (resize, visibility, leaving),
// for as long as the window has nothing to show.
void AwaitPageEvent();

// The thread's queue.

// Window text arrives as wchar_t, 32 bits here; the page takes UTF-8.
using layer_text::ToUtf8;

}  // namespace page_host
