/*
 * Builds and combines 4x4 single-precision matrices. The matrix products, operators included, all
 * end in D3DXMatrixMultiply, while the other arithmetic goes element by element, its binary forms
 * applying the compound operator to a copy of the left operand. The builders check pOut and then
 * fill it in one assignment from sixteen values in row order, the rotations taking theirs from a
 * shared sine and cosine helper. No state is kept between calls.
 */
#include "platform/d3dx9/d3dx9math.h"

#include <cmath>
#include <cstring>

#include "platform/layer_pointers.h"

namespace {

using layer_pointers::Usable;

// The sine and cosine of a single-precision angle, evaluated in double and rounded once.
struct SinCos {
  FLOAT sin;
  FLOAT cos;
};
// The angle is in radians and already rounded to FLOAT, so a quarter turn given as D3DX_PI / 2 has
// a cosine of about -4.4e-8, not exactly 0.
SinCos SinCosOf(FLOAT angle) {
  const double a = static_cast<double>(angle);
  return {static_cast<FLOAT>(std::sin(a)), static_cast<FLOAT>(std::cos(a))};
}

}  // namespace

// Given no values, the matrix is left alone, as the SDK's inline constructor leaves it.
D3DXMATRIX::D3DXMATRIX(const FLOAT* values) {
  if (Usable(values)) std::memcpy(m, values, sizeof(m));
}

D3DXMATRIX::D3DXMATRIX(const D3DMATRIX& matrix) : D3DMATRIX(matrix) {}

D3DXMATRIX::D3DXMATRIX(FLOAT f11, FLOAT f12, FLOAT f13, FLOAT f14, FLOAT f21, FLOAT f22, FLOAT f23, FLOAT f24,
                       FLOAT f31, FLOAT f32, FLOAT f33, FLOAT f34, FLOAT f41, FLOAT f42, FLOAT f43, FLOAT f44) {
  _11 = f11, _12 = f12, _13 = f13, _14 = f14;
  _21 = f21, _22 = f22, _23 = f23, _24 = f24;
  _31 = f31, _32 = f32, _33 = f33, _34 = f34;
  _41 = f41, _42 = f42, _43 = f43, _44 = f44;
}

// This matrix is both the left factor and the output, which works because D3DXMatrixMultiply
// stores its result only when it is complete.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other) {
  D3DXMatrixMultiply(this, this, &other);
  return *this;
}

D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& other) {
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) m[row][col] += other.m[row][col];
  }
  return *this;
}

D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& other) {
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) m[row][col] -= other.m[row][col];
  }
  return *this;
}

D3DXMATRIX& D3DXMATRIX::operator*=(FLOAT factor) {
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) m[row][col] *= factor;
  }
  return *this;
}

// Each element is divided, not multiplied by a reciprocal, which could round differently. A zero
// divisor is not caught and gives infinities or NaNs.
D3DXMATRIX& D3DXMATRIX::operator/=(FLOAT divisor) {
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) m[row][col] /= divisor;
  }
  return *this;
}

D3DXMATRIX D3DXMATRIX::operator+() const { return *this; }

// A zero element becomes negative zero, which operator== still takes as equal to zero.
D3DXMATRIX D3DXMATRIX::operator-() const {
  D3DXMATRIX negated;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) negated.m[row][col] = -m[row][col];
  }
  return negated;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const {
  D3DXMATRIX product;
  D3DXMatrixMultiply(&product, this, &other);
  return product;
}

D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX& other) const {
  D3DXMATRIX sum = *this;
  return sum += other;
}

D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX& other) const {
  D3DXMATRIX difference = *this;
  return difference -= other;
}

D3DXMATRIX D3DXMATRIX::operator*(FLOAT factor) const {
  D3DXMATRIX scaled = *this;
  return scaled *= factor;
}

D3DXMATRIX D3DXMATRIX::operator/(FLOAT divisor) const {
  D3DXMATRIX scaled = *this;
  return scaled /= divisor;
}

D3DXMATRIX operator*(FLOAT factor, const D3DXMATRIX& matrix) { return matrix * factor; }

// Compares exact values with no tolerance, so results that differ only by rounding are unequal,
// and a matrix holding a NaN is not even equal to itself. A byte comparison would answer
// differently for NaNs and for the two zeros.
BOOL D3DXMATRIX::operator==(const D3DXMATRIX& other) const {
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      if (m[row][col] != other.m[row][col]) return FALSE;
    }
  }
  return TRUE;
}

BOOL D3DXMATRIX::operator!=(const D3DXMATRIX& other) const { return *this == other ? FALSE : TRUE; }

D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* pOut) {
  if (!Usable(pOut)) return nullptr;
  *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return pOut;
}

// The offsets sit in the fourth row, where the point's w scales them: (1, 2, 3, 1) moved by (10,
// 0, 0) becomes (11, 2, 3, 1), while a direction with w = 0 stays as it is.
D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z) {
  if (!Usable(pOut)) return nullptr;
  *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
  return pOut;
}

// A positive quarter turn takes +y to +z, as the second row (0, cos, sin) shows.
D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* pOut, FLOAT Angle) {
  if (!Usable(pOut)) return nullptr;
  const SinCos t = SinCosOf(Angle);
  *pOut = D3DXMATRIX(1, 0, 0, 0, 0, t.cos, t.sin, 0, 0, -t.sin, t.cos, 0, 0, 0, 0, 1);
  return pOut;
}

// Here the negative sine is in the first row, unlike the other two rotations: a positive quarter
// turn takes +z to +x, and +x to -z.
D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* pOut, FLOAT Angle) {
  if (!Usable(pOut)) return nullptr;
  const SinCos t = SinCosOf(Angle);
  *pOut = D3DXMATRIX(t.cos, 0, -t.sin, 0, 0, 1, 0, 0, t.sin, 0, t.cos, 0, 0, 0, 0, 1);
  return pOut;
}

// A positive quarter turn takes +x to +y.
D3DXMATRIX* WINAPI D3DXMatrixRotationZ(D3DXMATRIX* pOut, FLOAT Angle) {
  if (!Usable(pOut)) return nullptr;
  const SinCos t = SinCosOf(Angle);
  *pOut = D3DXMATRIX(t.cos, t.sin, 0, 0, -t.sin, t.cos, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2) {
  if (!Usable(pOut) || !Usable(pM1) || !Usable(pM2)) return nullptr;
  // pOut may be one of the factors, so the product is formed apart and stored at the end.
  D3DXMATRIX product;
  // Each element is a row of pM1 times a column of pM2. Stored straight into pM1, element (0, 0)
  // would be overwritten while the rest of row 0 still needs it.
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      product.m[row][col] = pM1->m[row][0] * pM2->m[0][col] + pM1->m[row][1] * pM2->m[1][col] +
                            pM1->m[row][2] * pM2->m[2][col] + pM1->m[row][3] * pM2->m[3][col];
    }
  }
  *pOut = product;
  return pOut;
}

// Maps l..r and b..t to -1..1 and zn..zf to 0..1. With l = 0 and r = 800 the x scale is 0.0025 and
// the offset -1, so x = 600 lands on 0.5. With b = 600 and t = 0, y runs downwards and y = 0 lands
// on 1, the top edge.
D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, FLOAT l, FLOAT r, FLOAT b, FLOAT t, FLOAT zn,
                                              FLOAT zf) {
  if (!Usable(pOut)) return nullptr;
  // A flat volume (r == l, t == b or zf == zn) divides by zero and yields non-finite elements, as the
  // formula does; the caller replaces such a projection once the volume has a size again.
  *pOut = D3DXMATRIX(2 / (r - l), 0, 0, 0,  //
                     0, 2 / (t - b), 0, 0,  //
                     0, 0, 1 / (zf - zn), 0,  //
                     (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
  return pOut;
}
