/*
 * Turns a flexible vertex format code into byte offsets and a packed vertex size. The code is
 * first checked for unknown or contradictory bits, and each failed check returns early with valid
 * still false. Then one running size walks the parts in their fixed memory order, and the offset
 * of each colour is the size reached just before it is added.
 */
#include "platform/d3d9/vertex_layout.h"

namespace d3d9_layer {

namespace {

constexpr DWORD KnownBits = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE |
                            D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK | D3DFVF_LASTBETA_UBYTE4 |
                            D3DFVF_LASTBETA_D3DCOLOR | 0xFFFF0000u;

// Bytes of the position part, 0 when the kind is unknown.
UINT PositionSize(DWORD position) {
  switch (position) {
    case 0: return 0;
    case D3DFVF_XYZ: return 12;
    case D3DFVF_XYZRHW: return 16;
    case D3DFVF_XYZW: return 16;
    case D3DFVF_XYZB1: return 16;
    case D3DFVF_XYZB2: return 20;
    case D3DFVF_XYZB3: return 24;
    case D3DFVF_XYZB4: return 28;
    case D3DFVF_XYZB5: return 32;
    default: return 0;
  }
}

bool IsBlendPosition(DWORD position) { return position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5; }

// Each set has a two-bit format field from bit 16 up, so set 1 reads bits 18 and 19. The format
// codes do not rise with the size: a zero field means two floats, 8 bytes.
UINT TextureSetSize(DWORD fvf, UINT set) {
  switch ((fvf >> (16 + 2 * set)) & 3u) {
    case D3DFVF_TEXTUREFORMAT1: return 4;
    case D3DFVF_TEXTUREFORMAT2: return 8;
    case D3DFVF_TEXTUREFORMAT3: return 12;
    default: return 16;
  }
}

}  // namespace

VertexLayout DescribeVertexFormat(DWORD fvf) {
  VertexLayout layout;
  if ((fvf & ~KnownBits) != 0) return layout;
  layout.position = fvf & D3DFVF_POSITION_MASK;
  const UINT positionSize = PositionSize(layout.position);
  // A code without any position passes with size 0; only a nonzero kind of unknown size is
  // refused.
  if (layout.position != 0 && positionSize == 0) return layout;
  const DWORD lastBeta = fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR);
  if (lastBeta == (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) return layout;
  if (lastBeta != 0 && !IsBlendPosition(layout.position)) return layout;
  const UINT textureSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  // The count field can hold up to 15, but a ninth set would shift a 32-bit code by 32, which is
  // undefined.
  if (textureSets > 8) return layout;

  // For example, XYZ with diffuse and one two-float texture set gives diffuse offset 12 and size
  // 12 + 4 + 8 = 24.
  UINT size = positionSize;
  if ((fvf & D3DFVF_NORMAL) != 0) size += 12;
  if ((fvf & D3DFVF_PSIZE) != 0) size += 4;
  if ((fvf & D3DFVF_DIFFUSE) != 0) {
    layout.hasDiffuse = true;
    layout.diffuseOffset = size;
    size += 4;
  }
  if ((fvf & D3DFVF_SPECULAR) != 0) {
    layout.hasSpecular = true;
    layout.specularOffset = size;
    size += 4;
  }
  for (UINT set = 0; set < textureSets; ++set) size += TextureSetSize(fvf, set);
  layout.size = size;
  layout.valid = true;
  return layout;
}

}  // namespace d3d9_layer
