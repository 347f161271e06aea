// The vertex record of every line figure, laid out as the vertex format D3DFVF_XYZ | D3DFVF_DIFFUSE
// describes it: position first, diffuse colour second, 16 bytes with no gaps. Arrays of it go to the
// device unchanged with a stride of 16 bytes.
#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/windows_api.h"

struct LineVertex {
  FLOAT x, y, z;    // world units
  D3DCOLOR color;  // alpha in bits 24-31, then red, green, blue
};

static_assert(sizeof(LineVertex) == 16);
static_assert(std::is_standard_layout_v<LineVertex>);
static_assert(std::is_trivially_copyable_v<LineVertex>);
static_assert(offsetof(LineVertex, x) == 0);
static_assert(offsetof(LineVertex, y) == 4);
static_assert(offsetof(LineVertex, z) == 8);
static_assert(offsetof(LineVertex, color) == 12);

constexpr DWORD LineVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;
static_assert(LineVertexFormat == 0x42);
