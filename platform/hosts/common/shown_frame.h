// What a window's picture shows, as the window's host alone knows it, and how the next frame goes in: only
// what changed when the picture holds the frame before and the screen shows the picture, else all of it.
// Both hosts keep one of these for their window; neither the device nor anything else decides it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel_view.h"
#include "platform/hosts/common/point_stretch.h"
#include "platform/window_bridge.h"

namespace shown_frame {

// How many rectangles of changes are worth more than taking their box: each costs the display a request,
// about as dear as a thousand pixels more in one (an X server, measured: 2.4 µs a rectangle, 2 ns a
// pixel). Enlarged more than twice, a frame pixel is many on the screen and pixels are dear.
std::size_t RectangleBudget(int frameWidth, int frameHeight, int targetWidth, int targetHeight);

class ShownFrame {
 public:
  // The picture was remade or blanked (a new size, a lost surface or context): nothing to build on.
  void Forget();
  // The picture stands, but the screen may not show it any more (uncovered, shown again, restored).
  void NextWhole() { screenShows_ = false; }
  // Whether the picture holds the last frame, at this size.
  bool Holds(int targetWidth, int targetHeight) const {
    return holds_ && targetWidth_ == targetWidth && targetHeight_ == targetHeight;
  }

  // Writes the frame into `target` (the whole picture), each pixel through `convert`. `sent` is set to the
  // parts of the target that now differ, or `whole` when all of it went in. False when the frame's list
  // of changes is not within the frame; the picture then holds nothing to build on.
  template <typename Convert>
  bool Take(const window_bridge::Frame& frame, const TargetView& target, Convert convert,
            std::vector<point_stretch::Area>* sent, bool* whole);

  // Whether the screen took the picture; when not, the next frame goes in whole.
  void Shown(bool shown) {
    if (shown) {
      screenShows_ = true;
    } else {
      NextWhole();
    }
  }

 private:
  bool BuildsOn(const window_bridge::Frame& frame, const TargetView& target) const;

  bool holds_ = false;
  bool screenShows_ = false;
  std::uint64_t source_ = 0;
  std::uint64_t serial_ = 0;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  point_stretch::ShownSource copy_;  // the frame itself, while changes go in block by block
  std::vector<RECT> changes_;
};

template <typename Convert>
bool ShownFrame::Take(const window_bridge::Frame& frame, const TargetView& target, Convert convert,
                      std::vector<point_stretch::Area>* sent, bool* whole) {
  sent->clear();
  const FrameView& pixels = frame.pixels;
  const std::size_t most = RectangleBudget(pixels.width, pixels.height, target.width, target.height);
  *whole = !BuildsOn(frame, target) || !frame.changes || !frame.changes(most, &changes_);
  if (*whole) {
    point_stretch::StretchInto(target, point_stretch::Area{0, 0, target.width, target.height}, pixels, convert);
    point_stretch::KeepShown(&copy_, pixels, target.width, target.height);
  } else {
    for (const RECT& changed : changes_) {
      if (changed.left < 0 || changed.top < 0 || changed.left >= changed.right || changed.top >= changed.bottom ||
          changed.right > pixels.width || changed.bottom > pixels.height) {
        Forget();
        return false;
      }
      const point_stretch::Area area = point_stretch::TargetOf(changed, pixels.width, pixels.height, target.width, target.height);
      if (area.width <= 0 || area.height <= 0) continue;
      const RECT written = point_stretch::StretchChanged(target, changed, area, pixels, &copy_, convert);
      const point_stretch::Area differs =
          point_stretch::TargetOf(written, pixels.width, pixels.height, target.width, target.height);
      if (differs.width > 0 && differs.height > 0) sent->push_back(differs);
    }
  }
  holds_ = true;
  source_ = frame.source;
  serial_ = frame.serial;
  frameWidth_ = pixels.width;
  frameHeight_ = pixels.height;
  targetWidth_ = target.width;
  targetHeight_ = target.height;
  return true;
}

}  // namespace shown_frame
