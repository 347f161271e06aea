// What a window's picture shows, as the window's host alone knows it, and how the next frame goes in: only
// what changed when the picture holds the frame before and the screen shows the picture, else all of it.
// Both hosts keep one of these for their window; neither the device nor anything else decides it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hosts/common/changed_rects.h"
#include "platform/hosts/common/point_stretch.h"
#include "platform/pixel_view.h"
#include "platform/window_bridge.h"

namespace shown_frame {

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

  // Writes the frame into `target` (the whole picture), each pixel through `convert`: only its changed
  // tiles when it builds on the picture, as rectangles within the budget. `sent` is set to the parts of the
  // target that now differ, or `whole` when all of it went in.
  template <typename Convert>
  void Take(const window_bridge::Frame& frame, const TargetView& target, Convert convert,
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
  changed_rects::RectFinder finder_;
  std::vector<RECT> changes_;
};

template <typename Convert>
void ShownFrame::Take(const window_bridge::Frame& frame, const TargetView& target, Convert convert,
                      std::vector<point_stretch::Area>* sent, bool* whole) {
  sent->clear();
  const FrameView& pixels = frame.pixels;
  const std::size_t most = changed_rects::RectangleBudget(pixels.width, pixels.height, target.width, target.height);
  *whole = !BuildsOn(frame, target) || !finder_.Find(frame.changed, pixels.width, pixels.height, most, &changes_);
  if (*whole) {
    point_stretch::StretchInto(target, point_stretch::Area{0, 0, target.width, target.height}, pixels, convert);
    point_stretch::KeepShown(&copy_, pixels, target.width, target.height);
  } else {
    for (const RECT& changed : changes_) {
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
}

}  // namespace shown_frame
