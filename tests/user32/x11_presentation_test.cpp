// Frames on a real X server (run under scripts/e2e-display.sh, whose server options say what it offers):
// they go the way the server allows (BREVANDIL_X11_PATH names it), the window shows each frame pixel for
// pixel as it is read back from the server, and frames follow the retrace, one each.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/hosts/sdl/x11_present_testing.h"
#include "platform/testing/layer_testing.h"
#include "platform/user32/user32_testing.h"
#include "platform/window_bridge.h"
#include "tests/user32/picture_history.h"
#include "tests/user32/recording_window.h"

namespace {

std::string ExpectedPath() {
  const char* path = std::getenv("BREVANDIL_X11_PATH");
  return path != nullptr ? path : "present-shared-memory";
}

// The faults that BREVANDIL_X11_FAULTS names (layer_testing's plan text), injected before each test.
class X11Presentation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* plans = std::getenv("BREVANDIL_X11_FAULTS"); plans != nullptr && *plans != '\0') {
      ASSERT_TRUE(layer_testing::InjectFaultsFrom(plans)) << plans;
    }
  }
  void TearDown() override {
    layer_testing::ClearFaults();
    recording::Reset();
  }
};

TEST_F(X11Presentation, EveryPresentShowsTheWholeFrameOnTheServer) {
  const std::string expected = ExpectedPath();
  const picture_history::PresentCheck onPath = [&](HWND window) {
    const std::string path = x11_present_testing::PathOf(window);
    if (path != expected) return "the frames went by " + path + ", not " + expected;
    if (path != "surface" && !x11_present_testing::LastPixmapHoldsFrame(window)) {
      return std::string("the pixmap presented last does not hold all of the frame");
    }
    return std::string();
  };
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const std::string failure = picture_history::Run(seed, 150, onPath);
    ASSERT_TRUE(failure.empty()) << "seed " << seed << ":" << failure;
  }
}

// A frame whose pixels all differ from the one before: a bar that moves one column a frame.
std::vector<std::uint32_t> Bar(int width, int height, int frame) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xFF203040u);
  for (int y = 0; y < height; ++y) pixels[static_cast<std::size_t>(y * width + frame % width)] = 0xFFFFFF00u;
  return pixels;
}

TEST_F(X11Presentation, FramesWaitingForTheRetraceComeOneARetrace) {
  constexpr int Width = 40;
  constexpr int Height = 24;
  constexpr int Frames = 45;
  HWND window = recording::Create(WS_POPUP, 0, 0, 80, 48);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  recording::Drain();
  std::vector<std::uint32_t> pixels;
  const Uint64 started = SDL_GetPerformanceCounter();
  for (int frame = 0; frame < Frames; ++frame) {
    pixels = Bar(Width, Height, frame);
    const window_bridge::Frame shown{FrameView{pixels.data(), Width * 4, Width, Height}, 1,
                                     static_cast<std::uint64_t>(frame + 1), {}};
    ASSERT_TRUE(window_bridge::PresentFrame(window, shown, true)) << "frame " << frame;
    recording::Drain();
  }
  const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - started) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
  std::vector<std::uint32_t> read;
  int readWidth = 0;
  int readHeight = 0;
  ASSERT_TRUE(user32_testing::ReadClientPixels(window, &read, &readWidth, &readHeight));
  ASSERT_EQ(readWidth, 80);
  ASSERT_EQ(readHeight, 48);
  for (int y = 0; y < readHeight; ++y) {
    for (int x = 0; x < readWidth; ++x) {
      const std::uint32_t expected = pixels[static_cast<std::size_t>(y / 2 * Width + x / 2)] & 0x00FFFFFFu;
      ASSERT_EQ(read[static_cast<std::size_t>(y * readWidth + x)], expected) << "at " << x << "," << y;
    }
  }
  const std::string path = x11_present_testing::PathOf(window);
  ASSERT_EQ(path, ExpectedPath());
  if (path == "surface") {
    // The timer's pace: never faster than the display's 60 Hz (a loaded machine may only be slower).
    EXPECT_GE(seconds, (Frames - 1) / 60.0 * 0.95);
    return;
  }
  // The server's own count of retraces: each frame shown at a retrace of its own, none skipped. A frame
  // may be left out (a loaded machine may keep the server from completing one in time), never doubled.
  const x11_present_testing::Retraces retraces = x11_present_testing::RetracesOf(window);
  EXPECT_EQ(retraces.completed + retraces.leftOut, static_cast<std::uint64_t>(Frames));
  EXPECT_GE(retraces.completed, 1u);
  EXPECT_EQ(retraces.skipped, 0u);
  EXPECT_EQ(retraces.doubled, 0u);
  EXPECT_GE(retraces.lastMsc - retraces.firstMsc, retraces.completed - 1);
}

}  // namespace
