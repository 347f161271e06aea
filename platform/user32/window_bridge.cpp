// The bridge's calls, checked once here for every host: the host shows what passes.

#include "platform/window_bridge.h"

#include <limits>

#include "platform/user32/window_host.h"
#include "platform/user32/window_table.h"

namespace window_bridge {

namespace {

// A frame wider or taller than this is a mistake, not a picture.
constexpr int LargestSide = 16384;

bool IsFrame(const FrameView& pixels) {
  return pixels.pixels != nullptr && pixels.width > 0 && pixels.height > 0 && pixels.width <= LargestSide &&
         pixels.height <= LargestSide && pixels.pitch >= static_cast<std::size_t>(pixels.width) * 4 &&
         pixels.pitch % 4 == 0 && pixels.pitch <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

// Just enough tiles of their side to cover the frame, as many as it takes and no more.
bool AreTilesOf(const TileChanges& changed, const FrameView& pixels) {
  if (changed.Everything()) return true;
  if (changed.side <= 0 || changed.side > LargestSide) return false;
  const int wide = (pixels.width + changed.side - 1) / changed.side;
  const int high = (pixels.height + changed.side - 1) / changed.side;
  return changed.tilesWide == wide && changed.tilesHigh == high;
}

}  // namespace

bool ClientSize(HWND hwnd, int* width, int* height) {
  const window_host::CommonRecord* window = window_host::LookUp(hwnd);
  if (window == nullptr || width == nullptr || height == nullptr) return false;
  const RECT client = window->ClientRect();
  *width = client.right;
  *height = client.bottom;
  return true;
}

bool PresentFrame(HWND hwnd, const Frame& frame, bool waitForRetrace) {
  if (window_host::LookUp(hwnd) == nullptr || !IsFrame(frame.pixels) || !AreTilesOf(frame.changed, frame.pixels)) {
    return false;
  }
  return window_host::ShowFrame(hwnd, frame, waitForRetrace);
}

bool CanShowFrames(HWND hwnd, std::string* cause) {
  std::string ignored;
  if (window_host::LookUp(hwnd) == nullptr) {
    (cause != nullptr ? *cause : ignored) = "the window is gone";
    return false;
  }
  return window_host::CanShowFrames(hwnd, cause != nullptr ? cause : &ignored);
}

int LiveWindows() { return window_host::LiveWindowCount(); }

}  // namespace window_bridge
