// The heap over storms of resizes, minimises and restores, as a user gives them to a window that frames go
// on being presented to: from the second storm on, no more of it is in use than after the first, and once
// the window is back at a small size the allocator holds little free: what the large sizes needed (SDL's
// surfaces, the kept copy of a frame shown twice its size or more) went back to the system.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/testing/layer_testing.h"
#include "platform/window_bridge.h"
#include "tests/storms/storm_sizes.h"
#include "tests/user32/recording_window.h"

namespace {

using window_storms::Size;
using window_storms::StormSizes;

// The program's frame, which the storm's largest sizes show twice its size or more each way.
constexpr int FrameWidth = 784;
constexpr int FrameHeight = 562;
constexpr Size Settled = {900, 700};
constexpr int Storms = 4;
constexpr int CyclesPerStorm = 5;

// A few caches follow the largest size yet (a table of columns, 4 bytes a column); a leak of a frame's
// copy (1.7 MB) or of a window surface would be many times this.
constexpr std::size_t InUseGrowthLimit = 64 << 10;
// Small blocks freed between live ones stay with the allocator; a buffer for a size gone would be more.
constexpr std::size_t FreeGrowthLimit = 1 << 20;

class HeapInStorms : public ::testing::Test {
 protected:
  void SetUp() override {
    layer_testing::HeapFigures unused{};
    if (!layer_testing::ReadHeap(&unused)) GTEST_SKIP() << "this allocator keeps no count of its own";
    recording::Reset();
    // A popup window has no frame: its client area is exactly the size asked for.
    hwnd_ = recording::Create(WS_POPUP, 0, 0, Settled.width, Settled.height);
    ASSERT_NE(hwnd_, nullptr);
    ShowWindow(hwnd_, SW_SHOW);
    recording::Drain();
    for (int y = 0; y < FrameHeight; ++y) {
      for (int x = 0; x < FrameWidth; ++x) frame_.push_back(0xFF000000u | static_cast<std::uint32_t>(x * 7 + y * 13));
    }
  }
  void TearDown() override { recording::Reset(); }

  // Presents the frame and takes the window's messages, as the program's loop does between frames.
  void PresentAndDrain() {
    recording::Drain();
    const window_bridge::Frame frame{FrameView{frame_.data(), FrameWidth * 4, FrameWidth, FrameHeight}, 0, 0, {}};
    ASSERT_TRUE(window_bridge::PresentFrame(hwnd_, frame, false));
    recording::Drain();
  }

  void Resize(Size size) {
    ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER));
    PresentAndDrain();
  }

  // The sizes twice over, minimise and restore cycles, then the settled size; the heap afterwards.
  layer_testing::HeapFigures Storm() {
    for (int pass = 0; pass < 2; ++pass) {
      for (const Size size : StormSizes) Resize(size);
    }
    for (int cycle = 0; cycle < CyclesPerStorm; ++cycle) {
      ShowWindow(hwnd_, SW_MINIMIZE);
      PresentAndDrain();
      ShowWindow(hwnd_, SW_RESTORE);
      PresentAndDrain();
    }
    Resize(Settled);
    recording::Log.clear();  // what the window heard, kept by the test; its room stays for the next storm
    layer_testing::HeapFigures figures{};
    EXPECT_TRUE(layer_testing::ReadHeap(&figures));
    return figures;
  }

  static std::size_t Free(const layer_testing::HeapFigures& figures) { return figures.held - figures.inUse; }

  HWND hwnd_ = nullptr;
  std::vector<std::uint32_t> frame_;
};

TEST_F(HeapInStorms, InUseIsFlatAfterTheFirstAndLargeBuffersGoBack) {
  PresentAndDrain();
  recording::Log.clear();
  layer_testing::HeapFigures start{};
  ASSERT_TRUE(layer_testing::ReadHeap(&start));

  const layer_testing::HeapFigures first = Storm();
  EXPECT_LE(Free(first), Free(start) + FreeGrowthLimit)
      << "after the first storm the allocator holds " << Free(first) << " bytes free, " << Free(start) << " before it";
  for (int storm = 2; storm <= Storms; ++storm) {
    const layer_testing::HeapFigures after = Storm();
    EXPECT_LE(after.inUse, first.inUse + InUseGrowthLimit)
        << "storm " << storm << ": " << after.inUse << " bytes in use, " << first.inUse << " after the first";
    EXPECT_LE(Free(after), Free(start) + FreeGrowthLimit)
        << "storm " << storm << ": the allocator holds " << Free(after) << " bytes free, " << Free(start)
        << " before the storms";
  }
}

}  // namespace
