#include "scene/spin.h"

#include <cmath>
#include <numbers>

#include "scene/scene_constants.h"

FLOAT SpinDegrees = 0.0f;

void AdvanceSpin() {
  // Whole degrees are exact in single precision, so 360 steps make exactly one revolution.
  SpinDegrees = SpinDegrees + 1.0f;
  if (SpinDegrees == 360.0f) SpinDegrees = 0.0f;
}

void SetSpinAfterSteps(std::int64_t steps) {
  // Every step adds an exact whole degree, so the clock never drifts: only the remainder counts.
  SpinDegrees = static_cast<FLOAT>(steps % 360);
}

D3DXMATRIX SpinWorldMatrix() {
  const double r = ConeRadius;
  const double apexHeight = static_cast<double>(ConeHeightFactor) * r;

  // The axis line's tilt from the y axis, from the slant of the cone: sin B = r / L.
  const FLOAT slant = static_cast<FLOAT>(std::sqrt(r * r + apexHeight * apexHeight));
  const FLOAT tiltSine = static_cast<FLOAT>(r / static_cast<double>(slant));
  const FLOAT quarterTurn = std::asin(1.0f);
  const FLOAT tilt = static_cast<FLOAT>(std::asin(static_cast<double>(tiltSine)));
  const FLOAT radiansPerDegree = static_cast<FLOAT>(std::numbers::pi / 180.0);
  const FLOAT theta = SpinDegrees * radiansPerDegree;
  const FLOAT shift = static_cast<FLOAT>(r);

  // Read left to right on a point: move the rim point (-r, 0, 0) to the origin, turn the axis
  // direction (1, 3, 0) onto +z, spin about z, undo the alignment, move back.
  D3DXMATRIX toOrigin, alignX, alignY, spin, unalignY, unalignX, back;
  D3DXMatrixTranslation(&toOrigin, shift, 0.0f, 0.0f);
  D3DXMatrixRotationX(&alignX, quarterTurn);
  D3DXMatrixRotationY(&alignY, -tilt);
  D3DXMatrixRotationZ(&spin, theta);
  D3DXMatrixRotationY(&unalignY, tilt);
  D3DXMatrixRotationX(&unalignX, -quarterTurn);
  D3DXMatrixTranslation(&back, -shift, 0.0f, 0.0f);

  const D3DXMATRIX* const chain[] = {&alignX, &alignY, &spin, &unalignY, &unalignX, &back};
  D3DXMATRIX world = toOrigin;
  for (const D3DXMATRIX* factor : chain) {
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &world, factor);
    world = product;
  }
  return world;
}
