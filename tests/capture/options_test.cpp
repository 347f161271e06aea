// What a well-formed command line asks for; the refusals are checked on the tool itself.
#include <gtest/gtest.h>

#include "tools/capture/capture_options.h"

namespace {

// Checks what ParseCaptureOptions puts in a CaptureOptions for command lines it accepts. Rows of a
// table run through one parameterised test that compares the parsed fields with the row; two plain
// tests cover DelayCentiseconds and the text of CaptureUsage. The rows are filled by position, so
// reordering the fields here means reordering them in the table.
struct GoodLine {
  const char* name;
  std::vector<std::string> args;
  CaptureMode mode;
  // The end is exclusive, so the last frame number 2147483647 has the end 2147483648, which a
  // 32-bit int cannot hold.
  std::int64_t first, end, step, count;
  int width, height, delay;
  std::string out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in GoodLine's namespace.
void PrintTo(const GoodLine& line, std::ostream* out) { *out << line.name; }

class GoodCommandLine : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodCommandLine, Parses) {
  const GoodLine& line = GetParam();
  CaptureOptions options;
  std::string error;
  ASSERT_TRUE(ParseCaptureOptions(line.args, &options, &error)) << error;
  EXPECT_EQ(options.mode, line.mode);
  EXPECT_EQ(options.width, line.width);
  EXPECT_EQ(options.height, line.height);
  EXPECT_EQ(options.outPath, line.out);
  // Help leaves the frame range and the delay unchecked, so those numbers in the HelpWins row
  // carry no expectation.
  if (line.mode == CaptureMode::Help) return;
  EXPECT_EQ(options.firstFrame, line.first);
  EXPECT_EQ(options.endFrame, line.end);
  EXPECT_EQ(options.frameStep, line.step);
  EXPECT_EQ(options.delayMilliseconds, line.delay);
  // Steps count from the first frame up to but not including the end: 0:10:3 takes 0, 3, 6 and 9,
  // which makes 4.
  if (line.mode == CaptureMode::Motion) {
    EXPECT_EQ(MotionFrameCount(options), line.count);
  }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodCommandLine,
    ::testing::Values(
        GoodLine{"OneFrame", {"--frame", "7", "--out", "a.png"}, CaptureMode::Still, 7, 8, 1, 1, 784, 562, 20, "a.png"},
        GoodLine{"EqualsFormsAndLimits", {"--out=shot.PNG", "--frame=0", "--size=1x8192"}, CaptureMode::Still, 0, 1, 1, 1, 1, 8192, 20,
                 "shot.PNG"},
        GoodLine{"LastFrameNumber", {"--frame", "2147483647", "--out", "dir/last.png"}, CaptureMode::Still, 2147483647, 2147483648, 1, 1,
                 784, 562, 20, "dir/last.png"},
        GoodLine{"ReadmeAnimation", {"--frames", "0:360:4", "--out", "r.gif", "--size", "392x281", "--delay", "70"}, CaptureMode::Motion,
                 0, 360, 4, 90, 392, 281, 70, "r.gif"},
        GoodLine{"DefaultStep", {"--frames", "3:10", "--out", "x.gif"}, CaptureMode::Motion, 3, 10, 1, 7, 784, 562, 20, "x.gif"},
        GoodLine{"StepAndShortestDelay", {"--frames", "0:10:3", "--out", "x.GIF", "--delay", "10"}, CaptureMode::Motion, 0, 10, 3, 4, 784,
                 562, 10, "x.GIF"},
        GoodLine{"HugeStepAndLargestSize", {"--frames", "5:6:1000", "--out", "one.gif", "--size", "8192X8192"}, CaptureMode::Motion, 5, 6, 1000,
                 1, 8192, 8192, 20, "one.gif"},
        GoodLine{"HelpWins", {"--frame", "nonsense", "--help"}, CaptureMode::Help, 0, 0, 0, 0, 784, 562, 20, ""}),
    [](const ::testing::TestParamInfo<GoodLine>& line) { return std::string(line.param.name); });

struct DelayCase {
  int milliseconds;
  int centiseconds;
};

TEST(DelayRounding, NearestHundredthHalvesUp) {
  // 14 ms rounds down to 1 and 15 ms up to 2; 655350 ms gives 65535, the most a GIF's 16-bit delay
  // field holds.
  const DelayCase cases[] = {{10, 1}, {14, 1}, {15, 2}, {20, 2}, {24, 2}, {25, 3}, {70, 7}, {655350, 65535}};
  for (const DelayCase& c : cases) EXPECT_EQ(DelayCentiseconds(c.milliseconds), c.centiseconds) << c.milliseconds;
}

TEST(Usage, StatesTheLimitsAndTheGifGap) {
  const std::string withGif = CaptureUsage(true);
  // Every rule a user can break: the names --out takes, the ranges, each option once.
  for (const char* needle : {"--frame K", "--frames A:B[:STEP]", "--size WxH", "8192", "--delay MS", "784x562",
                             "ending in .png", ".gif for --frames", "- for standard output", "not be a terminal",
                             "0 to 2147483647", "10 to 655350", "at most once", "0444"}) {
    // Plain substring search: rewording the usage text means changing these needles too.
    EXPECT_NE(withGif.find(needle), std::string::npos) << needle;
  }
  EXPECT_EQ(withGif.find("PNG only"), std::string::npos);
  EXPECT_NE(CaptureUsage(false).find("PNG only"), std::string::npos);
}

}  // namespace
