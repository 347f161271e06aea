// What a window shows: the class background until the first frame, then each frame stretched over the
// whole client area with point sampling, following the client size as it changes.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/user32/user32_testing.h"
#include "platform/window_bridge.h"
#include "tests/user32/recording_window.h"

namespace {

// A picture whose every pixel names its own place: red = column, green = row, blue = a fixed tag.
std::vector<std::uint32_t> Numbered(int width, int height) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(0xFF000000u | (static_cast<std::uint32_t>(x) << 16) | (static_cast<std::uint32_t>(y) << 8) | 0x5Au);
    }
  }
  return pixels;
}

struct Shown {
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

class Presentation : public ::testing::Test {
 protected:
  void SetUp() override {
    recording::Reset();
    // A popup window has no frame: its client area is exactly the size asked for.
    hwnd_ = recording::Create(WS_POPUP, 0, 0, 64, 48);
    ASSERT_NE(hwnd_, nullptr);
    ShowWindow(hwnd_, SW_SHOW);
    recording::Drain();
  }
  void TearDown() override { recording::Reset(); }

  Shown Read() const {
    Shown shown;
    EXPECT_TRUE(user32_testing::ReadClientPixels(hwnd_, &shown.pixels, &shown.width, &shown.height));
    return shown;
  }

  // Checks that every shown pixel is exactly one source pixel (no blending) and that the source pixel is
  // the one under the shown pixel's centre, within the rounding of the stretch.
  static void ExpectPointSampled(const Shown& shown, int sourceWidth, int sourceHeight) {
    for (int y = 0; y < shown.height; ++y) {
      int previous = -1;
      for (int x = 0; x < shown.width; ++x) {
        const std::uint32_t p = shown.At(x, y);
        ASSERT_EQ(p & 0xFFu, 0x5Au) << "blended pixel at " << x << "," << y;
        const int sx = static_cast<int>((p >> 16) & 0xFFu);
        const int sy = static_cast<int>((p >> 8) & 0xFFu);
        const double centreX = (x + 0.5) * sourceWidth / shown.width;
        const double centreY = (y + 0.5) * sourceHeight / shown.height;
        ASSERT_LE(std::abs(sx + 0.5 - centreX), 1.0) << "column " << x << " shows source column " << sx;
        ASSERT_LE(std::abs(sy + 0.5 - centreY), 1.0) << "row " << y << " shows source row " << sy;
        ASSERT_GE(sx, previous) << "columns out of order at " << x;
        previous = sx;
      }
      ASSERT_EQ(previous, sourceWidth - 1) << "the last column shows the last source column";
    }
    EXPECT_EQ((shown.At(0, 0) >> 8) & 0xFFFFu, 0u) << "the first pixel shows the first source pixel";
  }

  HWND hwnd_ = nullptr;
};

TEST_F(Presentation, TheClassBackgroundShowsUntilTheFirstFrame) {
  const Shown shown = Read();
  ASSERT_EQ(shown.width, 64);
  ASSERT_EQ(shown.height, 48);
  const std::uint32_t menu = 0xF0F0F0u;  // COLOR_MENU on a default desktop: RGB(240, 240, 240)
  for (std::uint32_t p : shown.pixels) ASSERT_EQ(p, menu);
  EXPECT_EQ(GetSysColor(COLOR_MENU), RGB(240, 240, 240));
}

TEST_F(Presentation, AWholeMultipleStretchRepeatsEachSourcePixelExactly) {
  const std::vector<std::uint32_t> source = Numbered(16, 12);
  ASSERT_TRUE(window_bridge::PresentPixels(hwnd_, source.data(), 16, 12, 16 * 4, false));
  const Shown shown = Read();
  ASSERT_EQ(shown.width, 64);
  ASSERT_EQ(shown.height, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(shown.At(x, y), source[static_cast<std::size_t>((y / 4) * 16 + x / 4)] & 0x00FFFFFFu)
          << "at " << x << "," << y;
    }
  }
}

TEST_F(Presentation, AfterAResizeTheFrameCoversTheNewClientAreaPointSampled) {
  const std::vector<std::uint32_t> source = Numbered(16, 12);
  ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, 0, 0, 40, 30, SWP_NOMOVE | SWP_NOZORDER));
  recording::Drain();
  ASSERT_TRUE(window_bridge::PresentPixels(hwnd_, source.data(), 16, 12, 16 * 4, true));
  Shown shown = Read();
  ASSERT_EQ(shown.width, 40);
  ASSERT_EQ(shown.height, 30);
  ExpectPointSampled(shown, 16, 12);

  // Larger again, and a frame whose rows are padded: the pitch, not the width, steps between rows.
  ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, 0, 0, 100, 70, SWP_NOMOVE | SWP_NOZORDER));
  recording::Drain();
  std::vector<std::uint32_t> padded(static_cast<std::size_t>(20 * 12), 0xFFFFFFFFu);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) padded[static_cast<std::size_t>(y * 20 + x)] = source[static_cast<std::size_t>(y * 16 + x)];
  }
  ASSERT_TRUE(window_bridge::PresentPixels(hwnd_, padded.data(), 16, 12, 20 * 4, false));
  shown = Read();
  ASSERT_EQ(shown.width, 100);
  ASSERT_EQ(shown.height, 70);
  ExpectPointSampled(shown, 16, 12);
}

TEST_F(Presentation, ANewBackBufferSizeIsTakenAsItComes) {
  const std::vector<std::uint32_t> small = Numbered(8, 6);
  const std::vector<std::uint32_t> large = Numbered(32, 24);
  ASSERT_TRUE(window_bridge::PresentPixels(hwnd_, small.data(), 8, 6, 8 * 4, false));
  ExpectPointSampled(Read(), 8, 6);
  ASSERT_TRUE(window_bridge::PresentPixels(hwnd_, large.data(), 32, 24, 32 * 4, false));
  ExpectPointSampled(Read(), 32, 24);
}

struct BadFrame {
  const char* what;
  bool nullPixels;
  int width;
  int height;
  std::size_t pitch;
};

void PrintTo(const BadFrame& frame, std::ostream* out) { *out << frame.what; }

class RefusedFrames : public Presentation, public ::testing::WithParamInterface<BadFrame> {};

TEST_P(RefusedFrames, AreRefusedAndLeaveTheLastPictureAlone) {
  const std::vector<std::uint32_t> first = Numbered(16, 12);
  ASSERT_TRUE(window_bridge::PresentPixels(hwnd_, first.data(), 16, 12, 16 * 4, false));
  const Shown before = Read();
  const BadFrame bad = GetParam();
  const std::vector<std::uint32_t> other(static_cast<std::size_t>(64 * 64), 0xFF00FF00u);
  EXPECT_FALSE(window_bridge::PresentPixels(hwnd_, bad.nullPixels ? nullptr : other.data(), bad.width, bad.height,
                                            bad.pitch, false));
  EXPECT_EQ(Read().pixels, before.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    BadFrames, RefusedFrames,
    ::testing::Values(BadFrame{"NoPixels", true, 16, 12, 64}, BadFrame{"ZeroWidth", false, 0, 12, 64},
                      BadFrame{"NegativeHeight", false, 16, -1, 64}, BadFrame{"PitchBelowRow", false, 16, 12, 60},
                      BadFrame{"PitchNotWhole", false, 16, 12, 66},
                      BadFrame{"AbsurdWidth", false, 1 << 20, 1, (std::size_t{1} << 22)}),
    [](const ::testing::TestParamInfo<BadFrame>& caseInfo) { return std::string(caseInfo.param.what); });

TEST_F(Presentation, AMinimisedWindowTakesFramesAndShowsNothing) {
  const std::vector<std::uint32_t> source = Numbered(16, 12);
  ShowWindow(hwnd_, SW_MINIMIZE);
  EXPECT_TRUE(window_bridge::PresentPixels(hwnd_, source.data(), 16, 12, 16 * 4, false));
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  EXPECT_FALSE(user32_testing::ReadClientPixels(hwnd_, &pixels, &width, &height));
  ShowWindow(hwnd_, SW_RESTORE);
  ASSERT_TRUE(window_bridge::PresentPixels(hwnd_, source.data(), 16, 12, 16 * 4, false));
  ExpectPointSampled(Read(), 16, 12);
}

}  // namespace
