// What the message queue asks of the desktop's display: its windows, their titles, its events.

#include "platform/hosts/sdl/window_records.h"
#include "platform/user32/window_host.h"

namespace window_host {

using namespace sdl_host;

void ShowTitle(const CommonRecord* window) {
  const auto* record = static_cast<const WindowRecord*>(window);
  if (record->sdlWindow != nullptr) SDL_SetWindowTitle(record->sdlWindow, ToUtf8(record->title).c_str());
}

void PumpEvents() { PumpDisplayEvents(); }

// A desktop program that looks at its queue without waiting does so to draw: it is never made to wait.
bool AwaitNewsWhileNothingShows() { return false; }

void NoteQueueEmpty() {}

bool AwaitEvent() {
  // With no display there is nothing that could ever post a message.
  if (!DisplayStarted()) return false;
  SDL_WaitEvent(nullptr);
  return true;
}

}  // namespace window_host
