// The D3DX 9 matrix functions that the scene uses, in the documented row-vector, left-handed form:
// a point is a row vector multiplied on the left, translations sit in the fourth row, and in A·B the
// factor A acts first. Every function writes its result through pOut and returns pOut; given a null
// pointer for any matrix, or one below 64 KiB (layer_pointers.h), it writes nothing and returns null.
#pragma once

#include "platform/d3d9/d3d9_types.h"

#define D3DX_PI 3.141592654f

struct D3DXMATRIX : public D3DMATRIX {
  D3DXMATRIX() = default;
  D3DXMATRIX(const FLOAT* values);  // 16 values in row order
  D3DXMATRIX(const D3DMATRIX& matrix);
  D3DXMATRIX(FLOAT f11, FLOAT f12, FLOAT f13, FLOAT f14,  //
             FLOAT f21, FLOAT f22, FLOAT f23, FLOAT f24,  //
             FLOAT f31, FLOAT f32, FLOAT f33, FLOAT f34,  //
             FLOAT f41, FLOAT f42, FLOAT f43, FLOAT f44);

  FLOAT& operator()(UINT row, UINT col) { return m[row][col]; }
  FLOAT operator()(UINT row, UINT col) const { return m[row][col]; }
  operator FLOAT*() { return &_11; }
  operator const FLOAT*() const { return &_11; }

  D3DXMATRIX& operator*=(const D3DXMATRIX& other);
  D3DXMATRIX& operator+=(const D3DXMATRIX& other);
  D3DXMATRIX& operator-=(const D3DXMATRIX& other);
  D3DXMATRIX& operator*=(FLOAT factor);
  D3DXMATRIX& operator/=(FLOAT divisor);

  D3DXMATRIX operator+() const;
  D3DXMATRIX operator-() const;

  D3DXMATRIX operator*(const D3DXMATRIX& other) const;
  D3DXMATRIX operator+(const D3DXMATRIX& other) const;
  D3DXMATRIX operator-(const D3DXMATRIX& other) const;
  D3DXMATRIX operator*(FLOAT factor) const;
  D3DXMATRIX operator/(FLOAT divisor) const;

  friend D3DXMATRIX operator*(FLOAT factor, const D3DXMATRIX& matrix);

  BOOL operator==(const D3DXMATRIX& other) const;
  BOOL operator!=(const D3DXMATRIX& other) const;
};
typedef D3DXMATRIX* LPD3DXMATRIX;

D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* pOut);
D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z);
D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* pOut, FLOAT Angle);
D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* pOut, FLOAT Angle);
D3DXMATRIX* WINAPI D3DXMatrixRotationZ(D3DXMATRIX* pOut, FLOAT Angle);
D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2);
D3DXMATRIX* WINAPI D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, FLOAT l, FLOAT r, FLOAT b, FLOAT t, FLOAT zn,
                                              FLOAT zf);
