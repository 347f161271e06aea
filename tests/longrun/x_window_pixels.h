// What the X server holds of a window's client area, for the tests of what a window shows. Kept apart,
// since Xlib's macros (None, Bool, Status, ...) clash with GoogleTest and with the platform's names.
#pragma once

#include <cstdint>
#include <vector>

// The pixels of the SDL window with that id as X8R8G8B8 rows with the top byte cleared, when SDL draws it
// on an X server; false when it does not (another video driver) or the server cannot read it.
bool ReadXWindowPixels(std::uint32_t sdlWindowId, std::vector<std::uint32_t>* rgb, int* width, int* height);
