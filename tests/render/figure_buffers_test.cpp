// The figure buffers: what they hold, how many live, and what a frame does when one cannot be had.

#include <cstring>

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

struct FigureFault {
  const char* name;
  Fault fault;
  int skip;   // calls that succeed first: 0 hits the axis, 1 the rim circle, 2 the cone lines
  int times;  // negative: every call from then on
  bool red, rim, cone;
};

class FigureFaultTest : public RenderTest, public ::testing::WithParamInterface<FigureFault> {};

// A figure whose buffer cannot be made or locked is left out of that frame; the others still draw and
// the frame after a passing fault is whole again.
TEST_P(FigureFaultTest, FigureIsSkippedAndTheRestStillDraws) {
  const FigureFault& c = GetParam();
  RenderFrame();  // the slots hold buffers from an earlier frame, which must not be drawn again
  layer_testing::InjectFault(c.fault, c.skip, c.times);
  const FramePixels frame = Draw();

  EXPECT_EQ(AnyPixel(frame, Red), c.red);
  EXPECT_EQ(AxisBuffer != nullptr, c.red);
  EXPECT_EQ(RimBuffer != nullptr, c.rim);
  EXPECT_EQ(ConeBuffer != nullptr, c.cone);
  EXPECT_EQ(AnyPixel(frame, Yellow), c.rim || c.cone);
  EXPECT_LE(LiveBuffers(), 3);

  if (c.times >= 0) {
    const FramePixels next = Draw();
    EXPECT_TRUE(AnyPixel(next, Red));
    EXPECT_EQ(LiveBuffers(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FigureFaultTest,
    ::testing::Values(FigureFault{"CreateAxis", Fault::CreateVertexBuffer, 0, 1, false, true, true},
                      FigureFault{"CreateRim", Fault::CreateVertexBuffer, 1, 1, true, false, true},
                      FigureFault{"CreateCone", Fault::CreateVertexBuffer, 2, 1, true, true, false},
                      FigureFault{"CreateEvery", Fault::CreateVertexBuffer, 0, -1, false, false, false},
                      FigureFault{"LockAxis", Fault::VertexBufferLock, 0, 1, false, true, true},
                      FigureFault{"LockCone", Fault::VertexBufferLock, 2, 1, true, true, false},
                      FigureFault{"LockEvery", Fault::VertexBufferLock, 0, -1, false, false, false}),
    [](const ::testing::TestParamInfo<FigureFault>& param) { return std::string(param.param.name); });

TEST_F(RenderTest, FailedPresentLeavesTheNextFrameWhole) {
  layer_testing::InjectFault(Fault::Present, 0, 3);
  for (int i = 0; i < 3; ++i) RenderFrame();
  EXPECT_EQ(SpinDegrees, 3.0f) << "the clock goes on whether or not the picture was shown";
  const FramePixels frame = Draw();
  EXPECT_TRUE(AnyPixel(frame, Red));
  EXPECT_TRUE(AnyPixel(frame, Yellow));
}

}  // namespace
