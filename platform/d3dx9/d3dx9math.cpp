#include "platform/d3dx9/d3dx9math.h"

#include <cmath>
#include <cstring>

namespace {

// The sine and cosine of a single-precision angle, evaluated in double and rounded once.
struct SinCos {
  FLOAT sin;
  FLOAT cos;
};
SinCos SinCosOf(FLOAT angle) {
  const double a = static_cast<double>(angle);
  return {static_cast<FLOAT>(std::sin(a)), static_cast<FLOAT>(std::cos(a))};
}

}  // namespace

D3DXMATRIX::D3DXMATRIX(const FLOAT* values) { std::memcpy(m, values, sizeof(m)); }

D3DXMATRIX::D3DXMATRIX(const D3DMATRIX& matrix) : D3DMATRIX(matrix) {}

D3DXMATRIX::D3DXMATRIX(FLOAT f11, FLOAT f12, FLOAT f13, FLOAT f14, FLOAT f21, FLOAT f22, FLOAT f23, FLOAT f24,
                       FLOAT f31, FLOAT f32, FLOAT f33, FLOAT f34, FLOAT f41, FLOAT f42, FLOAT f43, FLOAT f44) {
  _11 = f11, _12 = f12, _13 = f13, _14 = f14;
  _21 = f21, _22 = f22, _23 = f23, _24 = f24;
  _31 = f31, _32 = f32, _33 = f33, _34 = f34;
  _41 = f41, _42 = f42, _43 = f43, _44 = f44;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other) {
  D3DXMatrixMultiply(this, this, &other);
  return *this;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const {
  D3DXMATRIX product;
  D3DXMatrixMultiply(&product, this, &other);
  return product;
}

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
  *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z) {
  *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* pOut, FLOAT Angle) {
  const SinCos t = SinCosOf(Angle);
  *pOut = D3DXMATRIX(1, 0, 0, 0, 0, t.cos, t.sin, 0, 0, -t.sin, t.cos, 0, 0, 0, 0, 1);
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* pOut, FLOAT Angle) {
  const SinCos t = SinCosOf(Angle);
  *pOut = D3DXMATRIX(t.cos, 0, -t.sin, 0, 0, 1, 0, 0, t.sin, 0, t.cos, 0, 0, 0, 0, 1);
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixRotationZ(D3DXMATRIX* pOut, FLOAT Angle) {
  const SinCos t = SinCosOf(Angle);
  *pOut = D3DXMATRIX(t.cos, t.sin, 0, 0, -t.sin, t.cos, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2) {
  // pOut may be one of the factors, so the product is formed apart and stored at the end.
  D3DXMATRIX product;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      product.m[row][col] = pM1->m[row][0] * pM2->m[0][col] + pM1->m[row][1] * pM2->m[1][col] +
                            pM1->m[row][2] * pM2->m[2][col] + pM1->m[row][3] * pM2->m[3][col];
    }
  }
  *pOut = product;
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, FLOAT l, FLOAT r, FLOAT b, FLOAT t, FLOAT zn,
                                              FLOAT zf) {
  *pOut = D3DXMATRIX(2 / (r - l), 0, 0, 0,  //
                   0, 2 / (t - b), 0, 0,  //
                   0, 0, 1 / (zf - zn), 0,  //
                   (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
  return pOut;
}
