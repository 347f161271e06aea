#include "platform/hosts/common/shown_frame.h"

namespace shown_frame {

void ShownFrame::Forget() {
  holds_ = false;
  screenShows_ = false;
  copy_.Forget();
}

// The picture holds this source's frame before this one, at the same sizes, and the screen shows it.
bool ShownFrame::BuildsOn(const window_bridge::Frame& frame, const TargetView& target) const {
  return holds_ && screenShows_ && frame.source != 0 && frame.source == source_ && frame.serial == serial_ + 1 &&
         frame.pixels.width == frameWidth_ && frame.pixels.height == frameHeight_ && target.width == targetWidth_ &&
         target.height == targetHeight_;
}

}  // namespace shown_frame
