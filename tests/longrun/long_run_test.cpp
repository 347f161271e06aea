// Many frames of the real RenderFrame, presented: never more than three vertex buffers alive, resident
// memory flat once warmed up, and nothing of Direct3D left alive once the buffers and the device are
// released. Then the same run with a leak planted, to show that each of these checks catches one.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/testing/layer_testing.h"
#include "tests/emulation/emulation.h"
#include "render/frame_renderer.h"
#include "tools/bench/long_run.h"

namespace {

using layer_testing::LiveObjects;
using layer_testing::ObjectKind;

// Growth allowed after warm-up: far below what a leak of one small allocation a frame adds up to over
// the run, above the page or two that the allocator may still take on its own.
constexpr std::int64_t AllowedGrowthKib = 256;

// AddressSanitizer keeps freed memory back in quarantine, so resident memory grows there by design (its
// leak checker watches for leaks instead), and every frame costs several times as much.
constexpr bool UnderAddressSanitizer = BREVANDIL_ADDRESS_SANITIZER != 0;

std::int64_t GrowthAfterWarmUp(const LongRunReport& report) {
  return report.residentHighestAfterWarmUpKib - report.residentAfterWarmUpKib;
}

class LongRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const ObjectKind kind : {ObjectKind::Direct3D, ObjectKind::Device, ObjectKind::VertexBuffer,
                                  ObjectKind::Surface, ObjectKind::Window}) {
      ASSERT_EQ(LiveObjects(kind), 0) << "objects alive before the run";
    }
  }

  LongRunReport Run(const LongRunPlan& plan) {
    LongRunReport report;
    std::string error;
    EXPECT_TRUE(RunLongRun(plan, &report, &error)) << error;
    return report;
  }
};

TEST_F(LongRun, ThousandsOfFramesKeepThreeBuffersFlatMemoryAndLeaveNothingBehind) {
  LongRunPlan plan;
  plan.frames = UnderAddressSanitizer ? 5000 : 20000;
  const LongRunReport report = Run(plan);
  EXPECT_EQ(report.framesDrawn, plan.frames);
  EXPECT_EQ(report.mostLiveBuffers, 3);
  EXPECT_EQ(report.firstFrameOverThree, -1);
  ASSERT_GT(report.residentAfterWarmUpKib, 0) << "resident memory not readable";
  EXPECT_EQ(report.liveAfterRelease, (std::array<int, 4>{0, 0, 0, 0}))
      << "Direct3D, Device, VertexBuffer, Surface alive after release";
  EXPECT_EQ(report.windowsLeft, 0);
  // An emulator's translated code and its tables grow in the same resident memory: under one, the bound
  // (checked last) would measure them.
  if (!EmulationReason().empty()) GTEST_SKIP() << "resident memory not bounded: " << EmulationReason();
  if (!UnderAddressSanitizer) {
    EXPECT_LE(GrowthAfterWarmUp(report), AllowedGrowthKib)
        << "after warm-up " << report.residentAfterWarmUpKib << " KiB, highest later "
        << report.residentHighestAfterWarmUpKib << " KiB, at the end " << report.residentEndKib << " KiB";
  }
}

TEST_F(LongRun, AKeptBufferIsCaughtInTheCountsAndHoldsItsDevice) {
  std::vector<IDirect3DVertexBuffer9*> kept;
  LongRunPlan plan;
  plan.frames = 300;
  plan.warmUpFrames = 100;
  // From frame 200 on, every tenth frame's axis buffer is kept beyond its frame.
  plan.afterFrame = [&kept](std::int64_t frame) {
    if (frame >= 200 && frame % 10 == 0 && AxisBuffer != nullptr) {
      AxisBuffer->AddRef();
      kept.push_back(AxisBuffer);
    }
  };
  const LongRunReport report = Run(plan);
  EXPECT_EQ(report.firstFrameOverThree, 201);
  EXPECT_EQ(report.mostLiveBuffers, 3 + 10);
  // A buffer holds its device, and the device its Direct3D object; the living device also keeps the last
  // cone buffer, its stream source still.
  EXPECT_EQ(report.liveAfterRelease, (std::array<int, 4>{1, 1, 10 + 1, 1}))
      << "Direct3D, Device, VertexBuffer, Surface alive after release";

  for (IDirect3DVertexBuffer9* buffer : kept) buffer->Release();
  for (const ObjectKind kind : {ObjectKind::Direct3D, ObjectKind::Device, ObjectKind::VertexBuffer,
                                ObjectKind::Surface}) {
    EXPECT_EQ(LiveObjects(kind), 0);
  }
}

TEST_F(LongRun, MemoryTakenEveryFrameAfterWarmUpIsCaught) {
  std::vector<std::unique_ptr<char[]>> taken;
  constexpr std::size_t TakenEachFrame = 4096;
  LongRunPlan plan;
  plan.frames = 2200;
  plan.warmUpFrames = 200;
  plan.afterFrame = [&taken](std::int64_t frame) {
    if (frame < 200) return;
    taken.push_back(std::make_unique<char[]>(TakenEachFrame));
    std::memset(taken.back().get(), 1, TakenEachFrame);  // resident only once written
  };
  const LongRunReport report = Run(plan);
  // 2000 frames of 4 KiB each: about 8000 KiB, of which the allocator may have had some in hand.
  EXPECT_GT(GrowthAfterWarmUp(report), 6000);
  EXPECT_GT(report.residentEndKib - report.residentAfterWarmUpKib, 6000);
  EXPECT_EQ(report.liveAfterRelease, (std::array<int, 4>{0, 0, 0, 0}));
}

}  // namespace
