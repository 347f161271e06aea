/*
 * Sets up a window and device for each render test and works out, independently of the rasteriser,
 * where a frame's lines must land. SetUp must succeed before Draw, since drawing and readback go
 * through the global Device. ExpectedSegments sends the figure builders' vertices through AddLines
 * and ToPixel, and tests hold the result against the pixels Draw returns, with ColorNear absorbing
 * rounding. Both sides depend on the global spin angle, so it must not change between the two
 * calls.
 */
#include "tests/render/render_fixture.h"

#include "scene/figures.h"
#include "scene/projection.h"
#include "render/frame_values.h"
#include "tests/devices/windowed_device.h"
#include "tools/draw_window/draw_window.h"

namespace {

struct Point2 {
  double x, y;
};

Point2 ToPixel(const LineVertex& v, const D3DXMATRIX& world, const D3DXMATRIX& projection, double width,
               double height) {
  // Vertices are row vectors, so world comes first in the product and each output sums down a
  // matrix column.
  const D3DXMATRIX m = world * projection;
  const double in[4] = {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z), 1.0};
  double out[4] = {};
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) out[col] += in[row] * static_cast<double>(m.m[row][col]);
  }
  // Clip space runs from -1 to 1 with y up, pixels run with y down. At spin 0 in 800 × 600, the
  // apex (0, 6) has clip y 0.8 and lands on row (1 - 0.8) * 300 = 60.
  return {(1 + out[0] / out[3]) * width / 2, (1 - out[1] / out[3]) * height / 2};
}

void AddLines(std::vector<PixelSegment>* out, const std::vector<LineVertex>& vertices, bool strip,
              const D3DXMATRIX& world, const D3DXMATRIX& projection, double width, double height) {
  const std::size_t step = strip ? 1 : 2;
  // Writing i + 1 < size keeps an empty figure from wrapping the unsigned count. A strip of 51
  // vertices gives 50 segments, a list of 64 gives 32. Nothing is clipped, so ends may lie outside
  // the view.
  for (std::size_t i = 0; i + 1 < vertices.size(); i += step) {
    const Point2 a = ToPixel(vertices[i], world, projection, width, height);
    const Point2 b = ToPixel(vertices[i + 1], world, projection, width, height);
    // The top byte is forced to FF so that the colour compares equal to an opaque back-buffer
    // pixel.
    out->push_back({a.x, a.y, b.x, b.y, 0xFF000000u | vertices[i].color});
  }
}

}  // namespace

void RenderTest::SetUp() {
  layer_testing::ClearFaults();
  SpinDegrees = 0;
  DrawWindowRequest request;
  request.className = L"RenderTestWindow";
  request.title = L"render test";
  request.style = WS_OVERLAPPEDWINDOW;
  request.width = ClientWidth;
  request.height = ClientHeight;
  std::string error;
  window_ = OpenDrawWindow(request, &error);
  ASSERT_NE(window_, nullptr) << error;
  RECT client = {};
  ASSERT_TRUE(GetClientRect(window_, &client));
  // ExpectedSegments maps with these constants, so any other client size would shift every
  // expected line.
  ASSERT_EQ(client.right, ClientWidth) << "a window without a window manager has no frame";
  ASSERT_EQ(client.bottom, ClientHeight);
  ASSERT_TRUE(OpenDrawDevice(window_, D3DPRESENT_INTERVAL_DEFAULT, &error)) << error;
}

void RenderTest::TearDown() {
  layer_testing::ClearFaults();
  CloseDrawWindow(&window_);
  // Counted only after the window is closed, when nothing should be left.
  ExpectNoDeviceObjectsAlive();
}

FramePixels RenderTest::Draw() {
  DrawFrame();
  FramePixels frame;
  EXPECT_TRUE(ReadRenderTarget(Device, &frame));
  return frame;
}

std::vector<PixelSegment> RenderTest::ExpectedSegments() const {
  const D3DXMATRIX projection = OrthoProjection(ClientWidth, ClientHeight);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  const D3DXMATRIX spin = SpinWorldMatrix();
  std::vector<PixelSegment> segments;
  // The axis does not turn with the cone, hence the identity.
  AddLines(&segments, BuildAxisLine(AxisColor), false, identity, projection, ClientWidth, ClientHeight);
  AddLines(&segments, BuildRimCircle(FigureRadius, RimSegments, ConeColor), true, spin, projection, ClientWidth, ClientHeight);
  AddLines(&segments, BuildConeLines(FigureRadius, ConeLineCount, ConeColor), false, spin, projection, ClientWidth, ClientHeight);
  return segments;
}

bool ColorNear(const FramePixels& frame, double x, double y, std::uint32_t color) {
  const long cx = std::lround(x);
  const long cy = std::lround(y);
  for (long dy = -1; dy <= 1; ++dy) {
    for (long dx = -1; dx <= 1; ++dx) {
      const long px = cx + dx;
      const long py = cy + dy;
      // Neighbours off the frame are skipped before the unsigned casts, so points on the border
      // rows still work.
      if (px < 0 || py < 0 || px >= static_cast<long>(frame.width) || py >= static_cast<long>(frame.height)) continue;
      if (frame.At(static_cast<UINT>(px), static_cast<UINT>(py)) == color) return true;
    }
  }
  return false;
}
