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
};

HWND OpenWindow(int clientWidth, int clientHeight);
void CloseWindow(HWND window);
void ResizeWindow(HWND window, int clientWidth, int clientHeight);
// While set, the display refuses every picture.
void RefusePictures(bool refuse);
// While set, the display can never show a picture, as one whose format nothing here can write.
void NeverShowPictures(bool never);
const std::vector<Presentation>& Presentations();
// Closes every window and forgets every presentation.
void Reset();

}  // namespace fake_bridge
