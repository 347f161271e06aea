// Which pixels a line lights: the diamond rule, its ties, the last pixel, clipping and bad coordinates.
// Every case draws on a 16 × 16 back buffer with identity transforms, so that a vertex placed with
// AtPixel lands exactly on that pixel position (pixel centres at integer coordinates).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "tests/d3d9/device_fixture.h"
#include "tests/pictures/failed_pictures.h"

namespace {

PixelSet Row(int y, int fromX, int toX) {
  PixelSet pixels;
  for (int x = fromX; x <= toX; ++x) pixels.insert({x, y});
  return pixels;
}

PixelSet Column(int x, int fromY, int toY) {
  PixelSet pixels;
  for (int y = fromY; y <= toY; ++y) pixels.insert({x, y});
  return pixels;
}

PixelSet Join(PixelSet a, const PixelSet& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TestVertex Raw(float x, float y, float z = 0.5f) { return TestVertex{x, y, z, Red}; }

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinity = std::numeric_limits<float>::infinity();

struct RasterCase {
  std::string name;
  std::vector<TestVertex> vertices;
  D3DPRIMITIVETYPE type;
  UINT count;
  DWORD lastPixel;
  PixelSet expected;
};

void PrintTo(const RasterCase& rasterCase, std::ostream* out) { *out << rasterCase.name; }

TestVertex P(double x, double y, float z = 0.5f) { return AtPixel(x, y, Red, z); }

RasterCase Line(std::string name, TestVertex from, TestVertex to, DWORD lastPixel, PixelSet expected) {
  return RasterCase{std::move(name), {from, to}, D3DPT_LINELIST, 1, lastPixel, std::move(expected)};
}

std::vector<RasterCase> Cases() {
  return {
      // Straight lines: first pixel in, last pixel out unless D3DRS_LASTPIXEL adds it.
      Line("HorizontalWithLastPixel", P(2, 4), P(9, 4), TRUE, Row(4, 2, 9)),
      Line("HorizontalWithoutLastPixel", P(2, 4), P(9, 4), FALSE, Row(4, 2, 8)),
      Line("HorizontalReversed", P(9, 4), P(2, 4), FALSE, Row(4, 3, 9)),
      Line("VerticalDown", P(5, 1), P(5, 7), FALSE, Column(5, 1, 6)),
      Line("VerticalUp", P(5, 7), P(5, 1), FALSE, Column(5, 2, 7)),
      Line("OnePixelWithLastPixel", P(3, 3), P(4, 3), TRUE, {{3, 3}, {4, 3}}),
      Line("OnePixelWithoutLastPixel", P(3, 3), P(4, 3), FALSE, {{3, 3}}),
      Line("ZeroLengthWithLastPixel", P(6, 6), P(6, 6), TRUE, {{6, 6}}),
      Line("ZeroLengthWithoutLastPixel", P(6, 6), P(6, 6), FALSE, {}),
      Line("InsideOneDiamondWithLastPixel", P(6.125, 6), P(6.375, 6), TRUE, {{6, 6}}),
      Line("InsideOneDiamondWithoutLastPixel", P(6.125, 6), P(6.375, 6), FALSE, {}),

      // Every octant from (8, 8), slopes ½ and 2: one pixel per column (x-major) or row (y-major),
      // and where the line passes halfway between two pixels, the upper or the left one.
      Line("OctantRightDown", P(8, 8), P(12, 10), FALSE, {{8, 8}, {9, 8}, {10, 9}, {11, 9}}),
      Line("OctantRightDownReversed", P(12, 10), P(8, 8), FALSE, {{9, 8}, {10, 9}, {11, 9}, {12, 10}}),
      Line("OctantRightUp", P(8, 8), P(12, 6), FALSE, {{8, 8}, {9, 7}, {10, 7}, {11, 6}}),
      Line("OctantLeftDown", P(8, 8), P(4, 10), FALSE, {{8, 8}, {7, 8}, {6, 9}, {5, 9}}),
      Line("OctantLeftUp", P(8, 8), P(4, 6), FALSE, {{8, 8}, {7, 7}, {6, 7}, {5, 6}}),
      Line("OctantDownRight", P(8, 8), P(10, 12), FALSE, {{8, 8}, {8, 9}, {9, 10}, {9, 11}}),
      Line("OctantDownLeft", P(8, 8), P(6, 12), FALSE, {{8, 8}, {7, 9}, {7, 10}, {6, 11}}),
      Line("OctantUpRight", P(8, 8), P(10, 4), FALSE, {{8, 8}, {8, 7}, {9, 6}, {9, 5}}),
      Line("OctantUpLeft", P(8, 8), P(6, 4), FALSE, {{8, 8}, {7, 7}, {7, 6}, {6, 5}}),
      Line("DiagonalDownRight", P(8, 8), P(12, 12), FALSE, {{8, 8}, {9, 9}, {10, 10}, {11, 11}}),
      Line("DiagonalDownLeft", P(8, 8), P(4, 12), FALSE, {{8, 8}, {7, 9}, {6, 10}, {5, 11}}),

      // Ties and the diamond's own shape.
      Line("HalfwayBetweenRowsLightsTheUpper", P(2, 4.5), P(6, 4.5), TRUE, Row(4, 2, 6)),
      Line("HalfwayBetweenColumnsLightsTheLeft", P(4.5, 2), P(4.5, 6), TRUE, Column(4, 2, 6)),
      Line("StartOutsideTheDiamondOfItsPixel", P(4.3, 4.3), P(7, 4.3), TRUE, Row(4, 5, 7)),
      Line("EndBetweenDiamondsNeedsNoLastPixel", P(4, 4), P(6.5, 4.4), FALSE, Row(4, 4, 6)),

      // Clipping to the viewport: the visible part lights what the whole line would.
      Line("PartlyOutsideOnTheLeft", P(-8, 4), P(4, 4), TRUE, Row(4, 0, 4)),
      Line("EndCutOffByClippingStillLightsItsPixel", P(8, 4), P(-8, 4), FALSE, Row(4, 0, 8)),
      Line("PastTheRightEdge", P(4, 4), P(20, 4), TRUE, Row(4, 4, 15)),
      Line("PastTheBottomEdge", P(4, 4), P(4, 20), TRUE, Column(4, 4, 15)),
      Line("WhollyOutsideOnTheLeft", P(-8, 4), P(-2, 4), TRUE, {}),
      Line("WhollyOutsideBelowAndRight", P(20, 17), P(30, 25), TRUE, {}),
      Line("ClippedAtTheNearPlane", P(2, 6, -1.0f), P(10, 6, 1.0f), TRUE, Row(6, 6, 10)),
      Line("ClippedAtTheFarPlane", P(2, 6, 0.0f), P(10, 6, 2.0f), FALSE, Row(6, 2, 6)),
      Line("BehindTheNearPlane", P(2, 6, -2.0f), P(10, 6, -0.5f), TRUE, {}),

      // Coordinates no pixel can hold.
      Line("NotANumber", Raw(NaN, 0.0f), Raw(0.5f, 0.0f), TRUE, {}),
      Line("Infinite", Raw(0.0f, Infinity), Raw(0.5f, 0.0f), TRUE, {}),
      Line("LargeAcrossTheWholeView", Raw(-1e12f, 0.5f), Raw(1e12f, 0.5f), TRUE, Row(4, 0, 15)),
      Line("HugeFromOneSide", Raw(-3e38f, 0.5f), P(8, 4), TRUE, Row(4, 0, 8)),
      Line("HugeAndWhollyOutside", Raw(-3e38f, 3e38f), Raw(3e38f, 3e38f), TRUE, {}),
      RasterCase{"BadLineDoesNotStopTheOthers",
                 {Raw(NaN, NaN), Raw(0.0f, 0.0f), P(2, 2), P(5, 2)},
                 D3DPT_LINELIST,
                 2,
                 TRUE,
                 Row(2, 2, 5)},

      // A strip draws each inner joint once, as the first pixel of the next line.
      RasterCase{"StripWithoutLastPixel",
                 {P(2, 2), P(6, 2), P(6, 6)},
                 D3DPT_LINESTRIP,
                 2,
                 FALSE,
                 Join(Row(2, 2, 5), Column(6, 2, 5))},
      RasterCase{"StripWithLastPixel",
                 {P(2, 2), P(6, 2), P(6, 6)},
                 D3DPT_LINESTRIP,
                 2,
                 TRUE,
                 Join(Row(2, 2, 5), Column(6, 2, 6))},
  };
}

// The picture a case expects: its pixels in the line's colour on the background.
TestPicture Painted(const PixelSet& pixels) {
  TestPicture picture{TargetWidth, TargetHeight,
                      std::vector<std::uint32_t>(static_cast<std::size_t>(TargetWidth * TargetHeight), Background)};
  for (const auto& [x, y] : pixels) picture.pixels[static_cast<std::size_t>(y * TargetWidth + x)] = Red;
  return picture;
}

class RasterisationTest : public DeviceTest, public ::testing::WithParamInterface<RasterCase> {};

TEST_P(RasterisationTest, LightsExactlyTheExpectedPixels) {
  const RasterCase& rasterCase = GetParam();
  ASSERT_EQ(device->SetRenderState(D3DRS_LASTPIXEL, rasterCase.lastPixel), D3D_OK);
  ASSERT_EQ(Draw(rasterCase.vertices, rasterCase.type, rasterCase.count), D3D_OK);
  const PixelSet lit = LitPixels();
  EXPECT_EQ(lit, rasterCase.expected) << KeepFailedPictures(TestPicture{TargetWidth, TargetHeight, ReadBack()},
                                                            Painted(rasterCase.expected));
}

// Both ends enormous and opposite: double precision cannot place the visible middle exactly, but
// whatever is drawn stays on the line's row and inside the target.
TEST_F(DeviceTest, EnormousLineThroughTheViewStaysOnItsRow) {
  ASSERT_EQ(Draw({Raw(-1e30f, 0.5f), Raw(1e30f, 0.5f)}, D3DPT_LINELIST, 1), D3D_OK);
  const PixelSet lit = LitPixels();
  EXPECT_FALSE(lit.empty());
  for (const auto& [x, y] : lit) EXPECT_EQ(y, 4) << "pixel (" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(Lines, RasterisationTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RasterCase>& param_info) { return param_info.param.name; });

// Viewports that reach far past the target, up to the largest a DWORD can say: the clip volume maps onto
// all of the viewport, and only the part on the target is cleared or drawn. A diagonal of the clip
// volume from its top left corner runs along the pixels' diagonal from the viewport's corner. Lines that
// reach billions of pixels away are cut first, so that the rasteriser's arithmetic stays in range.
struct FarViewportCase {
  const char* name;
  D3DVIEWPORT9 viewport;
  int firstPixel;  // where the diagonal enters the target (x = y - rise), or -1 when the viewport is off it
  int rise;
};

class FarViewport : public DeviceTest, public ::testing::WithParamInterface<FarViewportCase> {};

TEST_P(FarViewport, DrawsAndClearsOnlyWhatLiesOnTheTarget) {
  const FarViewportCase& row = GetParam();
  ASSERT_EQ(device->SetViewport(&row.viewport), D3D_OK);
  // The second line, across the middle of the clip volume, lies far below the target in every case.
  ASSERT_EQ(Draw({Raw(-1.0f, 1.0f), Raw(1.0f, -1.0f), Raw(-1.0f, 0.0f), Raw(1.0f, 0.0f)}, D3DPT_LINELIST, 2), D3D_OK);
  PixelSet expected;
  for (int x = row.firstPixel; row.firstPixel >= 0 && x < TargetWidth && x + row.rise < TargetHeight; ++x) {
    expected.insert({x, x + row.rise});
  }
  EXPECT_EQ(LitPixels(), expected);

  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, Red, 1.0f, 0), D3D_OK);
  const std::size_t left = std::min<std::size_t>(row.viewport.X, TargetWidth);
  const std::size_t top = std::min<std::size_t>(row.viewport.Y, TargetHeight);
  EXPECT_EQ(LitPixels().size(), (TargetWidth - left) * (TargetHeight - top));
}

INSTANTIATE_TEST_SUITE_P(
    Viewports, FarViewport,
    ::testing::Values(FarViewportCase{"AsLargeAsADwordSays", {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.0f, 1.0f}, 0, 0},
                      FarViewportCase{"FromInsideToFarBeyond", {2, 3, 1u << 22, 1u << 22, 0.0f, 1.0f}, 2, 1},
                      FarViewportCase{"WhollyBeyondWithAnEndThatWraps", {0xFFFFFFF0u, 0, 0x20, 4, 0.0f, 1.0f}, -1, 0},
                      FarViewportCase{"WhollyBelow", {0, 0xFFFFFF00u, 16, 0x1000, 0.0f, 1.0f}, -1, 0}),
    [](const ::testing::TestParamInfo<FarViewportCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
