// What the message queue asks of the page: its window, its title, its events. While every window is
// minimised (the tab hidden) and nothing waits, a look at the queue gives the browser its turn until the
// page has news, so that a hidden tab costs nothing.

#include <algorithm>

#include "platform/hosts/browser/page_state.h"
#include "platform/user32/window_host.h"

namespace window_host {

using namespace page_host;

namespace {

// Whether every window is minimised by the page: then nothing can be drawn until the page says otherwise.
bool NothingToShow() {
  const std::vector<HWND> windows = AllWindows();
  if (windows.empty() || PageLeaving()) return false;
  return std::all_of(windows.begin(), windows.end(), [](HWND hwnd) {
    const WindowRecord* window = LookUpWindow(hwnd);
    return window != nullptr && window->minimizedByPage;
  });
}

}  // namespace

void ShowTitle(const CommonRecord* window) { SetPageTitle(window->title); }

void PumpEvents() { PumpPageEvents(); }

bool AwaitNewsWhileNothingShows() {
  if (!NothingToShow()) return false;
  AwaitPageEvent();
  PumpPageEvents();
  return true;
}

void NoteQueueEmpty() { page_host::NoteQueueEmpty(); }

bool AwaitEvent() {
  // With no window, and the page gone, nothing could ever post a message.
  if (AllWindows().empty() || PageLeaving()) return false;
  AwaitPageEvent();
  return true;
}

}  // namespace window_host
