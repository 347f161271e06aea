// The window layer's testing interface: what a window shows, and the SDL window behind a handle so that a
// test can play the window manager's part. Tests use it; the program never does.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win_types.h"

namespace user32_testing {

// Draws the window's client area as the next presentation would (the last frame stretched over it, or the
// class background before the first frame and after a resize) and reads it back as X8R8G8B8 rows from the
// window's surface; false when hwnd is not a live, visible and not minimised window or the display cannot
// read back.
bool ReadClientPixels(HWND hwnd, std::vector<std::uint32_t>* pixels, int* width, int* height);

// SDL's id of the window behind hwnd (0 when hwnd is not a live window).
std::uint32_t SdlWindowId(HWND hwnd);

}  // namespace user32_testing
