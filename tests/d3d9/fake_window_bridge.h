// A window bridge without a display, for the device's unit tests: windows are client sizes, and every
// picture presented is recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win_types.h"

namespace fake_bridge {

struct Presentation {
  HWND window;
  const std::uint32_t* pixels;  // where the pixels were handed over, to tell that no copy was made
  int width;
  int height;
  std::size_t pitch;
  bool waitForRetrace;
  std::vector<std::uint32_t> picture;  // the pixels as they were when presented, row by row
  // What the device said had changed: against its frame `basedOn` (0: all of it), inside `changed`, its
  // tiles as a window's host makes rectangles of them when it shows the frame before.
  std::uint64_t source;
  std::uint64_t serial;
  std::uint64_t basedOn;
  std::vector<RECT> changed;
};

HWND OpenWindow(int clientWidth, int clientHeight);
void CloseWindow(HWND window);
void ResizeWindow(HWND window, int clientWidth, int clientHeight);
// While set, the display refuses every picture.
void RefusePictures(bool refuse);
// While set, the display can never show a picture, as one whose format nothing here can write.
void NeverShowPictures(bool never);
// How many rectangles the window takes at most before it takes a frame whole (128 unless set).
void SetRectangleBudget(std::size_t most);
const std::vector<Presentation>& Presentations();
// Closes every window and forgets every presentation.
void Reset();

}  // namespace fake_bridge
