// Non-antialiased lines into 32-bit pixels, by the rule that Direct3D 9 documents for them.
//
// Direct3D 9 draws non-antialiased lines exactly as GDI draws its cosmetic lines: by the grid
// intersection quantization (GIQ) diamond convention, first pixel inclusive, last pixel exclusive
// (D3DRS_LASTPIXEL, TRUE by default, adds the last pixel back). We implement that convention in the
// precise form the Direct3D documentation gives for aliased lines:
//
//   * Each pixel owns a diamond test area about its centre, |x − i| + |y − j| < ½, pixel centres at
//     integer coordinates. The area also owns its lower-left and lower-right edges and its bottom
//     corner (y grows downwards), but not its upper edges nor its top, left and right corners. For a
//     y-major line (|Δy| > |Δx|) the area owns its right corner as well. A line of slope ±1 is x-major.
//   * A line lights a pixel when, travelling from its start to its end, it leaves the pixel's test
//     area: it meets the area and does not end inside it. With the last pixel drawn, every pixel
//     whose area the line meets is lit.
//
// Why this rule: it is the documented one, it lights exactly one pixel per column of an x-major line
// (per row of a y-major one), so lines have no gaps and no doubled pixels, and its ties are fixed: a
// line through the point halfway between two pixels lights the upper one of a vertical pair and the
// left one of a horizontal pair. Reversing a line changes only its end pixels.
//
// How the walk stays exact. Endpoints are snapped to 1/256 of a pixel first; every decision after that is
// exact integer arithmetic, and this is the one place where the fast paths are argued to light exactly
// the pixels of the rule above.
//
//   * Strips. A line is walked along its major axis, one strip [i − ½, i + ½] a column (a row for a
//     y-major line). Where the line reaches the strip's centre line, it crosses the test area of the pixel
//     b = ⌈b(i) − ½⌉, b(i) being its minor coordinate at the centre line, and that pixel is lit without a
//     test; b is kept as the quotient of an exact numerator by a denominator, with its remainder as an
//     error term, stepped once a strip.
//   * End strips. In a strip at either end whose centre line the line does not reach, the line runs away
//     from the centre line from its end point on, at a slope of at most 1. A point of the strip off the
//     centre line lies in the test area exactly when it lies within the area's two sides on its own side,
//     and the line only ever moves outwards across both: the pixel is lit exactly when the end point lies
//     in its area. (The corner a y-major line's area also owns lies on the centre line.) The end pixel,
//     within half a pixel of the end point, can only lie in the first or last strip reached.
//   * Bounds. The minor coordinate moves one way only, so a run of strips whose pixels are inside the
//     target at both its ends is inside all along, and its pixels need no test against the target.
//   * The carry walk. In such a run, for a line of one colour written as it is, the minor axis moves where
//     a 64-bit fraction carries instead of where the error falls below zero, so that a strip waits on one
//     addition. Counted from the other side, the error g = d − 1 − error grows by s a strip, s being the
//     error's step and d the denominator, and the axis moves each time g passes a multiple of d. The
//     fraction G = ⌈2^64·g/d⌉, grown by F = ⌈2^64·s/d⌉ a strip, carries out of 2^64 at the same strips:
//     after k strips it is at least 2^64·(g + k·s)/d and less than that plus k + 1, and (k + 1)·d stays
//     far below 2^64 (d ≤ 2^38 for the coordinates RasterizeLine takes, k < 2^16 on a target whose sides
//     are below 2^16). No multiple of 1/d lies strictly between (g + k·s)/d and the next one, so both have
//     the same whole part at every strip. A line of slope 1 (s = d, where F would be 2^64) moves at every
//     strip instead. The pixel's offset moves by the major stride, plus the minor one on a carry.
//   * The log. Such a run is logged as its record (lit_log.h: where it starts, its fraction, its growth
//     and its moves), and whoever walks the record again, as the clear does, meets the same carries and
//     so the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3d9/lit_log.h"

namespace d3d9_layer {

struct PixelMerge;

inline constexpr int SubpixelBits = 8;
inline constexpr std::int64_t SubpixelScale = std::int64_t{1} << SubpixelBits;

// A point in units of 1/SubpixelScale of a pixel.
struct SubpixelPoint {
  std::int64_t x;
  std::int64_t y;
};

// The pixels a line may write: the rectangle [left, right) × [top, bottom) of rows `pitch` pixels apart,
// each side below 2^16 and each pixel's offset y·pitch + x below 2^32, as the walk and the log need.
struct PixelTarget {
  std::uint32_t* pixels;
  std::size_t pitch;
  int left;
  int top;
  int right;
  int bottom;
  std::uint32_t setBits;  // or'd into every pixel written: the unused byte of an X8R8G8B8 target
  // What a lit pixel becomes (pixel_merge.h); nullptr writes the line's colour as it is.
  const PixelMerge* merge;
  LitLog* log;  // where every pixel written is logged, when not null: then each offset is below 2^28 (lit_log.h)
};

// The colours at the two ends; in between they are interpolated when `interpolate` is set.
struct LineColors {
  std::uint32_t start;
  std::uint32_t end;
  bool interpolate;
};

// Lights the pixels of the line from `start` to `end`; `lastPixel` also lights the pixel whose test
// area holds the end point. A line of zero length lights that one pixel only with `lastPixel`.
// Coordinates must lie within ±2^29 subpixel units (2^21 pixels), so that no product overflows; the
// device clips lines to the viewport before they come here.
void RasterizeLine(const PixelTarget& target, SubpixelPoint start, SubpixelPoint end, bool lastPixel,
                   const LineColors& colors);

}  // namespace d3d9_layer
