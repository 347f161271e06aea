#include "platform/d3d9/line_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#include "platform/d3d9/pixel_merge.h"

namespace d3d9_layer {

namespace {

constexpr std::int64_t One = SubpixelScale;
constexpr std::int64_t Half = SubpixelScale / 2;

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if (a % b != 0 && a > 0) ++q;
  return q;
}

// The whole pixels at or below, and at or above, a coordinate in subpixels: shifts, not divisions.
constexpr std::int64_t FloorPixel(std::int64_t a) { return a >> SubpixelBits; }
constexpr std::int64_t CeilPixel(std::int64_t a) { return -(-a >> SubpixelBits); }
static_assert(FloorPixel(-1) == -1 && FloorPixel(255) == 0 && CeilPixel(1) == 1 && CeilPixel(-255) == 0);

// Whether the offset (u, v) from a pixel centre lies in that pixel's test area.
// Every comparison is made, with no branch between them: which of them fails is as good as random.
bool InTestArea(std::int64_t u, std::int64_t v, bool yMajor) {
  const bool inside = (u + v <= Half) & (v - u <= Half) & (u - v < Half) & (-u - v < Half);
  return inside | (yMajor & (u == Half) & (v == 0));
}

// Whether a line meets the test area of the pixel centred at (x, y) in a strip whose centre line the line
// does not reach, `end` being its end in that strip (line_raster.h: end strips).
bool EndInTestArea(SubpixelPoint end, std::int64_t x, std::int64_t y, bool yMajor) {
  return InTestArea(end.x - x * One, end.y - y * One, yMajor);
}

// The pixel whose test area holds p, when there is one. Only the centre nearest p on each axis can hold
// it: an area reaches less than half a pixel from its centre, but for its bottom corner (straight below)
// and, for a y-major line, its right corner, so that a point halfway between two centres can only lie
// in the area of the one above or to the left.
bool PixelHolding(SubpixelPoint p, bool yMajor, std::int64_t* x, std::int64_t* y) {
  const std::int64_t cx = FloorPixel(p.x) + ((p.x & (One - 1)) > Half ? 1 : 0);
  const std::int64_t cy = FloorPixel(p.y) + ((p.y & (One - 1)) > Half ? 1 : 0);
  if (!InTestArea(p.x - cx * One, p.y - cy * One, yMajor)) return false;
  *x = cx;
  *y = cy;
  return true;
}

// ⌈2^64·x/d⌉ for 0 ≤ x < d, which fits in 64 bits.
std::uint64_t CeilingOfShiftedQuotient(std::uint64_t x, std::uint64_t d) {
  using Wide = unsigned __int128;
  return static_cast<std::uint64_t>((Wide{x} << 64 | (d - 1)) / d);
}

// One colour for every pixel of the line; `setBits` is or'd in once, here.
class SolidColor {
 public:
  SolidColor(std::uint32_t color, std::uint32_t setBits) : pixel_(color | setBits) {}
  std::uint32_t Current() const { return pixel_; }
  void Step() {}

 private:
  std::uint32_t pixel_;
};

// Colour channels in 16.16 fixed point, stepped once per pixel along the major axis.
class ColorRamp {
 public:
  ColorRamp(const LineColors& colors, std::uint32_t setBits, double startFraction, double fractionStep)
      : setBits_(setBits) {
    for (std::size_t channel = 0; channel < 4; ++channel) {
      const std::size_t shift = 24 - 8 * channel;
      const double from = static_cast<double>((colors.start >> shift) & 0xFFu);
      const double to = static_cast<double>((colors.end >> shift) & 0xFFu);
      value_[channel] = std::llround((from + (to - from) * startFraction) * 65536.0);
      step_[channel] = std::llround((to - from) * fractionStep * 65536.0);
    }
  }

  std::uint32_t Current() const {
    std::uint32_t color = setBits_;
    for (std::size_t channel = 0; channel < 4; ++channel) {
      const std::int64_t level = std::clamp<std::int64_t>((value_[channel] + 32768) >> 16, 0, 255);
      color |= static_cast<std::uint32_t>(level) << (24 - 8 * channel);
    }
    return color;
  }

  void Step() {
    for (std::size_t channel = 0; channel < 4; ++channel) value_[channel] += step_[channel];
  }

 private:
  std::uint32_t setBits_;
  std::array<std::int64_t, 4> value_ = {};
  std::array<std::int64_t, 4> step_ = {};
};

// The strips of a solid line written as they are (no merge), all inside the target: the carry walk
// (line_raster.h), which most pixels go through.
template <bool Logged>
void LightInside(std::uint32_t* pixels, std::uint32_t pixel, std::uint32_t* log, std::int64_t count,
                 const LitRun& run) {
  WalkRun(run, count, [=](std::int64_t strip, std::uint64_t offset) {
    pixels[offset] = pixel;
    if constexpr (Logged) log[strip] = static_cast<std::uint32_t>(offset);
  });
}

// A line set up for its walk along the major axis, from column (row) `from` to `to`.
struct Walk {
  const PixelTarget& target;
  SubpixelPoint low;   // the end with the lower major coordinate
  SubpixelPoint high;  // and the other
  bool yMajor;
  bool endExcluded;
  std::int64_t endX;
  std::int64_t endY;
  std::int64_t from;
  std::int64_t to;
  // The line reaches the centre lines of the strips from reachFrom to reachTo, and there it lies in the
  // test area of the strip's pixel: those strips are lit without a test. In a strip before reachFrom the
  // line lies beyond the centre line, from `low` on; in one after reachTo, short of it, up to `high`.
  std::int64_t reachFrom;
  std::int64_t reachTo;
  std::int64_t b;          // the minor coordinate at the current strip
  // The minor coordinate moves one way only, by minorStep, each time the error falls below zero; the
  // error stays in [0, denominator).
  std::int64_t minorStep;
  std::int64_t error;
  std::int64_t denominator;
  std::int64_t errorStep;  // >= 0

  template <typename Color>
  void Run(Color color) {
    if (yMajor) {
      Run<true>(color);
    } else {
      Run<false>(color);
    }
  }

  template <bool YMajor, typename Color>
  void Run(Color color) {
    // The log must hold the whole line, or it is given up: a pixel lit and not logged would outlive a clear.
    LitLog* log = target.log;
    if (log != nullptr && !log->overflowed && log->capacity - log->count < static_cast<std::size_t>(to - from + 1)) {
      log->overflowed = true;
    }
    if (log != nullptr && !log->overflowed) {
      Run<YMajor, true>(color, log);
    } else {
      Run<YMajor, false>(color, nullptr);
    }
  }

  // Only the strip at each end that the line may not reach needs the test (line_raster.h: end strips).
  template <bool YMajor, bool Logged, typename Color>
  void Run(Color color, LitLog* log) {
    const std::int64_t endStrip = YMajor ? endY : endX;
    const std::int64_t innerFrom = std::max(from, reachFrom + (endExcluded && endStrip == reachFrom ? 1 : 0));
    const std::int64_t innerTo = std::min(to, reachTo - (endExcluded && endStrip == reachTo ? 1 : 0));
    std::uint32_t* logged = Logged ? log->entries + log->count : nullptr;
    std::int64_t i = from;
    for (; i <= to && i < innerFrom; ++i) EndStrip<YMajor, Logged>(i, &color, &logged);
    if (i <= innerTo) {
      RunInner<YMajor, Logged>(i, innerTo, &color, &logged);
      i = innerTo + 1;
    }
    for (; i <= to; ++i) EndStrip<YMajor, Logged>(i, &color, &logged);
    if (Logged) log->count = static_cast<std::size_t>(logged - log->entries);
  }

  template <bool YMajor, bool Logged, typename Color>
  void EndStrip(std::int64_t i, Color* color, std::uint32_t** logged) {
    const std::int64_t x = YMajor ? b : i;
    const std::int64_t y = YMajor ? i : b;
    const bool crossed = (i >= reachFrom && i <= reachTo) || EndInTestArea(i < reachFrom ? low : high, x, y, YMajor);
    if (crossed && !(endExcluded && x == endX && y == endY)) Plot<YMajor, Logged>(i, color->Current(), logged);
    color->Step();
    StepMinor();
  }

  // The strips from i to last, all lit: the loop that most pixels go through. What it needs is held in
  // locals, so that the compiler need not read it again after every pixel it stores, and the pixel's
  // offset moves with it instead of being worked out afresh.
  template <bool YMajor, bool Logged, typename Color>
  void RunInner(std::int64_t i, std::int64_t last, Color* colorAt, std::uint32_t** logged) {
    std::uint32_t* const pixels = target.pixels;
    const PixelMerge* const merge = target.merge;
    const auto pitch = static_cast<std::int64_t>(target.pitch);
    const std::int64_t minorLow = YMajor ? target.left : target.top;
    const std::int64_t minorHigh = YMajor ? target.right : target.bottom;
    const std::int64_t majorStride = YMajor ? pitch : 1;
    const std::int64_t minorStride = (YMajor ? 1 : pitch) * minorStep;
    std::int64_t minor = b;
    std::int64_t err = error;
    // The pixel's offset, which is its log entry too.
    std::int64_t at = YMajor ? i * pitch + minor : minor * pitch + i;
    std::uint32_t* log = *logged;
    Color color = *colorAt;
    if constexpr (std::is_same_v<Color, SolidColor>) {
      // Inside the target at both ends of the run, it is inside all along (line_raster.h: bounds).
      const auto insideAtLast = [&] {
        const std::int64_t wrapsToLast =
            std::max<std::int64_t>(0, CeilDiv((last - i) * errorStep - err, denominator));
        const std::int64_t minorAtLast = minor + minorStep * wrapsToLast;
        return minor >= minorLow && minor < minorHigh && minorAtLast >= minorLow && minorAtLast < minorHigh;
      };
      if (merge == nullptr && insideAtLast()) {
        // A move up or to the left is added modulo 2^64.
        const auto majorMove = static_cast<std::uint64_t>(majorStride);
        const auto minorMove = static_cast<std::uint64_t>(minorStride);
        const auto d = static_cast<std::uint64_t>(denominator);
        const auto g = static_cast<std::uint64_t>(denominator - 1 - err);
        const auto step = static_cast<std::uint64_t>(errorStep);
        // A line of slope 1 moves at every strip, where F would be 2^64.
        const bool everyStrip = step == d;
        const LitRun run{static_cast<std::uint64_t>(at), CeilingOfShiftedQuotient(g, d),
                         everyStrip ? 0 : CeilingOfShiftedQuotient(step, d), majorMove + (everyStrip ? minorMove : 0),
                         minorMove};
        const std::int64_t count = last - i + 1;
        // A run longer than its record is logged as the record: fewer words than strips, so that the
        // log's room for the whole line still holds.
        if (Logged && count > static_cast<std::int64_t>(RunWords)) {
          LightInside<false>(pixels, color.Current(), nullptr, count, run);
          log = LogRun(log, run, count, RunCourse{YMajor, minorStep < 0, everyStrip});
        } else {
          LightInside<Logged>(pixels, color.Current(), log, count, run);
          if constexpr (Logged) log += count;
        }
        // The minor moves of the run are the fraction's carries, counted without a division.
        const std::uint64_t grown = g + static_cast<std::uint64_t>(count) * step;
        const auto moves = static_cast<std::uint64_t>(everyStrip ? count : CarriesIn(run, count));
        b = minor + minorStep * static_cast<std::int64_t>(moves);
        error = denominator - 1 - static_cast<std::int64_t>(grown - moves * d);
        if constexpr (Logged) *logged = log;
        return;
      }
    }
    // The error is the one quantity carried from pixel to pixel: both its next values are worked out
    // from it at once and one is chosen, so that a pixel waits on a comparison and a selection only.
    const std::int64_t wrapped = denominator - errorStep;
    for (; i <= last; ++i) {
      if (minor >= minorLow && minor < minorHigh) {
        WritePixel(merge, pixels + at, color.Current());
        if constexpr (Logged) *log++ = static_cast<std::uint32_t>(at);
      }
      color.Step();
      const bool steps = err < errorStep;  // the error would fall below zero: the minor axis moves on
      err = steps ? err + wrapped : err - errorStep;
      minor += steps ? minorStep : 0;
      at += majorStride + (steps ? minorStride : 0);
    }
    b = minor;
    error = err;
    *logged = log;
    *colorAt = color;
  }

  // A pixel the line lights outside the inner loop. The major axis was cut to the target already; the
  // minor one may leave it.
  template <bool YMajor, bool Logged>
  void Plot(std::int64_t i, std::uint32_t pixel, std::uint32_t** logged) const {
    const std::int64_t minorLow = YMajor ? target.left : target.top;
    const std::int64_t minorHigh = YMajor ? target.right : target.bottom;
    if (b < minorLow || b >= minorHigh) return;
    const auto x = static_cast<std::size_t>(YMajor ? b : i);
    const auto y = static_cast<std::size_t>(YMajor ? i : b);
    const std::size_t offset = y * target.pitch + x;
    WritePixel(target.merge, target.pixels + offset, pixel);
    if constexpr (Logged) *(*logged)++ = static_cast<std::uint32_t>(offset);
  }

  // Without a branch: which way the error goes is as good as random along a steep or shallow line.
  void StepMinor() {
    error -= errorStep;
    const std::int64_t below = error >> 63;  // all ones when the error fell below zero
    b += minorStep & below;
    error += denominator & below;
  }
};

}  // namespace

void RasterizeLine(const PixelTarget& target, SubpixelPoint start, SubpixelPoint end, bool lastPixel,
                                   const LineColors& colors) {
  if (target.left >= target.right || target.top >= target.bottom) return;
  const SubpixelPoint delta{end.x - start.x, end.y - start.y};
  const bool yMajor = std::abs(delta.y) > std::abs(delta.x);
  if (delta.x == 0 && delta.y == 0) {
    std::int64_t x = 0;
    std::int64_t y = 0;
    if (lastPixel && PixelHolding(start, false, &x, &y) && x >= target.left && x < target.right && y >= target.top &&
        y < target.bottom) {
      const std::size_t offset = static_cast<std::size_t>(y) * target.pitch + static_cast<std::size_t>(x);
      WritePixel(target.merge, target.pixels + offset, colors.start | target.setBits);
      LitLog* log = target.log;
      if (log != nullptr && !log->overflowed) {
        if (log->count < log->capacity) {
          log->entries[log->count++] = static_cast<std::uint32_t>(offset);
        } else {
          log->overflowed = true;
        }
      }
    }
    return;
  }

  std::int64_t endX = 0;
  std::int64_t endY = 0;
  const bool endExcluded = !lastPixel && PixelHolding(end, yMajor, &endX, &endY);

  // Walk the major axis a from the end with the smaller a; b is the minor axis.
  const auto major = [yMajor](SubpixelPoint p) { return yMajor ? p.y : p.x; };
  const auto minor = [yMajor](SubpixelPoint p) { return yMajor ? p.x : p.y; };
  const bool fromStart = major(start) <= major(end);
  const SubpixelPoint base = fromStart ? start : end;
  const SubpixelPoint other = fromStart ? end : start;
  const std::int64_t a0 = major(base);
  const std::int64_t b0 = minor(base);
  const std::int64_t da = major(other) - a0;  // > 0
  const std::int64_t db = minor(other) - b0;  // |db| <= da
  const std::int64_t aHigh = a0 + da;

  // Every column (row, for a y-major line) whose strip [i − ½, i + ½] touches the line.
  const std::int64_t first = CeilPixel(a0 - Half);
  const std::int64_t last = FloorPixel(aHigh + Half);
  const std::int64_t limitLow = yMajor ? target.top : target.left;
  const std::int64_t limitHigh = (yMajor ? target.bottom : target.right) - 1;
  const std::int64_t from = std::max(first, limitLow);
  const std::int64_t to = std::min(last, limitHigh);
  if (from > to) return;

  // Column i's pixel, b = ⌈b(i) − ½⌉ (line_raster.h: strips), kept as the quotient of n by `denominator`.
  const std::int64_t denominator = One * da;
  const std::int64_t n = b0 * da + (One * from - a0) * db - Half * da;
  const std::int64_t b = CeilDiv(n, denominator);
  // Its exact remainder b·denominator − n, in [0, denominator), shrinks by One·db a strip while b
  // rises; for a falling line the error counts the remainder from the other side, so that it shrinks too.
  const std::int64_t remainder = b * denominator - n;
  const bool rising = db >= 0;
  Walk walk{target,
            base,
            other,
            yMajor,
            endExcluded,
            endX,
            endY,
            from,
            to,
            CeilPixel(a0),
            FloorPixel(aHigh),
            b,
            rising ? 1 : -1,
            rising ? remainder : denominator - 1 - remainder,
            denominator,
            One * (rising ? db : -db)};

  // The colour runs from the start point to the end point along the major axis.
  if (!colors.interpolate || colors.start == colors.end) {
    walk.Run(SolidColor(colors.start, target.setBits));
    return;
  }
  const double span = static_cast<double>(major(end) - major(start));
  walk.Run(ColorRamp(colors, target.setBits, static_cast<double>(One * from - major(start)) / span,
                      static_cast<double>(One) / span));
}

}  // namespace d3d9_layer
