// Direct3D 9 value types shared by the device and by the D3DX matrix functions.
#pragma once

#include "platform/win_types.h"

typedef DWORD D3DCOLOR;

#define D3DCOLOR_ARGB(a, r, g, b)                                                                   \
  static_cast<D3DCOLOR>(((static_cast<DWORD>(a) & 0xFFu) << 24) | ((static_cast<DWORD>(r) & 0xFFu) << 16) | \
                        ((static_cast<DWORD>(g) & 0xFFu) << 8) | (static_cast<DWORD>(b) & 0xFFu))
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xFF, r, g, b)

// Flexible vertex format bits.
#define D3DFVF_XYZ 0x002u
#define D3DFVF_DIFFUSE 0x040u

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
// Sixteen single-precision floats, four rows of four, reachable by name and by index.
struct D3DMATRIX {
  union {
    struct {
      float _11, _12, _13, _14;
      float _21, _22, _23, _24;
      float _31, _32, _33, _34;
      float _41, _42, _43, _44;
    };
    float m[4][4];
  };
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

struct D3DVECTOR {
  float x;
  float y;
  float z;
};
