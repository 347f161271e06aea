// The tile that a logged pixel names for the presentation, worked out from its offset in the back
// buffer, on back buffers up to the largest the device makes: the pixels at either end of a row, and at
// the first row of a tile, where the row of an offset would come out one too low or too high.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/d3d9/lit_pixels.h"

namespace {

using d3d9_layer::LitPixels;

struct LoggedPixel {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t x;
  std::uint32_t y;
};

class LitTiles : public ::testing::TestWithParam<LoggedPixel> {};

TEST_P(LitTiles, ALoggedPixelNamesItsOwnTile) {
  const LoggedPixel& pixel = GetParam();
  LitPixels lit(pixel.width, pixel.height, 0u);
  std::vector<RECT> rects;
  bool all = false;
  lit.Changes(false, &rects, &all);
  ASSERT_TRUE(all) << "nothing was presented before";
  lit.PresentedFrame();

  d3d9_layer::LitLog* log = lit.Log();
  ASSERT_NE(log, nullptr);
  log->entries[log->count++] = pixel.y * pixel.width + pixel.x;
  lit.Changes(false, &rects, &all);
  ASSERT_FALSE(all);
  constexpr std::uint32_t Side = LitPixels::TileSide;
  const RECT tile{static_cast<LONG>(pixel.x / Side * Side), static_cast<LONG>(pixel.y / Side * Side),
                  static_cast<LONG>(std::min(pixel.x / Side * Side + Side, pixel.width)),
                  static_cast<LONG>(std::min(pixel.y / Side * Side + Side, pixel.height))};
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].left, tile.left);
  EXPECT_EQ(rects[0].top, tile.top);
  EXPECT_EQ(rects[0].right, tile.right);
  EXPECT_EQ(rects[0].bottom, tile.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, LitTiles,
    ::testing::Values(LoggedPixel{16384, 16384, 16383, 16383}, LoggedPixel{16384, 16384, 0, 16376},
                      LoggedPixel{16383, 16384, 16382, 16383}, LoggedPixel{16383, 16384, 0, 16376},
                      LoggedPixel{16383, 16384, 16382, 16375}, LoggedPixel{16383, 16384, 0, 8},
                      LoggedPixel{1, 16384, 0, 16376}, LoggedPixel{1, 16384, 0, 16375},
                      LoggedPixel{784, 562, 783, 561}, LoggedPixel{784, 562, 0, 560},
                      LoggedPixel{9999, 7, 9998, 6}));

}  // namespace
