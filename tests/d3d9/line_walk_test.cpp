// The rasteriser's walk along long lines, against each strip's pixel worked out on its own.
//
// Wherever a line reaches the centre line of a column (a row, for a y-major line), it lights that strip's
// pixel and no other: b = ⌈b(i) − ½⌉, with b(i) the line's minor coordinate there, here one exact
// division per strip. The walk gets there by stepping from strip to strip, so a step taken wrongly once
// shows as every pixel after it being off. The lines are long, at every kind of slope, and reach far
// beyond the target, where the walk's arithmetic is widest. Each pixel lit is logged, in order.
//
// In a strip at either end whose centre line the line does not reach, the strip's pixel is lit where the
// line meets its test area at all: here short lines, against that meeting worked out exactly from the
// ranges of the line's parameter that each side of the area leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/d3d9/line_raster.h"

namespace {

using d3d9_layer::ForEachLoggedPixel;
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
      const std::int64_t x = yMajor ? expected : strip;
      const std::int64_t y = yMajor ? strip : expected;
      expectedLog.push_back(static_cast<std::uint32_t>(y * BufferWidth + x));
    }
  }
  // Every pixel written is logged: the strips reached, in the walk's order, between at most one strip at
  // each end that the line may light without reaching its centre line.
  std::vector<std::uint32_t> logged;
  ForEachLoggedPixel(log.entries, log.entries + log.count, [&](std::uint32_t pixel) { logged.push_back(pixel); });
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
      ForEachLoggedPixel(log.entries, log.entries + log.count, [&](std::uint32_t pixel) { pixels[pixel] = 0; });
    }
  }
}

// Whether low + t·(high − low), for some t in [0, 1], lies in the test area of the pixel centred at
// (cx, cy): inside |u| + |v| < ½, or on the two lower sides, or the bottom corner, or for a y-major line
// the right corner. Each side leaves an interval of t, bounded by a fraction; they must overlap.
bool MeetsTestArea(SubpixelPoint low, SubpixelPoint high, std::int64_t cx, std::int64_t cy, bool yMajor) {
  constexpr std::int64_t Half = SubpixelScale / 2;
  const std::int64_t u = low.x - cx;
  const std::int64_t v = low.y - cy;
  const std::int64_t du = high.x - low.x;
  const std::int64_t dv = high.y - low.y;
  struct Fraction {
    std::int64_t num;
    std::int64_t den;  // > 0
    bool open;
  };
  const auto below = [](const Fraction& a, const Fraction& b) { return a.num * b.den < b.num * a.den; };
  const auto same = [](const Fraction& a, const Fraction& b) { return a.num * b.den == b.num * a.den; };
  Fraction from{0, 1, false};
  Fraction to{1, 1, false};
  struct Side {
    std::int64_t at;
    std::int64_t change;
    bool open;
  };
  bool meets = true;
  for (const Side& side : {Side{u + v, du + dv, false}, Side{v - u, dv - du, false}, Side{u - v, du - dv, true},
                           Side{-u - v, -du - dv, true}}) {
    // at + change·t must stay below ½ (or reach it, on a side the area owns).
    const std::int64_t room = Half - side.at;
    if (side.change == 0) {
      if (room < 0 || (room == 0 && side.open)) meets = false;
    } else if (side.change > 0) {
      const Fraction bound{room, side.change, side.open};
      if (below(bound, to)) to = bound;
      else if (same(bound, to)) to.open = to.open || bound.open;
    } else {
      const Fraction bound{-room, -side.change, side.open};
      if (below(from, bound)) from = bound;
      else if (same(bound, from)) from.open = from.open || bound.open;
    }
  }
  if (meets && (below(from, to) || (same(from, to) && !from.open && !to.open))) return true;
  if (!yMajor) return false;
  // The right corner: on the line where (cx + ½ − low.x, cy − low.y) is t·(du, dv) for t in [0, 1].
  const std::int64_t px = cx + Half - low.x;
  const std::int64_t py = cy - low.y;
  if (px * dv != py * du) return false;
  const std::int64_t along = px * du + py * dv;
  return along >= 0 && along <= du * du + dv * dv;
}

TEST(LineWalk, AnEndStripNotReachedLightsItsPixelWhereTheLineMeetsItsArea) {
  constexpr std::int64_t One = SubpixelScale;
  constexpr int Side = 24;
  std::mt19937_64 random(19122026);
  std::uniform_int_distribution<std::int64_t> anywhere(4 * One, (Side - 4) * One);
  std::uniform_int_distribution<std::int64_t> near(-3 * One, 3 * One);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Side) * Side);
  std::vector<std::uint32_t> entries(4 * Side);
  int unreached = 0;
  int metThere = 0;
  for (int count = 0; count < 20000; ++count) {
    SubpixelPoint start{anywhere(random), anywhere(random)};
    SubpixelPoint end{start.x + near(random), start.y + near(random)};
    // A third of the ends on the half pixels, where the area's sides and corners are met exactly.
    if (count % 3 == 0) {
      start = {start.x / (One / 2) * (One / 2), start.y / (One / 2) * (One / 2)};
      end = {end.x / (One / 2) * (One / 2), end.y / (One / 2) * (One / 2)};
    }
    if (start.x == end.x && start.y == end.y) continue;
    std::fill(pixels.begin(), pixels.end(), 0u);
    LitLog log{entries.data(), 0, entries.size(), false};
    const PixelTarget target{pixels.data(), Side, 0, 0, Side, Side, 0, nullptr, &log};
    RasterizeLine(target, start, end, true, {Lit, Lit, false});

    const std::int64_t dx = end.x - start.x;
    const std::int64_t dy = end.y - start.y;
    const bool yMajor = (dy < 0 ? -dy : dy) > (dx < 0 ? -dx : dx);
    const auto major = [yMajor](SubpixelPoint p) { return yMajor ? p.y : p.x; };
    const auto minor = [yMajor](SubpixelPoint p) { return yMajor ? p.x : p.y; };
    const bool fromStart = major(start) <= major(end);
    const SubpixelPoint low = fromStart ? start : end;
    const SubpixelPoint high = fromStart ? end : start;
    const std::int64_t da = major(high) - major(low);
    const std::int64_t db = minor(high) - minor(low);
    std::vector<std::uint32_t> expected(pixels.size(), 0u);
    // Every strip whose half-pixel band the line enters.
    for (std::int64_t strip = CeilDiv(major(low) - One / 2, One); strip * One - One / 2 <= major(high); ++strip) {
      const std::int64_t numerator = minor(low) * da + (strip * One - major(low)) * db - One / 2 * da;
      const std::int64_t pixel = CeilDiv(numerator, One * da);
      const std::int64_t x = yMajor ? pixel : strip;
      const std::int64_t y = yMajor ? strip : pixel;
      const bool reached = strip * One >= major(low) && strip * One <= major(high);
      bool lit = reached;
      if (!reached) {
        ++unreached;
        lit = MeetsTestArea(low, high, x * One, y * One, yMajor);
        metThere += lit ? 1 : 0;
      }
      if (lit) expected[static_cast<std::size_t>(y * Side + x)] = Lit;
    }
    ASSERT_EQ(pixels, expected) << "the line from (" << start.x << ", " << start.y << ") to (" << end.x << ", "
                                << end.y << ")";
  }
  // Both answers came up often, or the lines tried too little.
  EXPECT_GT(metThere, 1000);
  EXPECT_GT(unreached - metThere, 1000);
}

}  // namespace
