// The last step of drawing: what a pixel that a line lights becomes, given the colour the line brings and
// the pixel already there. The colour write mask (D3DRS_COLORWRITEENABLE) and alpha blending
// (D3DRS_ALPHABLENDENABLE with the blend factors and operations, separately for alpha when
// D3DRS_SEPARATEALPHABLENDENABLE says so) act here, and nowhere else; the rasteriser only asks.
#pragma once

#include <cstdint>

#include "platform/d3d9/render_states.h"

namespace d3d9_layer {

struct PixelMerge {
  bool blend;
  DWORD colorSource;  // D3DBLEND, for red, green and blue
  DWORD colorDestination;
  DWORD colorOperation;  // D3DBLENDOP
  DWORD alphaSource;     // the same for alpha
  DWORD alphaDestination;
  DWORD alphaOperation;
  std::uint32_t factor;     // D3DRS_BLENDFACTOR
  std::uint32_t writeMask;  // the bits of a pixel that are written: 0xFF for each channel enabled
  std::uint32_t setBits;    // or'd into every pixel written: the unused byte of an X8R8G8B8 target
};

// The merge that the states describe; `setBits` as the render target's.
PixelMerge DescribePixelMerge(const RenderStates& states, std::uint32_t setBits);

// True when the merge writes the line's colour (with setBits) as it is, which the rasteriser does itself.
bool WritesAsItIs(const PixelMerge& merge);

// The pixel that `source` (A8R8G8B8, the line's colour) makes of `destination`.
std::uint32_t MergePixel(const PixelMerge& merge, std::uint32_t source, std::uint32_t destination);

// Writes a lit pixel: as it is without a merge (the line's colour has the set bits already), else merged.
inline void WritePixel(const PixelMerge* merge, std::uint32_t* at, std::uint32_t pixel) {
  *at = merge == nullptr ? pixel : MergePixel(*merge, pixel, *at);
}

}  // namespace d3d9_layer
