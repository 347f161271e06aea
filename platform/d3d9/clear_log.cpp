#include "platform/d3d9/clear_log.h"

#include <algorithm>
#include <cwchar>

namespace d3d9_layer {

namespace {

// The log starts small and grows, up to this, each time a frame overflowed it: past about a quarter of
// the buffer, writing every pixel in order costs no more than writing the logged ones at random.
constexpr std::size_t FirstLogCapacity = 16384;
constexpr std::size_t LargestLogCapacity = std::size_t{1} << 20;

}  // namespace

// wchar_t is 32 bits wide here, and the C library's wide fill as fast as its byte fill.
void FillPixels(std::uint32_t* pixels, std::size_t count, std::uint32_t color) {
  static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
  std::wmemset(reinterpret_cast<wchar_t*>(pixels), static_cast<wchar_t>(color), count);
}

ClearLog::ClearLog(std::uint32_t width, std::uint32_t height, std::uint32_t color)
    : size_(std::size_t{width} * height),
      color_(color),
      entries_(FirstLogCapacity),
      log_{entries_.data(), 0, entries_.size(), false} {}

void ClearLog::ClearAll(std::uint32_t* pixels, std::uint32_t color, ChangedTiles* changed) {
  if (known_ && !log_.overflowed && color == color_) {
    const std::uint32_t* const first = entries_.data();
    const std::uint32_t* const last = first + log_.count;
    ForEachLoggedPixel(first, last, [pixels, color](std::uint32_t lit) { pixels[lit] = color; });
    changed->MarkLogged(first, last);
  } else {
    FillPixels(pixels, size_, color);
    changed->MarkAll();
    if (log_.overflowed && entries_.size() < LargestLogCapacity) {
      entries_.assign(std::min(entries_.size() * 4, LargestLogCapacity), 0);
      log_.entries = entries_.data();
      log_.capacity = entries_.size();
    }
  }
  known_ = true;
  color_ = color;
  changed->LogRestarted();
  log_.count = 0;
  log_.overflowed = false;
}

void ClearLog::Filled(long left, long top, long right, long bottom, std::uint32_t color, ChangedTiles* changed) {
  if (left >= right || top >= bottom) return;
  // Still that colour but for logged pixels: a logged pixel in the rectangle is written back in vain.
  if (known_ && color == color_) {
    changed->MarkRect(left, top, right, bottom);
    return;
  }
  Forget(changed);
}

// Lines are not logged while the colour is not known: any pixel may change.
void ClearLog::Forget(ChangedTiles* changed) {
  known_ = false;
  changed->MarkAll();
}

}  // namespace d3d9_layer
