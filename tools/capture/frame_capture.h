// Frames drawn by the program's own renderer on a hidden window and read back instead of presented.
#pragma once

#include <cstdint>
#include <string>

#include "tools/readback/frame_readback.h"

// Creates a hidden frameless window whose client area is width x height (on no window system where that is
// a choice), the device on it (whose back buffer takes that size) and the projection that WM_SIZE would set
// for it. False, with a one-line reason, when the window or the device cannot be made or the back buffer
// came out another size.
bool OpenCapture(int width, int height, std::string* error);

// Draws frame `frame` as the program draws it after advancing the spin clock that many times from 0, and
// reads it back. Any frame costs the same: the clock is set, not stepped.
bool CaptureFrame(std::int64_t frame, FramePixels* pixels, std::string* error);

// Releases the figure buffers, the device and the window.
void CloseCapture();
