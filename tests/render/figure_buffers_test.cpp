// The figure buffers: what they hold, how many live, and what a frame does when one cannot be had.

#include <cstring>
#include <string>

#include "scene/figures.h"
#include "render/frame_values.h"
#include "tests/render/render_fixture.h"

namespace {

using layer_testing::Fault;
using layer_testing::ObjectKind;

int LiveBuffers() { return layer_testing::LiveObjects(ObjectKind::VertexBuffer); }

// The buffer's whole contents, read through a read-only lock.
std::vector<LineVertex> Contents(IDirect3DVertexBuffer9* buffer) {
  D3DVERTEXBUFFER_DESC desc = {};
  EXPECT_EQ(buffer->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  EXPECT_EQ(desc.FVF, LineVertexFormat);
  void* data = nullptr;
  EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
  std::vector<LineVertex> vertices(desc.Size / sizeof(LineVertex));
  std::memcpy(vertices.data(), data, vertices.size() * sizeof(LineVertex));
  buffer->Unlock();
  return vertices;
}

bool SameVertices(const std::vector<LineVertex>& a, const std::vector<LineVertex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(LineVertex)) == 0;
}

bool AnyPixel(const FramePixels& frame, std::uint32_t color) {
  for (std::uint32_t p : frame.argb) {
    if (p == color) return true;
  }
  return false;
}

TEST_F(RenderTest, EachBufferHoldsItsWholeFigureAndNothingElse) {
  DrawFrame();
  ASSERT_NE(AxisBuffer, nullptr);
  ASSERT_NE(RimBuffer, nullptr);
  ASSERT_NE(ConeBuffer, nullptr);
  EXPECT_TRUE(SameVertices(Contents(AxisBuffer), BuildAxisLine(AxisColor)));
  EXPECT_TRUE(SameVertices(Contents(RimBuffer), BuildRimCircle(FigureRadius, RimSegments, ConeColor)));
  EXPECT_TRUE(SameVertices(Contents(ConeBuffer), BuildConeLines(FigureRadius, ConeLineCount, ConeColor)));
}

TEST_F(RenderTest, NeverMoreThanThreeLiveBuffers) {
  EXPECT_EQ(LiveBuffers(), 0);
  for (int frame = 0; frame < 1000; ++frame) {
    RenderFrame();
    ASSERT_EQ(LiveBuffers(), 3) << "after frame " << frame;
  }
  ReleaseFigureBuffers();
  EXPECT_EQ(AxisBuffer, nullptr);
  EXPECT_EQ(RimBuffer, nullptr);
  EXPECT_EQ(ConeBuffer, nullptr);
  EXPECT_LE(LiveBuffers(), 1) << "only the device's stream binding may still hold the last buffer";
  ReleaseDirect3D();
  EXPECT_EQ(LiveBuffers(), 0);
}

// World units to back-buffer pixels for the 800 × 600 view of the first frame.
double PixelX(double x) { return (x + 10.0) * 40.0; }
double PixelY(double y) { return 300.0 - y * 40.0; }

// What a frame drawn at spin 0 shows of each figure: red anywhere for the axis; the base, edge-on, where
// no cone line ends; the middle of the cone line from the apex down to the rim point (2, 0).
bool ShowsAxis(const FramePixels& frame) { return AnyPixel(frame, Red); }
bool ShowsRim(const FramePixels& frame) { return ColorNear(frame, PixelX(0.4), PixelY(0.0), Yellow); }
bool ShowsCone(const FramePixels& frame) { return ColorNear(frame, PixelX(1.0), PixelY(3.0), Yellow); }

struct FigureFault {
  const char* name;
  Fault fault;
  int earlierFrames;  // frames drawn before the fault is planned: 0 makes it strike the very first frame
  int skip;           // calls that succeed first: 0 hits the axis, 1 the rim circle, 2 the cone lines
  int times;          // negative: every call from then on
  int frames;         // frames drawn while the plan lasts, each showing what follows
  bool axis, rim, cone;
};

class FigureFaultTest : public RenderTest, public ::testing::WithParamInterface<FigureFault> {};

// A figure whose buffer cannot be made or locked is left out of that frame: its slot is emptied, so that
// neither the buffer of an earlier frame nor one that was never filled is drawn; the other figures still
// draw, no buffer is kept beyond the three slots, and once the fault has passed the next frame is whole.
// (A write through a buffer the frame does not hold would go through the null pointer a failed lock
// leaves, and the sanitizer tier sees any use of a released buffer.)
TEST_P(FigureFaultTest, FigureIsSkippedAndTheRestStillDraws) {
  const FigureFault& c = GetParam();
  for (int i = 0; i < c.earlierFrames; ++i) RenderFrame();
  SpinDegrees = 0;
  layer_testing::InjectFault(c.fault, c.skip, c.times);
  for (int i = 0; i < c.frames; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i) + " of the fault");
    const FramePixels frame = Draw();
    EXPECT_EQ(ShowsAxis(frame), c.axis);
    EXPECT_EQ(ShowsRim(frame), c.rim);
    EXPECT_EQ(ShowsCone(frame), c.cone);
    EXPECT_EQ(AxisBuffer != nullptr, c.axis);
    EXPECT_EQ(RimBuffer != nullptr, c.rim);
    EXPECT_EQ(ConeBuffer != nullptr, c.cone);
    EXPECT_LE(LiveBuffers(), 3);
  }

  layer_testing::ClearFaults();
  const FramePixels next = Draw();
  EXPECT_TRUE(ShowsAxis(next) && ShowsRim(next) && ShowsCone(next)) << "the frame after the fault is whole";
  EXPECT_EQ(LiveBuffers(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FigureFaultTest,
    ::testing::Values(FigureFault{"CreateAxisFirstFrame", Fault::CreateVertexBuffer, 0, 0, 1, 1, false, true, true},
                      FigureFault{"CreateRimFirstFrame", Fault::CreateVertexBuffer, 0, 1, 1, 1, true, false, true},
                      FigureFault{"CreateConeFirstFrame", Fault::CreateVertexBuffer, 0, 2, 1, 1, true, true, false},
                      FigureFault{"CreateAxisLaterFrame", Fault::CreateVertexBuffer, 5, 0, 1, 1, false, true, true},
                      FigureFault{"CreateRimLaterFrame", Fault::CreateVertexBuffer, 5, 1, 1, 1, true, false, true},
                      FigureFault{"CreateConeLaterFrame", Fault::CreateVertexBuffer, 5, 2, 1, 1, true, true, false},
                      FigureFault{"CreateEveryFrame", Fault::CreateVertexBuffer, 0, 0, -1, 30, false, false, false},
                      FigureFault{"CreateEveryLaterFrame", Fault::CreateVertexBuffer, 5, 0, -1, 30, false, false, false},
                      FigureFault{"LockAxisFirstFrame", Fault::VertexBufferLock, 0, 0, 1, 1, false, true, true},
                      FigureFault{"LockRimFirstFrame", Fault::VertexBufferLock, 0, 1, 1, 1, true, false, true},
                      FigureFault{"LockConeFirstFrame", Fault::VertexBufferLock, 0, 2, 1, 1, true, true, false},
                      FigureFault{"LockAxisLaterFrame", Fault::VertexBufferLock, 5, 0, 1, 1, false, true, true},
                      FigureFault{"LockRimLaterFrame", Fault::VertexBufferLock, 5, 1, 1, 1, true, false, true},
                      FigureFault{"LockConeLaterFrame", Fault::VertexBufferLock, 5, 2, 1, 1, true, true, false},
                      FigureFault{"LockEveryFrame", Fault::VertexBufferLock, 0, 0, -1, 30, false, false, false},
                      FigureFault{"LockEveryLaterFrame", Fault::VertexBufferLock, 5, 0, -1, 30, false, false, false}),
    [](const ::testing::TestParamInfo<FigureFault>& param) { return std::string(param.param.name); });

struct PresentFault {
  const char* name;
  int skip;      // presentations that succeed first
  int times;     // presentations that fail after them; negative: every one from then on
  int frames;    // frames drawn while the plan lasts
  int failures;  // how many of those frames fail to present
};

class PresentFaultTest : public RenderTest, public ::testing::WithParamInterface<PresentFault> {
 protected:
  // The rest after one failed presentation.
  static unsigned long long OnePause() {
    layer_testing::InjectFault(Fault::Present, 0, 1);
    const unsigned long long before = layer_testing::SleptMilliseconds();
    RenderFrame();
    return layer_testing::SleptMilliseconds() - before;
  }
};

// A failed presentation (a lost device) comes back at once. The loop rests about one frame after each,
// and only after those, so that it neither stops nor spins; the clock goes on, and the first presentation
// that succeeds again shows a whole frame.
TEST_P(PresentFaultTest, LoopRestsAFrameAfterEachFailureAndRecovers) {
  const PresentFault& c = GetParam();
  const unsigned long long pause = OnePause();
  EXPECT_GE(pause, 10u);
  EXPECT_LE(pause, 33u) << "about one frame of a 60 Hz display";
  SpinDegrees = 0;

  layer_testing::InjectFault(Fault::Present, c.skip, c.times);
  const unsigned long long before = layer_testing::SleptMilliseconds();
  for (int i = 0; i < c.frames; ++i) RenderFrame();
  EXPECT_EQ(layer_testing::SleptMilliseconds() - before, pause * static_cast<unsigned long long>(c.failures));
  EXPECT_EQ(SpinDegrees, static_cast<float>(c.frames)) << "the clock goes on whether or not the picture was shown";

  layer_testing::ClearFaults();
  SpinDegrees = 0;
  const unsigned long long recovered = layer_testing::SleptMilliseconds();
  RenderFrame();
  EXPECT_EQ(layer_testing::SleptMilliseconds(), recovered) << "a presentation that succeeds takes no rest";
  SpinDegrees = 0;
  const FramePixels frame = Draw();
  EXPECT_TRUE(ShowsAxis(frame) && ShowsRim(frame) && ShowsCone(frame));
  EXPECT_EQ(LiveBuffers(), 3);
}

INSTANTIATE_TEST_SUITE_P(Faults, PresentFaultTest,
                         ::testing::Values(PresentFault{"FirstFrame", 0, 1, 6, 1}, PresentFault{"LaterFrame", 4, 1, 8, 1},
                                           PresentFault{"SeveralFrames", 2, 5, 10, 5},
                                           PresentFault{"EveryFrame", 0, -1, 20, 20},
                                           PresentFault{"NoFault", 0, 0, 10, 0}),
                         [](const ::testing::TestParamInfo<PresentFault>& param) { return std::string(param.param.name); });

}  // namespace
