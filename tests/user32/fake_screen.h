// A screen behind SDL's offscreen driver that behaves as an X server without backing store does: it shows
// of a window only what the window's surface held when an update sent it, it loses a window's pixels when
// the window is uncovered, shown, hidden, minimised, maximised, restored or resized, and a test can make it
// refuse updates. The window layer's calls to SDL_UpdateWindowSurface and SDL_UpdateWindowSurfaceRects in
// the executable that links this come here instead of to SDL, whose offscreen driver keeps every pixel.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/win_types.h"

namespace fake_screen {

// What the screen shows where it lost a window's pixels.
constexpr std::uint32_t LostPixel = 0xFF00FFu;

// Starts and stops listening to SDL's window events; Stop also forgets every window's pixels.
void Start();
void Stop();

// What the screen shows of the window's client area, as X8R8G8B8 rows; false when nothing was ever sent.
bool Read(HWND hwnd, std::vector<std::uint32_t>* pixels, int* width, int* height);

// While set, every update fails as a display's can, and the screen keeps what it showed.
void RefuseUpdates(bool refuse);

// Raises a window event for the window as the display does, the screen losing its pixels if it is one
// that does; true when SDL took the event.
bool RaiseWindowEvent(HWND hwnd, Uint8 event);

}  // namespace fake_screen
