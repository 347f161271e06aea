// The spin clock and the spin matrix. The matrix goes through D3DX, so its effects are compared within
// single-precision rounding against the turn it stands for, worked out here in double precision.
#include <gtest/gtest.h>

#include <cstdint>

#include <cmath>

#include "scene/scene_constants.h"
#include "scene/spin.h"
#include "tests/scene/row_vector.h"

namespace {

using scene_testing::At;
using scene_testing::Distance;
using scene_testing::Point;
using scene_testing::Transform;

// The turn by `degrees` about the axis line through the rim point (-r, 0, 0) and the apex (0, 3r, 0),
// positive in the sense that takes (2, 0, 0) towards -z.
Point TurnAboutAxis(const Point& p, double degrees) {
  const double r = ConeRadius;
  const double length = std::hypot(r, ConeHeightFactor * r);
  const Point k = {r / length, ConeHeightFactor * r / length, 0};
  const Point v = {p.x + r, p.y, p.z};
  const double angle = degrees * std::acos(-1.0) / 180.0;
  const double c = std::cos(angle), s = std::sin(angle);
  const double along = k.x * v.x + k.y * v.y + k.z * v.z;
  const Point cross = {k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
  return {v.x * c + cross.x * s + k.x * along * (1 - c) - r, v.y * c + cross.y * s + k.y * along * (1 - c),
          v.z * c + cross.z * s + k.z * along * (1 - c)};
}

// A few units of single-precision rounding at the scale of the scene (coordinates up to about 6).
constexpr double Rounding = 2e-5;

const Point RimPoint = {-2, 0, 0};
const Point Apex = {0, 6, 0};
const Point Centre = {0, 0, 0};

class SpinClock : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SpinDegrees;
    SpinDegrees = 0.0f;
  }
  void TearDown() override { SpinDegrees = saved_; }

  D3DXMATRIX WorldAt(int degrees) {
    SpinDegrees = static_cast<FLOAT>(degrees);
    return SpinWorldMatrix();
  }

 private:
  FLOAT saved_ = 0.0f;
};

TEST_F(SpinClock, CountsWholeDegreesAndWrapsAt360) {
  for (int frame = 0; frame < 3 * 360 + 5; ++frame) {
    ASSERT_EQ(SpinDegrees, static_cast<FLOAT>(frame % 360)) << "frame " << frame;
    AdvanceSpin();
  }
}

TEST_F(SpinClock, StepsFromOneValueToTheNext) {
  const struct {
    FLOAT from, to;
  } steps[] = {{0, 1}, {1, 2}, {358, 359}, {359, 0}};
  for (const auto& step : steps) {
    SpinDegrees = step.from;
    AdvanceSpin();
    EXPECT_EQ(SpinDegrees, step.to) << "from " << step.from;
  }
}

TEST_F(SpinClock, SettingItAfterKStepsEqualsTakingThem) {
  // Stepping one clock while setting another from scratch, over several revolutions, from any earlier value.
  FLOAT stepped = 0.0f;
  for (std::int64_t steps = 0; steps < 4 * 360 + 7; ++steps) {
    SpinDegrees = 123.0f;
    SetSpinAfterSteps(steps);
    ASSERT_EQ(SpinDegrees, stepped) << steps << " steps";
    SpinDegrees = stepped;
    AdvanceSpin();
    stepped = SpinDegrees;
  }
  const struct {
    std::int64_t steps;
    FLOAT degrees;
  } distant[] = {{1000000, 280}, {2147483647, 127}, {2147483648LL * 360 + 5, 5}, {std::int64_t{1} << 62, 184}};
  for (const auto& c : distant) {
    SetSpinAfterSteps(c.steps);
    EXPECT_EQ(SpinDegrees, c.degrees) << c.steps << " steps";
  }
}

TEST_F(SpinClock, ReadsTheClockWithoutMovingIt) {
  SpinDegrees = 42.0f;
  SpinWorldMatrix();
  EXPECT_EQ(SpinDegrees, 42.0f);
}

TEST_F(SpinClock, NoTurnIsTheIdentityWithinRounding) {
  const D3DXMATRIX world = WorldAt(0);
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(At(world, i / 4, i % 4), i % 5 == 0 ? 1.0 : 0.0, 2e-6) << "element " << i;
  }
}

// For every value of the clock: a rigid turn about the axis line, by that many degrees.
TEST_F(SpinClock, EveryValueTurnsAboutTheAxisLine) {
  for (int degrees = 0; degrees < 360; ++degrees) {
    SCOPED_TRACE(degrees);
    const D3DXMATRIX world = WorldAt(degrees);

    EXPECT_LE(Distance(Transform(RimPoint, world), RimPoint), Rounding);
    EXPECT_LE(Distance(Transform(Apex, world), Apex), Rounding);
    if (degrees != 0) {
      EXPECT_GT(Distance(Transform(Centre, world), Centre), 0.01);
    }

    for (const Point& p : {Point{2, 0, 0}, Point{0, 0, 2}, Point{0, 0, -2}, Centre, Point{1, 4, -1}}) {
      EXPECT_LE(Distance(Transform(p, world), TurnAboutAxis(p, degrees)), Rounding)
          << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    }

    // A proper rotation: orthonormal rows, determinant +1, affine last column.
    double e[3][3];
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) e[row][col] = At(world, row, col);
    }
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) {
        const double dot = e[a][0] * e[b][0] + e[a][1] * e[b][1] + e[a][2] * e[b][2];
        EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 4e-6) << "rows " << a << ", " << b;
      }
    }
    const double det = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                       e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                       e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
    EXPECT_NEAR(det, 1.0, 1e-5);
    EXPECT_EQ(world._14, 0.0f);
    EXPECT_EQ(world._24, 0.0f);
    EXPECT_EQ(world._34, 0.0f);
    EXPECT_EQ(world._44, 1.0f);
  }
}

struct Image {
  int degrees;
  Point from, to;
};

class SpinImages : public SpinClock, public ::testing::WithParamInterface<Image> {};

TEST_P(SpinImages, MapsThePointWhereTheTurnTakesIt) {
  const Image image = GetParam();
  const Point got = Transform(image.from, WorldAt(image.degrees));
  EXPECT_LE(Distance(got, image.to), Rounding) << "got (" << got.x << ", " << got.y << ", " << got.z << ")";
}

INSTANTIATE_TEST_SUITE_P(Turns, SpinImages,
                         ::testing::Values(Image{180, {2, 0, 0}, {-5.2, 2.4, 0}},
                                           Image{180, {0, 0, 0}, {-3.6, 1.2, 0}},
                                           Image{90, {2, 0, 0}, {-1.6, 1.2, -3.7947331922}},
                                           Image{270, {2, 0, 0}, {-1.6, 1.2, 3.7947331922}},
                                           Image{90, {0, 6, 0}, {0, 6, 0}}, Image{0, {1, 2, 3}, {1, 2, 3}}));

TEST_F(SpinClock, A360FrameRevolutionComesBackToTheStart) {
  const D3DXMATRIX start = SpinWorldMatrix();
  for (int frame = 0; frame < 360; ++frame) AdvanceSpin();
  EXPECT_EQ(SpinDegrees, 0.0f);
  EXPECT_TRUE(SpinWorldMatrix() == start);
}

}  // namespace
