// How our Direct3D 9 layer reaches the windows of our USER32 layer, without either naming SDL to the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace window_bridge {

// The client size of a live window; false (and nothing written) when hwnd is not one.
bool ClientSize(HWND hwnd, int* width, int* height);

// Shows 32-bit X8R8G8B8 pixels (rows `pitch` bytes apart) stretched over the window's current client
// area with point sampling, waiting for the display's retrace first when waitForRetrace is set and the
// display offers one. False when hwnd is not a live window or the display refused the picture.
bool PresentPixels(HWND hwnd, const std::uint32_t* pixels, int width, int height, std::size_t pitch,
                   bool waitForRetrace);

// Whether frames can ever be shown in the window: false, with the cause, where the display cannot take
// them at all (a format or a way of showing that it lacks), as opposed to a frame that fails once.
bool CanShowFrames(HWND hwnd, std::string* cause);

// How many windows are alive (created and not yet destroyed), for the layer's testing interface.
int LiveWindows();

}  // namespace window_bridge
