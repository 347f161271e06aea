// Frames written by brevandil-capture against the geometry of the scene, worked out here from the world
// coordinates alone: the red axis line y = 3(x + 2), the base circle of radius 2 in the plane y = 0 and
// the apex (0, 6, 0), turned by the frame's angle about the axis line, then viewed with x from -10 to 10
// across the width and y centred, one world unit being W / 20 pixels, pixel centres at whole coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "tests/capture/capture_test_support.h"

namespace {

constexpr std::uint32_t Black = 0x000000u;
constexpr std::uint32_t Red = 0xFF0000u;
constexpr std::uint32_t Yellow = 0xFFFF00u;

struct Vec3 {
  double x, y, z;
};

// End points are in pixels, not world units, with y growing downwards as in the image.
struct Segment {
  double x0, y0, x1, y1;
  std::uint32_t color;
};

// A turn by `degrees` about the axis line through the rim point (-2, 0, 0) and the apex (0, 6, 0),
// positive from +x towards +y when seen down the axis direction (1, 3, 0) (Rodrigues' formula).
Vec3 TurnAboutAxis(Vec3 p, double degrees) {
  const double length = std::sqrt(10.0);
  const Vec3 u = {1 / length, 3 / length, 0};
  // Moves the rim point (-2, 0, 0) to the origin, so that the axis passes through it as the
  // formula needs; the -2 in the result moves it back.
  const Vec3 v = {p.x + 2, p.y, p.z};
  const double angle = degrees * std::numbers::pi / 180;
  const double c = std::cos(angle), s = std::sin(angle);
  // The part of v along the axis, which the turn leaves alone. For the base centre (0, 0, 0)
  // turned by 180 degrees, v is (2, 0, 0) and u * along is (0.2, 0.6, 0), so the result is (0.4 -
  // 2 - 2, 1.2, 0) = (-3.6, 1.2, 0), its mirror image across the axis.
  const double along = u.x * v.x + u.y * v.y + u.z * v.z;
  const Vec3 cross = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  return {v.x * c + cross.x * s + u.x * along * (1 - c) - 2, v.y * c + cross.y * s + u.y * along * (1 - c),
          v.z * c + cross.z * s + u.z * along * (1 - c)};
}

// Drops z, as the view is a parallel projection. Both directions scale by the width, so a
// different height shows more or less of the scene without stretching it. At 784 x 562 a unit is
// 39.2 pixels and the apex (0, 6, 0) lands at (392, 45.8).
struct View {
  int width, height;
  double PixelX(const Vec3& p) const { return (p.x + 10) * width / 20.0; }
  double PixelY(const Vec3& p) const { return height / 2.0 - p.y * width / 20.0; }
  Segment Line(const Vec3& a, const Vec3& b, std::uint32_t color) const {
    return {PixelX(a), PixelY(a), PixelX(b), PixelY(b), color};
  }
};

// Builds every line of the scene for a frame, one degree a frame, so frame 405 is drawn at 45
// degrees. The red line is the axis of the turn and needs no turning itself. Its ends follow from
// y = 3(x + 2) at x = -10 and x = 10.
std::vector<Segment> ExpectedSegments(std::int64_t frame, const View& view) {
  const double degrees = static_cast<double>(frame % 360);
  std::vector<Segment> segments = {view.Line({-10, -24, 0}, {10, 36, 0}, Red)};
  const auto rim = [&](int step, int steps) {
    const double angle = 2 * std::numbers::pi * step / steps;
    return TurnAboutAxis({2 * std::cos(angle), 0, 2 * std::sin(angle)}, degrees);
  };
  // The circle is 50 straight chords; the last one ends at rim(50, 50), which is the starting
  // point again.
  for (int i = 0; i < 50; ++i) segments.push_back(view.Line(rim(i, 50), rim(i + 1, 50), Yellow));
  const Vec3 apex = TurnAboutAxis({0, 6, 0}, degrees);
  // Step 8 of 16 is the rim point (-2, 0, 0), which lies on the axis like the apex. That yellow
  // line therefore covers part of the red one in every frame.
  for (int i = 0; i < 16; ++i) segments.push_back(view.Line(apex, rim(i, 16), Yellow));
  return segments;
}

double Distance(double x, double y, const Segment& s) {
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  const double squared = dx * dx + dy * dy;
  // The nearest point of the endless line as a fraction of the segment; clamping it makes points
  // beyond an end measure to that end. A segment seen end-on can shrink to a point, and the test
  // on `squared` avoids dividing by zero there.
  double t = squared > 0 ? ((x - s.x0) * dx + (y - s.y0) * dy) / squared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
}

double NearestOfColor(double x, double y, const std::vector<Segment>& segments, std::uint32_t color) {
  // Stays infinite when no segment has the colour, so comparisons with a limit then fail.
  double nearest = INFINITY;
  for (const Segment& s : segments) {
    if (s.color == color) nearest = std::min(nearest, Distance(x, y, s));
  }
  return nearest;
}

// Looks at the 3 x 3 pixels around the rounded position, which leaves room for different rounding
// in the line drawing. Neighbours outside the picture are skipped, because At does not check its
// range.
bool ColorAround(const RgbImage& image, double x, double y, std::uint32_t color) {
  const long cx = std::lround(x), cy = std::lround(y);
  for (long py = cy - 1; py <= cy + 1; ++py) {
    for (long px = cx - 1; px <= cx + 1; ++px) {
      if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
      if (image.At(static_cast<int>(px), static_cast<int>(py)) == color) return true;
    }
  }
  return false;
}

std::string Hex(std::uint32_t color) {
  std::ostringstream out;
  out << std::hex << color;
  return out.str();
}

// Uses EXPECT and not ASSERT because an ASSERT cannot leave a function that returns a value. After
// a failed run or decode the image stays 0 x 0, so callers must compare its size before reading
// pixels.
RgbImage CaptureStill(const std::vector<std::string>& args, const ScratchDir& dir, const std::string& name) {
  std::vector<std::string> full = args;
  full.push_back("--out");
  full.push_back(dir.File(name));
  const ProcessResult run = RunCapture(full);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  RgbImage image;
  EXPECT_TRUE(DecodePng(ReadBytes(dir.Path() / name), &image)) << name;
  return image;
}

struct FrameCase {
  const char* name;
  std::int64_t frame;
  int width, height;  // 0: the default size, no --size given
};

// GoogleTest finds this by its argument type and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class CapturedFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(CapturedFrame, DrawsTheSceneWhereTheGeometryPutsItAndNothingElse) {
  const FrameCase& c = GetParam();
  ScratchDir dir;
  std::vector<std::string> args = {"--frame", std::to_string(c.frame)};
  if (c.width != 0) {
    args.push_back("--size");
    args.push_back(std::to_string(c.width) + "x" + std::to_string(c.height));
  }
  const RgbImage image = CaptureStill(args, dir, "frame.png");
  // The default size is written out here on purpose: the tool's own default is checked against it.
  const View view = {c.width != 0 ? c.width : 784, c.height != 0 ? c.height : 562};
  ASSERT_EQ(image.width, view.width);
  ASSERT_EQ(image.height, view.height);
  const std::vector<Segment> segments = ExpectedSegments(c.frame, view);

  // Every expected line is there, in its colour, within a pixel; the yellow figure is drawn after the
  // axis, so where a yellow line runs along or across the red one the red may show yellow.
  int misses = 0;
  std::string firstMisses;
  for (const Segment& s : segments) {
    const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
    // Two samples for each pixel of length, so steps are at most half a pixel. The minimum of 1
    // keeps the division by `samples` valid for a segment that has shrunk to a point.
    const int samples = std::max(1, static_cast<int>(std::ceil(length * 2)));
    for (int i = 0; i <= samples; ++i) {
      const double t = static_cast<double>(i) / samples;
      const double x = s.x0 + t * (s.x1 - s.x0), y = s.y0 + t * (s.y1 - s.y0);
      // Leaves out samples beyond the picture, such as most of the red line's far ends, and those
      // right at its border.
      if (x < 1 || y < 1 || x > view.width - 2 || y > view.height - 2) continue;
      bool found = ColorAround(image, x, y, s.color);
      // Only red gets this second chance, and only close to a yellow line; a yellow sample that
      // shows red still counts as a miss.
      if (!found && s.color == Red && NearestOfColor(x, y, segments, Yellow) <= 1.5) {
        found = ColorAround(image, x, y, Yellow);
      }
      // Every miss is counted, but only the first five are spelled out in the message.
      if (!found && ++misses <= 5) {
        firstMisses += " (" + std::to_string(x) + ", " + std::to_string(y) + ") " + Hex(s.color);
      }
    }
  }
  EXPECT_EQ(misses, 0) << "expected line pixels missing:" << firstMisses;

  // Every lit pixel is red or yellow and lies within a pixel of an expected line of its colour.
  int strays = 0;
  int lit = 0;
  std::string firstStrays;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t color = image.At(x, y);
      if (color == Black) continue;
      ++lit;
      // The opposite check, from pixels to lines. Any third colour, such as a blend from
      // smoothing, is a stray wherever it lies.
      const bool near = (color == Red || color == Yellow) && NearestOfColor(x, y, segments, color) <= 1.0;
      if (!near && ++strays <= 5) {
        firstStrays += " (" + std::to_string(x) + ", " + std::to_string(y) + ") " + Hex(color);
      }
    }
  }
  EXPECT_EQ(strays, 0) << "pixels lit away from their lines:" << firstStrays;
  EXPECT_GE(lit, view.height) << "the red line alone crosses the whole height";
}

// The sizes vary the shape as well as the scale: 300 x 500 has 15 pixels a unit and shows far more
// above and below the cone. FullRevolution names the default size explicitly.
INSTANTIATE_TEST_SUITE_P(Frames, CapturedFrame,
                         ::testing::Values(FrameCase{"Upright", 0, 0, 0}, FrameCase{"QuarterTurn", 90, 0, 0},
                                           FrameCase{"FullRevolution", 360, 784, 562},
                                           FrameCase{"HalfTurnOnATallPicture", 180, 300, 500},
                                           FrameCase{"SecondRevolution", 405, 640, 240}),
                         [](const ::testing::TestParamInfo<FrameCase>& c) { return std::string(c.param.name); });

TEST(CapturedFrames, RepeatAfterOneRevolutionByteForByte) {
  ScratchDir dir;
  // Frame 1 is the control: without it, a tool that ignored the frame number would pass.
  for (const char* frame : {"0", "1", "360"}) {
    const ProcessResult run = RunCapture({"--frame", frame, "--out", dir.File(std::string(frame) + ".png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const std::vector<unsigned char> first = ReadBytes(dir.Path() / "0.png");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(ReadBytes(dir.Path() / "360.png"), first);
  EXPECT_NE(ReadBytes(dir.Path() / "1.png"), first) << "frame 1 is turned by a degree";
}

TEST(CapturedFrames, PngIsEightBitRgbWithoutTimestamp) {
  ScratchDir dir;
  const ProcessResult run = RunCapture({"--frame", "30", "--size", "97x41", "--out", dir.File("f.png")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<unsigned char> png = ReadBytes(dir.Path() / "f.png");
  // The signature and the whole IHDR chunk take 33 bytes. After 8 bytes of signature, 4 of length,
  // 4 of type and 8 of width and height, byte 24 is the bit depth and byte 25 the colour type,
  // where 2 means RGB.
  ASSERT_GE(png.size(), 33u);
  EXPECT_EQ(png[24], 8);
  EXPECT_EQ(png[25], 2);
  for (const std::string& chunk : PngChunkTypes(png)) {
    EXPECT_TRUE(chunk == "IHDR" || chunk == "IDAT" || chunk == "IEND") << chunk;
  }
}

#if BREVANDIL_CAPTURE_GIF
TEST(CapturedAnimation, ShowsTheSameFramesAsTheStillsAndLoops) {
  ScratchDir dir;
  const ProcessResult run =
      RunCapture({"--frames", "350:372:8", "--size", "160x120", "--delay", "25", "--out", dir.File("a.gif")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  DecodedGif gif;
  ASSERT_TRUE(DecodeGif(ReadBytes(dir.Path() / "a.gif"), &gif));
  EXPECT_EQ(gif.width, 160);
  EXPECT_EQ(gif.height, 120);
  EXPECT_TRUE(gif.loopsForever);
  EXPECT_EQ(gif.delays, (std::vector<int>{3, 3, 3})) << "25 ms rounds to 3 hundredths";

  const int frames[] = {350, 358, 366};
  ASSERT_EQ(gif.frames.size(), std::size(frames));
  for (std::size_t i = 0; i < std::size(frames); ++i) {
    const RgbImage still = CaptureStill({"--frame", std::to_string(frames[i]), "--size", "160x120"}, dir,
                                        std::to_string(frames[i]) + ".png");
    // Guards the indexing below, which reads both pictures by the still's width and height.
    ASSERT_EQ(still.width * still.height, static_cast<int>(gif.frames[i].size()));
    int different = 0;
    for (int y = 0; y < still.height; ++y) {
      for (int x = 0; x < still.width; ++x) {
        // The comparison is exact, so a palette that changed any colour of the scene would be
        // noticed.
        if (still.At(x, y) != gif.frames[i][static_cast<std::size_t>(y * still.width + x)]) ++different;
      }
    }
    EXPECT_EQ(different, 0) << "GIF frame " << i << " against frame " << frames[i];
  }
}

TEST(CapturedAnimation, SameArgumentsSameBytes) {
  ScratchDir dir;
  for (const char* name : {"one.gif", "two.gif"}) {
    // Frames 0, 5, 10 and 15, drawn by two separate runs; anything in the file that depends on the
    // time or the process would make them differ.
    const ProcessResult run = RunCapture({"--frames", "0:20:5", "--size", "120x90", "--out", dir.File(name)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const std::vector<unsigned char> one = ReadBytes(dir.Path() / "one.gif");
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(ReadBytes(dir.Path() / "two.gif"), one);
}
#endif

}  // namespace
