// The rasteriser's walk along long lines, against each strip's pixel worked out on its own.
//
// Wherever a line reaches the centre line of a column (a row, for a y-major line), it lights that strip's
// pixel and no other: b = ⌈b(i) − ½⌉, with b(i) the line's minor coordinate there, here one exact
// division per strip. The walk gets there by stepping from strip to strip, so a step taken wrongly once
// shows as every pixel after it being off. The lines are long, at every kind of slope, and reach far
// beyond the target, where the walk's arithmetic is widest. Each pixel lit is logged, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/d3d9/line_raster.h"

namespace {

using d3d9_layer::LitLog;
using d3d9_layer::PixelTarget;
using d3d9_layer::RasterizeLine;
using d3d9_layer::SubpixelPoint;
using d3d9_layer::SubpixelScale;

constexpr int BufferWidth = 1600;
constexpr int BufferHeight = 1200;
constexpr std::uint32_t Lit = 0xFFFFFF00u;

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if (a % b != 0 && a > 0) ++q;
  return q;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

struct Line {
  SubpixelPoint start;
  SubpixelPoint end;
};

// What the test found wrong with one line, or nothing.
std::string Check(const Line& line, const PixelTarget& target, const std::vector<std::uint32_t>& pixels,
                  const LitLog& log) {
  const std::int64_t dx = line.end.x - line.start.x;
  const std::int64_t dy = line.end.y - line.start.y;
  const bool yMajor = (dy < 0 ? -dy : dy) > (dx < 0 ? -dx : dx);
  const auto major = [yMajor](SubpixelPoint p) { return yMajor ? p.y : p.x; };
  const auto minor = [yMajor](SubpixelPoint p) { return yMajor ? p.x : p.y; };
  const bool fromStart = major(line.start) <= major(line.end);
  const SubpixelPoint low = fromStart ? line.start : line.end;
  const SubpixelPoint high = fromStart ? line.end : line.start;
  const std::int64_t da = major(high) - major(low);
  const std::int64_t db = minor(high) - minor(low);
  const std::int64_t majorLow = yMajor ? target.top : target.left;
  const std::int64_t majorHigh = yMajor ? target.bottom : target.right;
  const std::int64_t minorLow = yMajor ? target.left : target.top;
  const std::int64_t minorHigh = yMajor ? target.right : target.bottom;
  const std::int64_t first = std::max(CeilDiv(major(low), SubpixelScale), majorLow);
  const std::int64_t last = std::min(FloorDiv(major(high), SubpixelScale), majorHigh - 1);
  std::vector<std::uint32_t> expectedLog;
  for (std::int64_t strip = first; strip <= last; ++strip) {
    // b(i) − ½ = (b0·da + (i·One − a0)·db − ½·One·da) / (One·da), in subpixels over pixels.
    const std::int64_t numerator =
        minor(low) * da + (strip * SubpixelScale - major(low)) * db - SubpixelScale / 2 * da;
    const std::int64_t expected = CeilDiv(numerator, SubpixelScale * da);
    if (expected >= minorLow && expected < minorHigh) {
      const std::int64_t x = yMajor ? expected : strip;
      const std::int64_t y = yMajor ? strip : expected;
      if (pixels[static_cast<std::size_t>(y * BufferWidth + x)] != Lit) {
        return "strip " + std::to_string(strip) + ": its pixel " + std::to_string(expected) + " is not lit";
      }
    }
    if (expected >= minorLow && expected < minorHigh) {
      const auto x = static_cast<std::uint32_t>(yMajor ? expected : strip);
      const auto y = static_cast<std::uint32_t>(yMajor ? strip : expected);
      expectedLog.push_back(d3d9_layer::LitEntry(x, y));
    }
  }
  // Every pixel written is logged: the strips reached, in the walk's order, between at most one strip at
  // each end that the line may light without reaching its centre line.
  const std::vector<std::uint32_t> logged(log.entries, log.entries + log.count);
  const bool inOrder = [&] {
    for (std::size_t skipped = 0; skipped <= 1; ++skipped) {
      if (logged.size() >= expectedLog.size() + skipped &&
          std::equal(expectedLog.begin(), expectedLog.end(), logged.begin() + static_cast<std::ptrdiff_t>(skipped))) {
        return logged.size() <= expectedLog.size() + skipped + 1;
      }
    }
    return false;
  }();
  if (!inOrder) return "the log does not hold the line's pixels in order";
  return "";
}

Line Along(std::int64_t x, std::int64_t y, std::int64_t dx, std::int64_t dy) {
  return Line{{x, y}, {x + dx, y + dy}};
}

TEST(LineWalk, EveryStripReachedLightsItsOwnPixel) {
  constexpr std::int64_t One = SubpixelScale;
  constexpr std::int64_t Far = std::int64_t{1} << 29;  // as far as a line's end may lie
  std::vector<Line> lines = {
      Along(5 * One + 3, 7 * One + 200, 1500 * One, 0),               // level
      Along(9 * One + 77, 3 * One + 1, 0, 1100 * One + 5),            // upright
      Along(4 * One, 4 * One, 1100 * One, 1100 * One),                // slope 1, down
      Along(4 * One + 128, 1150 * One + 128, 1100 * One, -1100 * One),  // slope 1 up, on the ties
      Along(4 * One + 1, 600 * One + 9, 1580 * One, 1580 * One - 1),  // just short of slope 1
      // Halfway between two pixels at every other strip (every third, every fifth): the tie goes up, or left.
      Along(4 * One, 4 * One + One / 2, 1500 * One, 750 * One),
      Along(10 * One + One / 2, 1190 * One, -300 * One, -900 * One),
      Along(1590 * One, 900 * One + One / 2, -1500 * One, -300 * One),
      Along(4 * One, 800 * One + One / 2, 1500 * One, -750 * One),
      Along(700 * One + One / 2, 1190 * One, 300 * One, -900 * One),
      Along(1590 * One, 20 * One + 77, -1580 * One, 3),               // a shade off level, leftwards
      Along(800 * One + 31, 1190 * One, 7, -1180 * One),              // a shade off upright, upwards
      Line{{-Far, -Far / 3}, {Far, Far / 3 + 12345}},                 // from far off the target, shallow
      Line{{Far / 5 + 999, Far}, {-Far / 5, -Far}},                   // and steep
      Line{{-Far, Far - 1}, {Far, -Far + 7}},                         // and near slope 1, far beyond it
  };
  // Random lines across the buffer, and every fourth from far off through a point of it.
  std::mt19937_64 random(20261219);
  std::uniform_int_distribution<std::int64_t> across(-20 * One, (BufferWidth + 20) * One);
  std::uniform_int_distribution<std::int64_t> down(-20 * One, (BufferHeight + 20) * One);
  std::uniform_int_distribution<std::int64_t> far(-Far, Far);
  for (int count = 0; count < 400; ++count) {
    const SubpixelPoint on{across(random), down(random)};
    if (count % 4 == 0) {
      const SubpixelPoint away{far(random), far(random)};
      const SubpixelPoint beyond{2 * on.x - away.x, 2 * on.y - away.y};
      const bool fits = beyond.x >= -Far && beyond.x <= Far && beyond.y >= -Far && beyond.y <= Far;
      lines.push_back(Line{away, fits ? beyond : on});
    } else {
      lines.push_back(Line{on, {across(random), down(random)}});
    }
  }

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(BufferWidth) * BufferHeight);
  std::vector<std::uint32_t> entries(1 << 16);
  for (const PixelTarget& placed : {PixelTarget{nullptr, BufferWidth, 0, 0, BufferWidth, BufferHeight, 0, nullptr, nullptr},
                                    PixelTarget{nullptr, BufferWidth, 3, 5, BufferWidth - 17, BufferHeight - 2, 0, nullptr,
                                                nullptr}}) {
    for (std::size_t index = 0; index < lines.size(); ++index) {
      LitLog log{entries.data(), 0, entries.size(), false};
      PixelTarget target = placed;
      target.pixels = pixels.data();
      target.log = &log;
      RasterizeLine(target, lines[index].start, lines[index].end, true, {Lit, Lit, false});
      const std::string fault = Check(lines[index], target, pixels, log);
      EXPECT_EQ(fault, "") << "line " << index << " from (" << lines[index].start.x << ", " << lines[index].start.y
                           << ") to (" << lines[index].end.x << ", " << lines[index].end.y << ") on a target from ("
                           << placed.left << ", " << placed.top << ")";
      for (std::size_t at = 0; at < log.count; ++at) {
        pixels[(entries[at] >> 16) * std::size_t{BufferWidth} + (entries[at] & 0xFFFFu)] = 0;
      }
    }
  }
}

}  // namespace
