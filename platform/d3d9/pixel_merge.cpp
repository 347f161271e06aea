/*
 * Works out what a lit pixel becomes from the line's colour and the pixel already there. The
 * render states are condensed once into a PixelMerge, which is then applied pixel by pixel without
 * looking at the states again. With blending on, each of the four channels is computed on its own:
 * two factors in 255ths, the products combined, clamped and rounded to a level. The write mask
 * then picks the channels that change, and the target's set bits go in last. Nothing here keeps
 * state, so the result depends on the arguments alone.
 */
#include "platform/d3d9/pixel_merge.h"

#include <algorithm>

namespace d3d9_layer {

namespace {

// `shift` is the channel's lowest bit: 24 for alpha, 16 red, 8 green, 0 blue.
std::uint32_t Level(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// A blend factor for one channel, in 255ths. BOTHSRCALPHA and BOTHINVSRCALPHA stand for the source
// side only; the destination side takes the inverse of what they say (see Blend).
std::uint32_t Factor(DWORD blend, const PixelMerge& merge, std::uint32_t source, std::uint32_t destination, int shift,
                     bool alphaChannel) {
  // The alphas come from bits 24 to 31 whatever `shift` says, while the colour factors follow
  // `shift`: for the alpha channel, D3DBLEND_SRCCOLOR therefore yields the source's alpha.
  const std::uint32_t sourceAlpha = Level(source, 24);
  const std::uint32_t destinationAlpha = Level(destination, 24);
  switch (blend) {
    case D3DBLEND_ONE: return 255;
    case D3DBLEND_SRCCOLOR: return Level(source, shift);
    case D3DBLEND_INVSRCCOLOR: return 255 - Level(source, shift);
    case D3DBLEND_SRCALPHA:
    case D3DBLEND_BOTHSRCALPHA: return sourceAlpha;
    case D3DBLEND_INVSRCALPHA:
    case D3DBLEND_BOTHINVSRCALPHA: return 255 - sourceAlpha;
    case D3DBLEND_DESTALPHA: return destinationAlpha;
    case D3DBLEND_INVDESTALPHA: return 255 - destinationAlpha;
    case D3DBLEND_DESTCOLOR: return Level(destination, shift);
    case D3DBLEND_INVDESTCOLOR: return 255 - Level(destination, shift);
    // For colour, the source alpha is limited to the room left in the destination's: alphas 200
    // and 100 give min(200, 155) = 155.
    case D3DBLEND_SRCALPHASAT: return alphaChannel ? 255 : std::min(sourceAlpha, 255 - destinationAlpha);
    case D3DBLEND_BLENDFACTOR: return Level(merge.factor, shift);
    case D3DBLEND_INVBLENDFACTOR: return 255 - Level(merge.factor, shift);
    default: return 0;  // D3DBLEND_ZERO
  }
}

// One channel: source · its factor, combined with destination · its factor, rounded to the nearest level.
std::uint32_t Blend(DWORD sourceBlend, DWORD destinationBlend, DWORD operation, const PixelMerge& merge,
                    std::uint32_t source, std::uint32_t destination, int shift, bool alphaChannel) {
  // Signed and wide, because a subtraction below may go negative before it is clamped.
  const auto s = static_cast<std::int64_t>(Level(source, shift));
  const auto d = static_cast<std::int64_t>(Level(destination, shift));
  // MIN and MAX compare the bare levels, so they return before any factor is applied.
  if (operation == D3DBLENDOP_MIN) return static_cast<std::uint32_t>(std::min(s, d));
  if (operation == D3DBLENDOP_MAX) return static_cast<std::uint32_t>(std::max(s, d));
  // The "both" factors set the destination's too: the inverse of the source's.
  if (sourceBlend == D3DBLEND_BOTHSRCALPHA) destinationBlend = D3DBLEND_INVSRCALPHA;
  if (sourceBlend == D3DBLEND_BOTHINVSRCALPHA) destinationBlend = D3DBLEND_SRCALPHA;
  const auto a = s * static_cast<std::int64_t>(Factor(sourceBlend, merge, source, destination, shift, alphaChannel));
  const auto b =
      d * static_cast<std::int64_t>(Factor(destinationBlend, merge, source, destination, shift, alphaChannel));
  std::int64_t scaled = 0;  // in 255ths of a level
  switch (operation) {
    case D3DBLENDOP_SUBTRACT: scaled = a - b; break;
    case D3DBLENDOP_REVSUBTRACT: scaled = b - a; break;
    default: scaled = a + b; break;  // D3DBLENDOP_ADD
  }
  // Clamped before rounding: 200 + 100 with both factors 255 is 76500, cut to 65025, which gives
  // 255; a negative difference becomes 0.
  scaled = std::clamp<std::int64_t>(scaled, 0, 255 * 255);
  // Adding 127, just under half of 255, makes the division round to nearest. Source 200 over
  // destination 100 at source alpha 128: 25600 + 12700 = 38300, and 38427 / 255 = 150.
  return static_cast<std::uint32_t>((scaled + 127) / 255);
}

}  // namespace

PixelMerge DescribePixelMerge(const RenderStates& states, std::uint32_t setBits) {
  PixelMerge merge{};
  merge.blend = states.value[D3DRS_ALPHABLENDENABLE] != FALSE;
  merge.colorSource = states.value[D3DRS_SRCBLEND];
  merge.colorDestination = states.value[D3DRS_DESTBLEND];
  merge.colorOperation = states.value[D3DRS_BLENDOP];
  const bool separateAlpha = states.value[D3DRS_SEPARATEALPHABLENDENABLE] != FALSE;
  // Without separate alpha blending, alpha takes the colour's factors and operation, so MergePixel
  // need not know which case holds.
  merge.alphaSource = separateAlpha ? states.value[D3DRS_SRCBLENDALPHA] : merge.colorSource;
  merge.alphaDestination = separateAlpha ? states.value[D3DRS_DESTBLENDALPHA] : merge.colorDestination;
  merge.alphaOperation = separateAlpha ? states.value[D3DRS_BLENDOPALPHA] : merge.colorOperation;
  merge.factor = states.value[D3DRS_BLENDFACTOR];
  const DWORD channels = states.value[D3DRS_COLORWRITEENABLE];
  merge.writeMask = ((channels & D3DCOLORWRITEENABLE_RED) != 0 ? 0x00FF0000u : 0u) |
                    ((channels & D3DCOLORWRITEENABLE_GREEN) != 0 ? 0x0000FF00u : 0u) |
                    ((channels & D3DCOLORWRITEENABLE_BLUE) != 0 ? 0x000000FFu : 0u) |
                    ((channels & D3DCOLORWRITEENABLE_ALPHA) != 0 ? 0xFF000000u : 0u);
  merge.setBits = setBits;
  return merge;
}

// The mask must be full in all four channels, alpha included; a blend that would leave the source
// unchanged still counts as a merge.
bool WritesAsItIs(const PixelMerge& merge) { return !merge.blend && merge.writeMask == 0xFFFFFFFFu; }

std::uint32_t MergePixel(const PixelMerge& merge, std::uint32_t source, std::uint32_t destination) {
  std::uint32_t result = source;
  if (merge.blend) {
    // Alpha replaces the source colour in `result`, and the loop then ors in the other channels.
    // Blend returns at most 255, so no channel spills into its neighbour.
    result = Blend(merge.alphaSource, merge.alphaDestination, merge.alphaOperation, merge, source, destination, 24, true)
             << 24;
    for (const int shift : {16, 8, 0}) {
      result |= Blend(merge.colorSource, merge.colorDestination, merge.colorOperation, merge, source, destination,
                      shift, false)
                << shift;
    }
  }
  // Masked-off channels keep the destination's bits: mask 0x00FF0000, source 0xFF112233 and
  // destination 0xFF445566 give 0xFF115566. The set bits come after the mask, so they hold even
  // when alpha is not written.
  return ((result & merge.writeMask) | (destination & ~merge.writeMask)) | merge.setBits;
}

}  // namespace d3d9_layer
