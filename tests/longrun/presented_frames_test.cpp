// What a window shows over many presented frames: exactly the frame just drawn, each time. A frame that
// changes only part of the picture goes to the display by its changes alone, so every frame of a turn of
// the cone is checked, and again after the window was resized away and back. What the window shows is
// read from the X server when there is one (ctest runs this on a virtual X display too), else from the
// window's own surface.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/user32/user32_testing.h"
#include "platform/windows_api.h"
#include "render/device_lifetime.h"
#include "render/frame_renderer.h"
#include "scene/spin.h"
#include "tests/longrun/x_window_pixels.h"
#include "tools/bench/bench_device.h"
#include "tools/readback/frame_readback.h"

namespace {

constexpr int Width = 784;
constexpr int Height = 562;

struct Shown {
  std::vector<std::uint32_t> rgb;
  int width = 0;
  int height = 0;
};

// The client area as the X server holds it, or the window's surface without one.
bool ReadShown(HWND window, Shown* shown) {
  return ReadXWindowPixels(user32_testing::SdlWindowId(window), &shown->rgb, &shown->width, &shown->height) ||
         user32_testing::ReadClientPixels(window, &shown->rgb, &shown->width, &shown->height);
}

class PresentedFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A popup window has no frame: its client area, and so the back buffer, is the size asked for.
    ASSERT_TRUE(OpenBenchDevice(BenchWindowRequest{WS_POPUP, 0, 0, Width, Height, true}, &error)) << error;
    SpinDegrees = 0;
  }
  void TearDown() override {
    CloseBenchDevice();
    SpinDegrees = 0;
  }

  // Presents what the back buffer holds and tells how many pixels the window shows otherwise, or -1
  // when it shows another size.
  int PresentAndCountWrong() {
    FramePixels drawn;
    EXPECT_TRUE(ReadRenderTarget(Device, &drawn));
    EXPECT_EQ(Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    Shown shown;
    EXPECT_TRUE(ReadShown(BenchWindow, &shown));
    if (shown.width != static_cast<int>(drawn.width) || shown.height != static_cast<int>(drawn.height)) return -1;
    int wrong = 0;
    for (std::size_t i = 0; i < shown.rgb.size(); ++i) wrong += shown.rgb[i] != (drawn.argb[i] & 0x00FFFFFFu) ? 1 : 0;
    return wrong;
  }

  // The program's next frame.
  int DrawNextFrame() {
    DrawFrame();
    const int wrong = PresentAndCountWrong();
    AdvanceSpin();
    return wrong;
  }
};

TEST_F(PresentedFrames, EveryFrameOfATurnIsShownExactly) {
  for (int frame = 0; frame < 360; ++frame) ASSERT_EQ(DrawNextFrame(), 0) << "frame " << frame;
}

// The picture changes everywhere, then only in the last columns and the last row.
TEST_F(PresentedFrames, ChangesAtTheEdgesAloneAreShown) {
  const D3DRECT edges[] = {{Width - 3, 0, Width, Height}, {0, Height - 1, Width, Height}};
  for (const D3DCOLOR color : {D3DCOLOR{0xFF000000}, D3DCOLOR{0xFF102030}}) {
    Device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0);
    EXPECT_EQ(PresentAndCountWrong(), 0);
    Device->Clear(2, edges, D3DCLEAR_TARGET, color ^ 0x00FFFFFFu, 1.0f, 0);
    EXPECT_EQ(PresentAndCountWrong(), 0);
  }
}

TEST_F(PresentedFrames, AfterAResizeAwayAndBackTheWholeFrameIsShownAgain) {
  for (int frame = 0; frame < 10; ++frame) ASSERT_EQ(DrawNextFrame(), 0) << "frame " << frame;
  ASSERT_TRUE(SetWindowPos(BenchWindow, nullptr, 0, 0, Width / 2, Height / 2, SWP_NOMOVE | SWP_NOZORDER));
  DrainBenchMessages();
  EXPECT_EQ(DrawNextFrame(), -1) << "the window shows the frame stretched at its new size";
  ASSERT_TRUE(SetWindowPos(BenchWindow, nullptr, 0, 0, Width, Height, SWP_NOMOVE | SWP_NOZORDER));
  DrainBenchMessages();
  for (int frame = 0; frame < 10; ++frame) ASSERT_EQ(DrawNextFrame(), 0) << "frame " << frame << " after";
}

}  // namespace
