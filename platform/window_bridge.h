// How our Direct3D 9 layer reaches the windows of our USER32 layer, without either naming the host's
// display to the other. The device says what it drew; the window's host alone knows what its window shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/pixel_view.h"
#include "platform/win_types.h"

namespace window_bridge {

// The client size of a live window; false (and nothing written) when hwnd is not one.
bool ClientSize(HWND hwnd, int* width, int* height);

// What may differ in a frame from its source's frame before: a grid of square tiles laid over the frame
// from its top left, row by row, a byte a tile (1: some pixel in it may differ; 0: none does), or, with
// no tiles, everything. A read-only view of the source's own record, good while PresentFrame runs.
struct TileChanges {
  const std::uint8_t* tiles = nullptr;
  int side = 0;  // of a tile, in pixels; the last column and row of tiles may reach past the frame
  int tilesWide = 0;
  int tilesHigh = 0;

  bool Everything() const { return tiles == nullptr; }
};

// A frame for a window: X8R8G8B8 pixels, whose frame `serial` of the device `source` it is, and what
// changed since that device's frame before it.
struct Frame {
  FrameView pixels;
  // A number that no other device of the process has had, and the frame's among the device's, from 1.
  std::uint64_t source = 0;
  std::uint64_t serial = 0;
  // Against the source's frame serial - 1.
  TileChanges changed;
};

// Shows the frame stretched over the window's current client area with point sampling, waiting for the
// display's retrace first when waitForRetrace is set and the display offers one. The window's host takes
// only the changed tiles in when its window shows the frame before, and the whole frame otherwise. False
// when hwnd is not a live window, the frame is not one (its tiles not a grid over its pixels), or the
// display refused it.
bool PresentFrame(HWND hwnd, const Frame& frame, bool waitForRetrace);

// Whether frames can ever be shown in the window: false, with the cause, where the display cannot take
// them at all (a format or a way of showing that it lacks), as opposed to a frame that fails once.
bool CanShowFrames(HWND hwnd, std::string* cause);

// How many windows are alive (created and not yet destroyed), for the layer's testing interface.
int LiveWindows();

}  // namespace window_bridge
