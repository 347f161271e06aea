#include "scene/projection.h"

#include <limits>

namespace {

// A zero width relies on IEEE division: the height becomes infinite or NaN instead of trapping.
static_assert(std::numeric_limits<double>::is_iec559);

constexpr FLOAT ViewWidth = 20.0f;
constexpr FLOAT ViewDepth = 20.0f;  // the near and far planes sit this far either side of z = 0

}  // namespace

D3DXMATRIX OrthoProjection(INT width, INT height) {
  const FLOAT viewHeight = static_cast<FLOAT>(static_cast<double>(height) * static_cast<double>(ViewWidth) /
                                              static_cast<double>(width));
  const FLOAT bottom = static_cast<FLOAT>(-static_cast<double>(viewHeight) / 2.0);
  const FLOAT top = static_cast<FLOAT>(static_cast<double>(viewHeight) / 2.0);

  D3DXMATRIX projection;
  D3DXMatrixOrthoOffCenterLH(&projection, -ViewWidth / 2, ViewWidth / 2, bottom, top, -ViewDepth, ViewDepth);
  return projection;
}
