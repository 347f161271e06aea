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
// Endpoints are snapped to 1/256 of a pixel first; every decision after that is exact integer
// arithmetic: in the column (row) at each end whose centre line the line may not reach, whether its end
// point lies in the diamond (from there, the line only runs away from it); in between, an error term
// stepped once per pixel (along most of a line, as the carry of a 64-bit fraction).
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
