// The frame as it lands on the back buffer: what must be lit, in which colour, and that nothing else is.

#include <algorithm>
#include <cmath>

#include "scene/figures.h"
#include "scene/scene_constants.h"
#include "tests/render/render_fixture.h"

namespace {

// World units to back-buffer pixels for the 800 × 600 view: 40 pixels a unit, the origin at the centre.
double PixelX(double x) { return (x + 10.0) * 40.0; }
double PixelY(double y) { return 300.0 - y * 40.0; }

double DistanceToSegment(double px, double py, const PixelSegment& s) {
  const double dx = s.x1 - s.x0;
  const double dy = s.y1 - s.y0;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

TEST_F(RenderTest, FirstFrameShowsTheUprightConeAndTheAxis) {
  const FramePixels frame = Draw();
  ASSERT_EQ(frame.width, 800u);
  ASSERT_EQ(frame.height, 600u);

  struct Expected {
    const char* what;
    double x, y;  // world units
    std::uint32_t color;
  };
  const Expected points[] = {
      {"left end of the base, edge-on", -2.0, 0.0, Yellow},
      {"right end of the base", 2.0, 0.0, Yellow},
      {"centre of the base", 0.0, 0.0, Yellow},
      {"apex", 0.0, 6.0, Yellow},
      {"axis between rim point and apex, drawn over by the cone", -1.0, 3.0, Yellow},
      {"axis below the base", -4.0, -6.0, Red},
      {"axis above the apex", 0.25, 6.75, Red},
      {"axis where it leaves the bottom of the view", -4.5, -7.49, Red},
      {"axis where it leaves the top of the view", 0.49, 7.49, Red},
      {"empty view, right", 6.0, 3.0, Black},
      {"empty view, below the base", 1.0, -2.0, Black},
  };
  for (const Expected& p : points) {
    EXPECT_TRUE(ColorNear(frame, PixelX(p.x), PixelY(p.y), p.color)) << p.what;
  }
  // Clipped to the view, the axis still reaches the bottom and top rows.
  EXPECT_TRUE(ColorNear(frame, PixelX((PixelY(0) - 599) / 40.0 / 3.0 - 2.0), 599, Red));
  EXPECT_TRUE(ColorNear(frame, PixelX((PixelY(0) - 0) / 40.0 / 3.0 - 2.0), 0, Red));
}

class FramePictureTest : public RenderTest, public ::testing::WithParamInterface<int> {};

// Every lit pixel lies on a line of the frame, in that line's colour, and every line is drawn.
TEST_P(FramePictureTest, LitPixelsAreExactlyTheFramesLines) {
  for (int i = 0; i < GetParam(); ++i) AdvanceSpin();
  const std::vector<PixelSegment> segments = ExpectedSegments();
  const FramePixels frame = Draw();

  int lit = 0;
  for (UINT y = 0; y < frame.height; ++y) {
    for (UINT x = 0; x < frame.width; ++x) {
      const std::uint32_t color = frame.At(x, y);
      if (color == Black) continue;
      ++lit;
      ASSERT_TRUE(color == Red || color == Yellow) << "pixel " << x << "," << y << " is " << std::hex << color;
      double nearest = 1e9;
      for (const PixelSegment& s : segments) {
        if (s.color == color) nearest = std::min(nearest, DistanceToSegment(x, y, s));
      }
      ASSERT_LE(nearest, 1.0) << "stray pixel at " << x << "," << y;
    }
  }
  EXPECT_GT(lit, 800);

  // Each line shows its own colour along its length, except where the cone is drawn over the axis.
  for (const PixelSegment& s : segments) {
    for (double t = 0.1; t < 1.0; t += 0.2) {
      const double x = s.x0 + t * (s.x1 - s.x0);
      const double y = s.y0 + t * (s.y1 - s.y0);
      if (x < 0 || y < 0 || x > frame.width - 1.0 || y > frame.height - 1.0) continue;
      const bool underCone = s.color == Red && y >= PixelY(3.0 * ConeRadius) && y <= PixelY(0.0);
      EXPECT_TRUE(ColorNear(frame, x, y, underCone ? Yellow : s.color)) << "gap at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SpinAngles, FramePictureTest, ::testing::Values(0, 1, 45, 90, 180, 270, 359));

TEST_F(RenderTest, AFullRevolutionGivesTheFirstPictureBack) {
  const FramePixels first = Draw();
  for (int i = 0; i < 360; ++i) RenderFrame();
  EXPECT_EQ(SpinDegrees, 0.0f);
  const FramePixels again = Draw();
  EXPECT_TRUE(first.argb == again.argb);

  AdvanceSpin();
  EXPECT_FALSE(first.argb == Draw().argb) << "one degree must change the picture";
}

TEST_F(RenderTest, RenderFramePresentsAndAdvancesTheSpin) {
  RenderFrame();
  EXPECT_EQ(SpinDegrees, 1.0f);
  RenderFrame();
  EXPECT_EQ(SpinDegrees, 2.0f);
}

}  // namespace
