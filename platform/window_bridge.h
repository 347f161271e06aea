// How our Direct3D 9 layer reaches the windows of our USER32 layer, without either naming SDL to the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace window_bridge {

// The client size of a live window; false (and nothing written) when hwnd is not one.
bool ClientSize(HWND hwnd, int* width, int* height);

// What a picture changed: the frame numbered `serial` by `source` differs from that source's frame
// `basedOn` inside `rects` only (`count` of them, within the picture). basedOn 0: no frame to go by, all
// of it may have changed.
struct FrameChanges {
  const void* source = nullptr;
  std::uint64_t serial = 0;
  std::uint64_t basedOn = 0;
  const RECT* rects = nullptr;
  std::size_t count = 0;
};

// Shows 32-bit X8R8G8B8 pixels (rows `pitch` bytes apart) stretched over the window's current client
// area with point sampling, waiting for the display's retrace first when waitForRetrace is set and the
// display offers one. When the window shows the frame `changes` is based on, only the changed
// rectangles need to be taken again; otherwise, all of it. False when hwnd is not a live window or the
// display refused the picture.
bool PresentPixels(HWND hwnd, const std::uint32_t* pixels, int width, int height, std::size_t pitch,
                   bool waitForRetrace, const FrameChanges& changes = {});

// Whether frames can ever be shown in the window: false, with the cause, where the display cannot take
// them at all (a format or a way of showing that it lacks), as opposed to a frame that fails once.
bool CanShowFrames(HWND hwnd, std::string* cause);

// How many windows are alive (created and not yet destroyed), for the layer's testing interface.
int LiveWindows();

}  // namespace window_bridge
