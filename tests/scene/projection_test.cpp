// The orthographic projection for a client size: 20 units across whatever the shape, the height from
// the aspect. It goes through D3DX, so extents are compared within single-precision rounding.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "scene/projection.h"
#include "tests/scene/row_vector.h"

namespace {

// One unit in the last place of a single-precision 1, in double.
constexpr double FloatEpsilon = FLT_EPSILON;

using scene_testing::At;
using scene_testing::Point;

Point Project(double x, double y, double z, const D3DXMATRIX& m) { return scene_testing::Transform({x, y, z}, m); }

struct Size {
  INT width, height;
  double top;  // half the view's height in world units
};

class OrthoProjectionSizes : public ::testing::TestWithParam<Size> {};

TEST_P(OrthoProjectionSizes, SpansTwentyUnitsAcrossAndTheAspectUp) {
  const Size size = GetParam();
  const D3DXMATRIX m = OrthoProjection(size.width, size.height);
  const double tolerance = 8 * FloatEpsilon;

  const Point low = Project(-10, -size.top, -20, m);
  const Point high = Project(10, size.top, 20, m);
  EXPECT_NEAR(low.x, -1, tolerance);
  EXPECT_NEAR(low.y, -1, tolerance);
  EXPECT_NEAR(low.z, 0, tolerance);
  EXPECT_NEAR(high.x, 1, tolerance);
  EXPECT_NEAR(high.y, 1, tolerance);
  EXPECT_NEAR(high.z, 1, tolerance);

  const Point middle = Project(0, 0, 0, m);
  EXPECT_NEAR(middle.x, 0, tolerance);
  EXPECT_NEAR(middle.y, 0, tolerance);
  EXPECT_NEAR(middle.z, 0.5, tolerance);

  // Nothing but scaling and offsets: no shear, no perspective.
  for (int i = 0; i < 16; ++i) {
    const int row = i / 4, col = i % 4;
    if (row != col && row != 3) {
      EXPECT_EQ(m.m[row][col], 0.0f) << "element " << i;
    }
  }
  EXPECT_EQ(m._44, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Clients, OrthoProjectionSizes,
    ::testing::Values(Size{800, 600, 7.5}, Size{784, 562, 7.1683674}, Size{1, 1, 10}, Size{1920, 1080, 5.625},
                      Size{600, 800, 40.0 / 3}, Size{333, 777, 7770.0 / 333}, Size{65535, 1, 10.0 / 65535},
                      Size{1, 65535, 655350}, Size{801, 599, 5990.0 / 801}));

// An aspect that is not a round number: the top is the single-precision height, halved.
TEST(OrthoProjection, TopFor784By562) {
  const D3DXMATRIX m = OrthoProjection(784, 562);
  const double top = 1.0 / At(m, 1, 1);  // 2 / (top - bottom) with bottom = -top
  EXPECT_NEAR(top, 7.1683674, 7.1683674 * 2 * FloatEpsilon);
  EXPECT_NEAR(At(m, 3, 1), 0.0, FloatEpsilon);
}

TEST(OrthoProjection, OnlyTheAspectCounts) {
  const D3DXMATRIX reference = OrthoProjection(800, 600);
  EXPECT_TRUE(OrthoProjection(400, 300) == reference);
  EXPECT_TRUE(OrthoProjection(1600, 1200) == reference);
  EXPECT_TRUE(OrthoProjection(4, 3) == reference);
  EXPECT_FALSE(OrthoProjection(800, 601) == reference);
}

// A minimised window reports a zero size. The projection is unusable then, but making it is no fault,
// and its horizontal and depth parts stay what they always are.
class OrthoProjectionEmpty : public ::testing::TestWithParam<Size> {};

TEST_P(OrthoProjectionEmpty, GivesNonFiniteNumbersWithoutAFault) {
  const Size size = GetParam();
  const D3DXMATRIX m = OrthoProjection(size.width, size.height);
  bool anyNonFinite = false;
  for (int i = 0; i < 16; ++i) anyNonFinite = anyNonFinite || !std::isfinite(At(m, i / 4, i % 4));
  EXPECT_TRUE(anyNonFinite);
  EXPECT_NEAR(At(m, 0, 0), 0.1, FloatEpsilon);
  EXPECT_NEAR(At(m, 3, 0), 0.0, FloatEpsilon);
  EXPECT_NEAR(At(m, 2, 2), 1.0 / 40, FloatEpsilon);
  EXPECT_NEAR(At(m, 3, 2), 0.5, FloatEpsilon);
}

INSTANTIATE_TEST_SUITE_P(Clients, OrthoProjectionEmpty,
                         ::testing::Values(Size{0, 600, 0}, Size{0, 0, 0}, Size{0, 1, 0}, Size{600, 0, 0}));

}  // namespace
