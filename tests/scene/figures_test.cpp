// The three line figures, vertex by vertex. Their values do not pass through D3DX, so where the
// rounding rules fix a vertex it is compared bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "scene/figures.h"
#include "scene/scene_constants.h"

namespace {

constexpr FLOAT Radius = static_cast<FLOAT>(ConeRadius);
constexpr D3DCOLOR Red = 0x00FF0000;
constexpr D3DCOLOR Yellow = 0x00FFFF00;

std::uint32_t Bits(FLOAT value) { return std::bit_cast<std::uint32_t>(value); }

// Bit-exact, so that -0 is told from 0 and a last-place difference shows.
::testing::AssertionResult VertexIs(const LineVertex& v, FLOAT x, FLOAT y, FLOAT z, D3DCOLOR color) {
  if (Bits(v.x) == Bits(x) && Bits(v.y) == Bits(y) && Bits(v.z) == Bits(z) && v.color == color) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hexfloat << "(" << v.x << ", " << v.y << ", " << v.z << ", "
                                       << std::hex << v.color << ") is not (" << std::hexfloat << x << ", " << y
                                       << ", " << z << ", " << std::hex << color << ")";
}

bool SameBytes(const std::vector<LineVertex>& a, const std::vector<LineVertex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(LineVertex)) == 0;
}

class AxisLine : public ::testing::TestWithParam<D3DCOLOR> {};

TEST_P(AxisLine, RunsThroughTheRimPointAndTheApexAcrossTheView) {
  const D3DCOLOR color = GetParam();
  const std::vector<LineVertex> axis = BuildAxisLine(color);
  ASSERT_EQ(axis.size(), 2u);
  EXPECT_TRUE(VertexIs(axis[0], -10.0f, -24.0f, 0.0f, color));
  EXPECT_TRUE(VertexIs(axis[1], 10.0f, 36.0f, 0.0f, color));
}

INSTANTIATE_TEST_SUITE_P(Colors, AxisLine, ::testing::Values(Red, Yellow, 0x00000000u, 0xFFFFFFFFu, 0x80123456u));

TEST(RimCircle, FiftySegmentsCloseOnlyWithinRounding) {
  const std::vector<LineVertex> rim = BuildRimCircle(Radius, 50, Yellow);
  ASSERT_EQ(rim.size(), 51u);
  EXPECT_TRUE(VertexIs(rim[0], 2.0f, 0.0f, 0.0f, Yellow));
  // The accumulated angle ends at 6.2831874, past 2 pi; i * step would end at 6.2831855, short of it.
  EXPECT_TRUE(VertexIs(rim[50], 2.0f, 0.0f, std::bit_cast<FLOAT>(0x368bbbd3u), Yellow));  // z = 4.1643884e-6
  EXPECT_NE(std::memcmp(&rim[0], &rim[50], sizeof(LineVertex)), 0);
}

class RimCircleSegments : public ::testing::TestWithParam<INT> {};

TEST_P(RimCircleSegments, IsAStripOfEqualChordsOnTheCircle) {
  const INT segments = GetParam();
  const D3DCOLOR color = 0xA1B2C3D4;
  const std::vector<LineVertex> rim = BuildRimCircle(Radius, segments, color);
  ASSERT_EQ(rim.size(), static_cast<size_t>(segments) + 1);
  EXPECT_TRUE(VertexIs(rim[0], Radius, 0.0f, 0.0f, color));

  const double pi = std::acos(-1.0);
  const double chord = 2.0 * ConeRadius * std::sin(pi / segments);
  for (size_t i = 0; i < rim.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Bits(rim[i].y), Bits(0.0f));
    EXPECT_EQ(rim[i].color, color);
    EXPECT_NEAR(std::hypot(rim[i].x, rim[i].z), ConeRadius, 1e-6);
    if (i > 0) {
      EXPECT_NEAR(std::hypot(rim[i].x - rim[i - 1].x, rim[i].z - rim[i - 1].z), chord, 1e-5);
    }
  }
  // The strip sets out from +x towards +z.
  if (segments >= 3) {
    EXPECT_GT(rim[1].z, 0.0f);
  }
  // Each accumulated step may round the angle by half a unit in the last place of a number below 2 pi.
  const double closing = 1e-6 * (segments + 1);
  EXPECT_NEAR(rim.back().x, rim.front().x, closing);
  EXPECT_NEAR(rim.back().z, rim.front().z, closing);
}

INSTANTIATE_TEST_SUITE_P(Counts, RimCircleSegments, ::testing::Values(1, 2, 3, 4, 7, 32, 50, 360, 1000));

TEST(ConeLines, ThirtyTwoLinesFromTheApex) {
  const std::vector<LineVertex> cone = BuildConeLines(Radius, 32, Yellow);
  ASSERT_EQ(cone.size(), 64u);
  for (size_t i = 0; i < cone.size(); i += 2) {
    EXPECT_TRUE(VertexIs(cone[i], 0.0f, 6.0f, 0.0f, Yellow)) << "vertex " << i;
  }
  EXPECT_TRUE(VertexIs(cone[1], 2.0f, 0.0f, 0.0f, Yellow));
  // The step is pi/8, so vertex 9 (the fifth rim point) sits at pi/2: z exactly 2, x the cosine's rounding.
  EXPECT_TRUE(VertexIs(cone[9], std::bit_cast<FLOAT>(0xb3bbbd2eu), 0.0f, 2.0f, Yellow));  // x = -8.742278e-8
  EXPECT_TRUE(VertexIs(cone[3], std::bit_cast<FLOAT>(0x3fec835eu), 0.0f, cone[3].z, Yellow));  // cos(pi/8) * 2
}

// The rim points go twice around: line i and line i + 16 end on the same point within rounding, which
// grows a little with each accumulated step.
TEST(ConeLines, SecondRoundRepeatsTheFirstWithinRounding) {
  const std::vector<LineVertex> cone = BuildConeLines(Radius, 32, Yellow);
  ASSERT_EQ(cone.size(), 64u);
  EXPECT_NEAR(cone[33].x, cone[1].x, 2e-6);
  EXPECT_NEAR(cone[33].z, cone[1].z, 2e-6);
  for (size_t line = 0; line < 16; ++line) {
    SCOPED_TRACE(line);
    const LineVertex& first = cone[2 * line + 1];
    const LineVertex& second = cone[2 * (line + 16) + 1];
    EXPECT_NEAR(second.x, first.x, 1e-5);
    EXPECT_NEAR(second.z, first.z, 1e-5);
    EXPECT_EQ(Bits(second.y), Bits(0.0f));
  }
  // The 16 distinct generators stand 22.5 degrees apart: neighbours are one chord of a 16-gon apart.
  const double chord = 2.0 * ConeRadius * std::sin(std::acos(-1.0) / 16);
  for (size_t line = 1; line < 32; ++line) {
    const LineVertex& a = cone[2 * line - 1];
    const LineVertex& b = cone[2 * line + 1];
    EXPECT_NEAR(std::hypot(b.x - a.x, b.z - a.z), chord, 1e-5) << "lines " << line - 1 << " and " << line;
  }
}

struct ConeCase {
  FLOAT radius;
  INT count;
};

class ConeLinesShapes : public ::testing::TestWithParam<ConeCase> {};

TEST_P(ConeLinesShapes, ApexAndRimFollowTheRadius) {
  const ConeCase c = GetParam();
  const std::vector<LineVertex> cone = BuildConeLines(c.radius, c.count, Red);
  ASSERT_EQ(cone.size(), 2 * static_cast<size_t>(c.count));
  const FLOAT apexHeight = static_cast<FLOAT>(static_cast<double>(c.radius) * 3.0);
  for (size_t i = 0; i < cone.size(); i += 2) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(VertexIs(cone[i], 0.0f, apexHeight, 0.0f, Red));
    EXPECT_EQ(Bits(cone[i + 1].y), Bits(0.0f));
    EXPECT_EQ(cone[i + 1].color, Red);
    const double radius = c.radius;
    EXPECT_NEAR(std::hypot(cone[i + 1].x, cone[i + 1].z), radius, 1e-6 * (1 + radius));
  }
  EXPECT_TRUE(VertexIs(cone[1], c.radius, 0.0f, 0.0f, Red));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ConeLinesShapes,
                         ::testing::Values(ConeCase{2.0f, 32}, ConeCase{2.0f, 1}, ConeCase{2.0f, 7},
                                           ConeCase{1.5f, 8}, ConeCase{0.1f, 100}, ConeCase{1000.0f, 64}));

// The rim circle and the cone's rim points lie on one circle: both builders use the same angles where
// the steps agree (the cone's 4 pi / 2n equals the circle's 2 pi / n).
TEST(Figures, RimAndConeShareTheirFirstPoints) {
  const std::vector<LineVertex> rim = BuildRimCircle(Radius, 16, Yellow);
  const std::vector<LineVertex> cone = BuildConeLines(Radius, 32, Yellow);
  for (size_t i = 0; i < 16; ++i) EXPECT_TRUE(VertexIs(cone[2 * i + 1], rim[i].x, 0.0f, rim[i].z, Yellow)) << i;
}

class NonPositiveCount : public ::testing::TestWithParam<INT> {};

TEST_P(NonPositiveCount, GivesAnEmptyFigure) {
  EXPECT_TRUE(BuildRimCircle(Radius, GetParam(), Yellow).empty());
  EXPECT_TRUE(BuildConeLines(Radius, GetParam(), Yellow).empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, NonPositiveCount, ::testing::Values(0, -1, -50, INT_MIN));

TEST(Figures, SameArgumentsGiveTheSameVertices) {
  const std::vector<LineVertex> rim = BuildRimCircle(Radius, 50, Yellow);
  const std::vector<LineVertex> cone = BuildConeLines(Radius, 32, Yellow);
  const std::vector<LineVertex> axis = BuildAxisLine(Red);
  BuildRimCircle(0.5f, 7, Red);
  BuildConeLines(3.0f, 5, Red);
  EXPECT_TRUE(SameBytes(BuildRimCircle(Radius, 50, Yellow), rim));
  EXPECT_TRUE(SameBytes(BuildConeLines(Radius, 32, Yellow), cone));
  EXPECT_TRUE(SameBytes(BuildAxisLine(Red), axis));
}

}  // namespace
