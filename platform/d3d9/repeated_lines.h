// The lines of one draw, kept so that a line given again is not drawn again.
//
// While every pixel that a draw has written is of one colour, written as it is (no blending, no write
// mask), a line that repeats one of the draw's own lines changes nothing: the pixels of the first still
// hold that colour, and they were logged when it was drawn. A line of another colour, a shaded line or a
// merge ends the shortcut for the rest of the draw. The program's cone goes twice round its rim, and
// about half of its lines land on the same subpixels the second time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/d3d9/line_raster.h"

namespace d3d9_layer {

class RepeatedLines {
 public:
  // Forgets the last draw's lines; `writesAsItIs`: the new draw's pixels take a line's colour as it is.
  void Begin(bool writesAsItIs) {
    filled_ = {};
    oneColour_ = writesAsItIs;
    drawn_ = false;
  }

  // Whether the line, given to the rasteriser as these, repeats one drawn before in this draw and would
  // change nothing; when not, it is kept as drawn. A line whose slot another took since is drawn again.
  bool Repeats(SubpixelPoint start, SubpixelPoint end, bool lastPixel, const LineColors& colors) {
    if (!oneColour_) return false;
    if (!OfOneColor(colors) || (drawn_ && colors.start != colour_)) {
      oneColour_ = false;
      return false;
    }
    colour_ = colors.start;
    drawn_ = true;
    const Line line{start.x, start.y, end.x, end.y, lastPixel};
    const std::size_t slot = SlotOf(line);
    std::uint64_t& filled = filled_[slot / 64];
    const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
    if ((filled & bit) != 0 && lines_[slot] == line) return true;
    lines_[slot] = line;
    filled |= bit;
    return false;
  }

 private:
  static constexpr int SlotBits = 8;
  static constexpr std::size_t Slots = std::size_t{1} << SlotBits;

  struct Line {
    std::int64_t startX;
    std::int64_t startY;
    std::int64_t endX;
    std::int64_t endY;
    bool lastPixel;
    bool operator==(const Line&) const = default;
  };

  // The top bits of a multiplicative hash of the four coordinates.
  static std::size_t SlotOf(const Line& line) {
    const auto mix = [](std::int64_t value, std::uint64_t factor) {
      return static_cast<std::uint64_t>(value) * factor;
    };
    const std::uint64_t hash = mix(line.startX, 0x9E3779B97F4A7C15u) ^ mix(line.startY, 0xC2B2AE3D27D4EB4Fu) ^
                               mix(line.endX, 0x165667B19E3779F9u) ^ mix(line.endY, 0xD6E8FEB86659FD93u);
    return static_cast<std::size_t>(hash >> (64 - SlotBits));
  }

  std::array<Line, Slots> lines_;
  std::array<std::uint64_t, Slots / 64> filled_ = {};  // a bit for each slot that holds a line of this draw
  std::uint32_t colour_ = 0;
  bool oneColour_ = false;
  bool drawn_ = false;
};

}  // namespace d3d9_layer
