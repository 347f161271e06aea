// What a window shows: the class background until the first frame, then each frame stretched over the
// whole client area with point sampling, following the client size as it changes.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/user32/user32_testing.h"
#include "platform/window_bridge.h"
#include "tests/user32/recording_window.h"

namespace {

// Presents `pixels` (width × height, rows `pitch` bytes apart) as a frame that tells nothing of its changes.
bool PresentPixels(HWND hwnd, const std::uint32_t* pixels, int width, int height, std::size_t pitch, bool wait) {
  return window_bridge::PresentFrame(hwnd, window_bridge::Frame{FrameView{pixels, pitch, width, height}, 0, 0, {}}, wait);
}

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

// The source pixel under the centre of shown pixel `at`, of `shown` pixels stretched from `source`.
int SourceUnder(int at, int shown, int source) { return (2 * at + 1) * source / (2 * shown); }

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

  // Presents a 16 × 12 frame, the `serial`-th of `source`, whose changes since the frame before lie in
  // `changed`: tiles of a pixel each, marked where a rectangle covers them.
  bool PresentChanged(const std::vector<std::uint32_t>& frame, std::uint64_t source, std::uint64_t serial,
                      const std::vector<RECT>& changed) {
    tiles_.assign(16 * 12, 0);
    for (const RECT& rect : changed) {
      for (LONG y = rect.top; y < rect.bottom; ++y) {
        for (LONG x = rect.left; x < rect.right; ++x) tiles_[static_cast<std::size_t>(y * 16 + x)] = 1;
      }
    }
    return window_bridge::PresentFrame(
        hwnd_, window_bridge::Frame{FrameView{frame.data(), 16 * 4, 16, 12}, source, serial, {tiles_.data(), 1, 16, 12}},
        false);
  }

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
  std::vector<std::uint8_t> tiles_;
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
  ASSERT_TRUE(PresentPixels(hwnd_, source.data(), 16, 12, 16 * 4, false));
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
  ASSERT_TRUE(PresentPixels(hwnd_, source.data(), 16, 12, 16 * 4, true));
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
  ASSERT_TRUE(PresentPixels(hwnd_, padded.data(), 16, 12, 20 * 4, false));
  shown = Read();
  ASSERT_EQ(shown.width, 100);
  ASSERT_EQ(shown.height, 70);
  ExpectPointSampled(shown, 16, 12);
}

TEST_F(Presentation, ANewBackBufferSizeIsTakenAsItComes) {
  const std::vector<std::uint32_t> small = Numbered(8, 6);
  const std::vector<std::uint32_t> large = Numbered(32, 24);
  ASSERT_TRUE(PresentPixels(hwnd_, small.data(), 8, 6, 8 * 4, false));
  ExpectPointSampled(Read(), 8, 6);
  ASSERT_TRUE(PresentPixels(hwnd_, large.data(), 32, 24, 32 * 4, false));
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
  ASSERT_TRUE(PresentPixels(hwnd_, first.data(), 16, 12, 16 * 4, false));
  const Shown before = Read();
  const BadFrame bad = GetParam();
  const std::vector<std::uint32_t> other(static_cast<std::size_t>(64 * 64), 0xFF00FF00u);
  EXPECT_FALSE(PresentPixels(hwnd_, bad.nullPixels ? nullptr : other.data(), bad.width, bad.height,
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
  EXPECT_TRUE(PresentPixels(hwnd_, source.data(), 16, 12, 16 * 4, false));
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  EXPECT_FALSE(user32_testing::ReadClientPixels(hwnd_, &pixels, &width, &height));
  ShowWindow(hwnd_, SW_RESTORE);
  ASSERT_TRUE(PresentPixels(hwnd_, source.data(), 16, 12, 16 * 4, false));
  ExpectPointSampled(Read(), 16, 12);
}

// A frame that follows the one the window shows takes only its changes in, each to the target pixels
// whose centres lie over it; the window asks for no more rectangles than are worth their cost.
TEST_F(Presentation, OnlyTheChangesOfAFrameThatFollowsTheShownOneGoIn) {
  const std::vector<std::uint32_t> before = Numbered(16, 12);
  std::vector<std::uint32_t> after = before;
  for (std::uint32_t& p : after) p = (p & 0xFFFFFF00u) | 0x3Cu;
  const auto tagAt = [](const Shown& shown, int x, int y) { return shown.At(x, y) & 0xFFu; };

  for (const int side : {64, 40, 16}) {  // enlarged four times, by 2.5, and at the frame's own size
    SCOPED_TRACE(side);
    ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, 0, 0, side, side * 3 / 4, SWP_NOMOVE | SWP_NOZORDER));
    recording::Drain();
    ASSERT_TRUE(PresentChanged(before, 1, 1, {}));
    const std::vector<RECT> changed = {{4, 3, 8, 6}, {15, 0, 16, 1}};
    ASSERT_TRUE(PresentChanged(after, 1, 2, changed));
    const Shown shown = Read();
    ASSERT_EQ(shown.width, side);
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        const int sx = SourceUnder(x, shown.width, 16);
        const int sy = SourceUnder(y, shown.height, 12);
        bool inside = false;
        for (const RECT& rect : changed) inside = inside || (sx >= rect.left && sx < rect.right && sy >= rect.top && sy < rect.bottom);
        ASSERT_EQ(tagAt(shown, x, y), inside ? 0x3Cu : 0x5Au) << "at " << x << "," << y;
      }
    }
  }
}

// Changes scattered over more rectangles than are worth their cost go in as fewer, larger ones, which
// take in the new frame's pixels between them too: many more may go in when the window enlarges the frame
// over four times. A changed pixel checkerwise, 96 in all.
TEST_F(Presentation, ScatteredChangesGoInAsManyRectanglesAsTheStretchIsWorth) {
  const std::vector<std::uint32_t> before = Numbered(16, 12);
  std::vector<std::uint32_t> after = before;
  for (std::uint32_t& p : after) p = (p & 0xFFFFFF00u) | 0x3Cu;
  std::vector<RECT> checkered;
  for (LONG y = 0; y < 12; ++y) {
    for (LONG x = y % 2; x < 16; x += 2) checkered.push_back(RECT{x, y, x + 1, y + 1});
  }
  for (const int side : {64, 16}) {
    SCOPED_TRACE(side);
    ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, 0, 0, side, side * 3 / 4, SWP_NOMOVE | SWP_NOZORDER));
    recording::Drain();
    ASSERT_TRUE(PresentChanged(before, 1, 1, {}));
    ASSERT_TRUE(PresentChanged(after, 1, 2, checkered));
    const Shown shown = Read();
    int newPixels = 0;
    for (std::uint32_t p : shown.pixels) newPixels += (p & 0xFFu) == 0x3Cu ? 1 : 0;
    // Enlarged, each changed pixel goes in alone; at its own size, they take their neighbours with them.
    EXPECT_EQ(newPixels, side > 16 ? static_cast<int>(shown.pixels.size()) / 2 : static_cast<int>(shown.pixels.size()));
  }
}

// A frame whose tiles are not a grid over its pixels is refused, and the window keeps its picture.
TEST_F(Presentation, AFrameWhoseTilesAreNoGridOverItIsRefused) {
  const std::vector<std::uint32_t> first = Numbered(16, 12);
  ASSERT_TRUE(PresentPixels(hwnd_, first.data(), 16, 12, 16 * 4, false));
  const Shown before = Read();
  const std::vector<std::uint32_t> other(16 * 12, 0xFF00FF00u);
  const std::vector<std::uint8_t> tiles(16 * 12, 1);
  struct Case {
    const char* what;
    window_bridge::TileChanges changed;
  };
  const Case cases[] = {
      {"no side", {tiles.data(), 0, 16, 12}},         {"a negative side", {tiles.data(), -8, 2, 2}},
      {"too few columns", {tiles.data(), 8, 1, 2}},  {"too many rows", {tiles.data(), 8, 2, 3}},
      {"a side beyond any frame", {tiles.data(), 1 << 20, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(window_bridge::PresentFrame(hwnd_, window_bridge::Frame{FrameView{other.data(), 16 * 4, 16, 12}, 1, 2, c.changed}, false));
    EXPECT_EQ(Read().pixels, before.pixels);
  }
  EXPECT_TRUE(window_bridge::PresentFrame(
      hwnd_, window_bridge::Frame{FrameView{other.data(), 16 * 4, 16, 12}, 1, 2, {tiles.data(), 8, 2, 2}}, false));
  EXPECT_NE(Read().pixels, before.pixels);
}

// A frame goes in whole, whatever its tiles say, when the window does not show the one before
// it: that of another device, one that skipped a frame, or after a resize, a minimise or a hide.
TEST_F(Presentation, AFrameThatDoesNotFollowTheShownOneGoesInWhole) {
  const std::vector<std::uint32_t> before = Numbered(16, 12);
  std::vector<std::uint32_t> after = before;
  for (std::uint32_t& p : after) p = (p & 0xFFFFFF00u) | 0x3Cu;
  struct Case {
    const char* what;
    std::uint64_t source;
    std::uint64_t serial;
    void (*between)(HWND);
  };
  const auto none = [](HWND) {};
  const Case cases[] = {
      {"another device", 2, 2, none},
      {"a frame skipped", 1, 3, none},
      {"resized away and back", 1, 2,
       [](HWND hwnd) {
         SetWindowPos(hwnd, nullptr, 0, 0, 40, 30, SWP_NOMOVE | SWP_NOZORDER);
         SetWindowPos(hwnd, nullptr, 0, 0, 64, 48, SWP_NOMOVE | SWP_NOZORDER);
       }},
      {"minimised and restored", 1, 2,
       [](HWND hwnd) {
         ShowWindow(hwnd, SW_MINIMIZE);
         ShowWindow(hwnd, SW_RESTORE);
       }},
      {"hidden and shown", 1, 2,
       [](HWND hwnd) {
         ShowWindow(hwnd, SW_HIDE);
         ShowWindow(hwnd, SW_SHOW);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(PresentChanged(before, 1, 1, {}));
    c.between(hwnd_);
    ASSERT_TRUE(PresentChanged(after, c.source, c.serial, {{0, 0, 1, 1}}));
    const Shown shown = Read();
    ASSERT_EQ(shown.width, 64);
    for (std::uint32_t p : shown.pixels) ASSERT_EQ(p & 0xFFu, 0x3Cu);
    // A frame whose source lost track of its changes goes in whole too.
    ASSERT_TRUE(window_bridge::PresentFrame(
        hwnd_, window_bridge::Frame{FrameView{before.data(), 16 * 4, 16, 12}, c.source, c.serial + 1, {}}, false));
    for (std::uint32_t p : Read().pixels) ASSERT_EQ(p & 0xFFu, 0x5Au);
  }
}

// The named parts of a frame go in whole whatever they hold: a pixel inside them that kept its colour,
// one that changed, and one that changed back to what the window showed before, at stretches below,
// at and above twice each way.
TEST_F(Presentation, TheNamedPartsShowTheNewFrameAtEveryStretch) {
  const std::vector<std::uint32_t> first = Numbered(16, 12);
  std::vector<std::uint32_t> second = first;
  std::vector<std::uint32_t> third = first;
  // The second frame changes a scattered few pixels inside the named rectangle; the third puts some of
  // them back and changes others.
  for (const auto& [x, y] : {std::pair{5, 3}, {6, 4}, {9, 5}, {5, 6}, {8, 3}}) second[static_cast<std::size_t>(y * 16 + x)] = 0xFF112233u;
  third = second;
  third[3 * 16 + 5] = first[3 * 16 + 5];
  third[4 * 16 + 7] = 0xFF445566u;
  const std::vector<RECT> changed = {{4, 3, 10, 7}};

  for (const auto& [width, height] : {std::pair{24, 18}, {32, 24}, {40, 30}, {59, 44}, {64, 48}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER));
    recording::Drain();
    ASSERT_TRUE(PresentChanged(first, 1, 1, {}));
    ASSERT_TRUE(PresentChanged(second, 1, 2, changed));
    ASSERT_TRUE(PresentChanged(third, 1, 3, changed));
    const Shown shown = Read();
    ASSERT_EQ(shown.width, width);
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        const int sx = SourceUnder(x, shown.width, 16);
        const int sy = SourceUnder(y, shown.height, 12);
        ASSERT_EQ(shown.At(x, y), third[static_cast<std::size_t>(sy * 16 + sx)] & 0x00FFFFFFu) << "at " << x << "," << y;
      }
    }
  }
}

}  // namespace
