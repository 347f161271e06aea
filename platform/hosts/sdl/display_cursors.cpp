// The system cursors on the desktop: SDL's cursor of the same look for each, made on first use, once the
// display runs.

#include <array>

#include "platform/hosts/sdl/window_records.h"

namespace sdl_host {

namespace {

// Each table row pairs a cursor id with an SDL shape and holds the SDL cursor that
// ApplyClassCursor makes for it, until ForgetCursors frees it.
struct SdlCursor {
  WORD id;
  SDL_SystemCursor sdl;
  SDL_Cursor* made;
};

// Ids 32512, 32516 and 32651 share the arrow shape, yet each row makes and owns a separate cursor,
// so none is freed twice.
std::array<SdlCursor, 14> SdlCursors = {{
    {32512, SDL_SYSTEM_CURSOR_ARROW, nullptr},     {32513, SDL_SYSTEM_CURSOR_IBEAM, nullptr},
    {32514, SDL_SYSTEM_CURSOR_WAIT, nullptr},      {32515, SDL_SYSTEM_CURSOR_CROSSHAIR, nullptr},
    {32516, SDL_SYSTEM_CURSOR_ARROW, nullptr},     {32642, SDL_SYSTEM_CURSOR_SIZENWSE, nullptr},
    {32643, SDL_SYSTEM_CURSOR_SIZENESW, nullptr},  {32644, SDL_SYSTEM_CURSOR_SIZEWE, nullptr},
    {32645, SDL_SYSTEM_CURSOR_SIZENS, nullptr},    {32646, SDL_SYSTEM_CURSOR_SIZEALL, nullptr},
    {32648, SDL_SYSTEM_CURSOR_NO, nullptr},        {32649, SDL_SYSTEM_CURSOR_HAND, nullptr},
    {32650, SDL_SYSTEM_CURSOR_WAITARROW, nullptr}, {32651, SDL_SYSTEM_CURSOR_ARROW, nullptr},
}};

}  // namespace

void ApplyClassCursor(const WindowRecord* window) {
  const WORD id = window_classes::SystemCursorId(window->windowClass->info.hCursor);
  if (id == 0 || !DisplayStarted()) return;
  for (SdlCursor& entry : SdlCursors) {
    if (entry.id != id) continue;
    // A failed creation leaves null here, so the current cursor stays and the next call tries
    // again.
    if (entry.made == nullptr) entry.made = SDL_CreateSystemCursor(entry.sdl);
    if (entry.made != nullptr) SDL_SetCursor(entry.made);
    return;
  }
}

// ShutDown calls this before SDL_Quit, while SDL can still free cursors.
void ForgetCursors() {
  for (SdlCursor& entry : SdlCursors) {
    if (entry.made != nullptr) SDL_FreeCursor(entry.made);
    // Null makes a repeated call harmless and lets a restarted display make the cursor anew.
    entry.made = nullptr;
  }
}

}  // namespace sdl_host
