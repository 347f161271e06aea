// Points through D3DX matrices, worked out in double so that the test adds no rounding of its own.
#pragma once

#include <cmath>

#include "platform/windows_api.h"

namespace scene_testing {

struct Point {
  double x, y, z;
};

inline double At(const D3DXMATRIX& m, int row, int col) { return static_cast<double>(m.m[row][col]); }

// The row vector (x, y, z, 1) multiplied on the left of the matrix, divided by the w it comes out with.
inline Point Transform(const Point& p, const D3DXMATRIX& m) {
  double out[4];
  for (int col = 0; col < 4; ++col) {
    out[col] = p.x * At(m, 0, col) + p.y * At(m, 1, col) + p.z * At(m, 2, col) + At(m, 3, col);
  }
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

inline double Distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

}  // namespace scene_testing
