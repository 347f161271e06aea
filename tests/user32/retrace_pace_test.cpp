// The desktop host's timer for the retrace, run against a simulated clock: a loop whose frames take some
// time to draw, and whose sleeps end a little late, as a system's do.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/hosts/sdl/retrace_pace.h"

namespace {

struct PaceCase {
  std::string name;
  std::uint64_t ticksPerSecond;
  int rate;                      // retraces a second
  double workLow;                // drawing a frame takes from this many milliseconds
  double workHigh;               // to this many, at random
  double oversleepMilliseconds;  // how much later than asked each sleep ends
  int framesLow;                 // presented in ten seconds, at least
  int framesHigh;                // and at most
};

void PrintTo(const PaceCase& paceCase, std::ostream* out) { *out << paceCase.name; }

class RetracePace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(RetracePace, PresentsOncePerRetraceAndNeverBeforeIt) {
  const PaceCase& pace = GetParam();
  const auto ticks = [&](double milliseconds) {
    return static_cast<std::uint64_t>(milliseconds * static_cast<double>(pace.ticksPerSecond) / 1000.0);
  };
  const std::uint64_t period = pace.ticksPerSecond / static_cast<std::uint64_t>(pace.rate);
  const std::uint64_t start = 987654321;
  const std::uint64_t end = start + 10 * pace.ticksPerSecond;
  std::uint64_t now = start;
  std::uint64_t nextRetrace = 0;
  int frames = 0;
  int early = 0;
  std::uint32_t draw = 12345;  // a frame's share of the most it takes, drawn at random
  while (now < end) {
    draw = draw * 1664525u + 1013904223u;
    now += ticks(pace.workLow + (pace.workHigh - pace.workLow) * static_cast<double>(draw >> 8) / 16777216.0);
    const retrace_pace::Wait wait = retrace_pace::Next(now, nextRetrace, period, pace.ticksPerSecond);
    if (wait.milliseconds > 0) {
      now += ticks(wait.milliseconds + pace.oversleepMilliseconds);
      if (now < nextRetrace) ++early;
    }
    nextRetrace = wait.nextRetrace;
    ++frames;
  }
  EXPECT_EQ(early, 0) << "frames that went out before the retrace they waited for";
  EXPECT_GE(frames, pace.framesLow);
  EXPECT_LE(frames, pace.framesHigh);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, RetracePace,
    ::testing::Values(
        // A light frame at 60 Hz: the period, 16.67 ms, is no whole number of milliseconds.
        PaceCase{"LightFrameAt60Hz", 1000000000, 60, 0.05, 0.8, 0.05, 590, 601},
        PaceCase{"LightFrameAt60HzMicrosecondClock", 1000000, 60, 0.05, 0.8, 0.05, 590, 601},
        PaceCase{"LightFrameAt144Hz", 1000000000, 144, 0.05, 0.8, 0.05, 1380, 1441},
        // Sleeps that end a whole millisecond late still keep the pace.
        PaceCase{"LateSleepsAt60Hz", 1000000000, 60, 0.05, 0.8, 1.0, 590, 601},
        // A frame heavier than a period goes out as soon as it is drawn.
        PaceCase{"FrameSlowerThanAPeriod", 1000000000, 60, 20.0, 20.0, 0.05, 499, 501}),
    [](const ::testing::TestParamInfo<PaceCase>& caseInfo) { return caseInfo.param.name; });

}  // namespace
