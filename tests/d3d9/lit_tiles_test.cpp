// The tiles that logged pixels name for the presentation.
//
// A single pixel's tile is worked out from its offset in the back buffer, on back buffers up to the
// largest the device makes: the pixels at either end of a row, and at the first row of a tile, where the
// row of an offset would come out one too low or too high.
//
// A long run of a line is logged as a record, and its tiles are found band by band without walking it:
// lines at every slope must name exactly the tiles their pixels lie in, neither fewer (a change that
// never reaches the screen) nor more, both when a presentation takes them in and when a clear writes
// them back before any presentation saw them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d9/line_raster.h"
#include "platform/d3d9/changed_tiles.h"
#include "platform/d3d9/clear_log.h"
#include "platform/hosts/common/changed_rects.h"

namespace {

using d3d9_layer::ChangedTiles;
using d3d9_layer::ClearLog;

// The clear's log and the tiles of changes, as a device keeps them, and the rectangles that a window's host
// makes of them.
struct Lit {
  Lit(std::uint32_t wide, std::uint32_t high, std::uint32_t color)
      : log(wide, high, color), tiles(wide, high), width(static_cast<int>(wide)), height(static_cast<int>(high)) {}

  // The rectangles of what changed, at most `most`; false when they name the whole picture.
  bool Changes(std::size_t most, std::vector<RECT>* rects) {
    if (!log.LogsAll()) return false;
    tiles.MarkNewLines(log.Entries(), log.Count());
    return finder.Find(tiles.View(), width, height, most, rects);
  }
  void Presented() { tiles.Presented(log.Count()); }

  ClearLog log;
  ChangedTiles tiles;
  int width;
  int height;
  changed_rects::RectFinder finder;
};
using d3d9_layer::SubpixelPoint;
using d3d9_layer::SubpixelScale;

struct LoggedPixel {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t x;
  std::uint32_t y;
};

class LitTiles : public ::testing::TestWithParam<LoggedPixel> {};

TEST_P(LitTiles, ALoggedPixelNamesItsOwnTile) {
  const LoggedPixel& pixel = GetParam();
  Lit lit(pixel.width, pixel.height, 0u);
  std::vector<RECT> rects;
  ASSERT_FALSE(lit.Changes(16, &rects)) << "nothing was presented before";
  lit.Presented();

  d3d9_layer::LitLog* log = lit.log.Log();
  ASSERT_NE(log, nullptr);
  log->entries[log->count++] = pixel.y * pixel.width + pixel.x;
  ASSERT_TRUE(lit.Changes(16, &rects));
  constexpr std::uint32_t Side = ChangedTiles::TileSide;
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

// Tiles as (column, row) pairs.
using Tiles = std::set<std::pair<LONG, LONG>>;

constexpr std::uint32_t Width = 301;
constexpr std::uint32_t Height = 203;
constexpr std::uint32_t LitColor = 0x00FFFF00u;

Tiles TilesLit(const std::vector<std::uint32_t>& pixels) {
  Tiles tiles;
  for (std::uint32_t y = 0; y < Height; ++y) {
    for (std::uint32_t x = 0; x < Width; ++x) {
      if (pixels[y * Width + x] != 0) tiles.emplace(x / ChangedTiles::TileSide, y / ChangedTiles::TileSide);
    }
  }
  return tiles;
}

// The tiles that the rectangles of the changes cover; they cover whole tiles, or the buffer's edge.
std::string TilesNamed(Lit* lit, Tiles* tiles) {
  std::vector<RECT> rects;
  if (!lit->Changes(128, &rects)) return "the changes name the whole picture";
  constexpr auto Side = static_cast<LONG>(ChangedTiles::TileSide);
  for (const RECT& rect : rects) {
    for (LONG row = rect.top / Side; row * Side < rect.bottom; ++row) {
      for (LONG column = rect.left / Side; column * Side < rect.right; ++column) tiles->emplace(column, row);
    }
  }
  return "";
}

void Draw(Lit* lit, std::vector<std::uint32_t>* pixels, SubpixelPoint start, SubpixelPoint end) {
  const d3d9_layer::PixelTarget target{pixels->data(), Width, 0, 0, static_cast<int>(Width), static_cast<int>(Height),
                                       0, nullptr, lit->log.Log()};
  d3d9_layer::RasterizeLine(target, start, end, true, {LitColor, LitColor, false});
}

TEST(LitTilesOfLines, ALineNamesExactlyTheTilesOfItsPixels) {
  constexpr std::int64_t One = SubpixelScale;
  const auto at = [](double x, double y) {
    return SubpixelPoint{static_cast<std::int64_t>(x * One), static_cast<std::int64_t>(y * One)};
  };
  std::vector<std::pair<SubpixelPoint, SubpixelPoint>> lines = {
      {at(3, 2), at(40, 190)},      {at(290, 5), at(250, 200)},   // steep, to the right and to the left
      {at(280, 197), at(270, 4)},   {at(1, 100), at(299, 60)},    // steep upwards; shallow, rising
      {at(299, 7), at(2, 150)},     {at(8, 8), at(200, 200)},     // shallow backwards; slope 1 down
      {at(15.5, 190.5), at(190.5, 15.5)},                         // slope 1 up, on the ties
      {at(0, 57), at(300, 57)},     {at(64, 0), at(64, 202)},     // level and upright, on tile borders
      {at(7.9, 7.9), at(17.2, 28.1)},                             // just longer than a record, from a corner
      {at(150, 101), at(154, 110)}, {at(150, 101), at(151, 99)},  // a few strips; under two pixels
  };
  std::mt19937_64 random(20261219);
  std::uniform_real_distribution<double> across(0.0, Width - 0.01);
  std::uniform_real_distribution<double> down(0.0, Height - 0.01);
  for (int count = 0; count < 400; ++count) {
    lines.push_back({at(across(random), down(random)), at(across(random), down(random))});
  }

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Width) * Height, 0u);
  Lit lit(Width, Height, 0u);
  Tiles unused;
  ASSERT_EQ(TilesNamed(&lit, &unused), "the changes name the whole picture") << "nothing was presented before";
  lit.Presented();
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const auto& [start, end] = lines[index];
    Draw(&lit, &pixels, start, end);
    const Tiles expected = TilesLit(pixels);
    Tiles presented;
    ASSERT_EQ(TilesNamed(&lit, &presented), "") << "line " << index;
    EXPECT_EQ(presented, expected) << "line " << index << ", presented";
    lit.Presented();

    // Cleared after the presentation took it in, then drawn again and cleared before any did.
    const std::string taken[] = {"cleared after presenting", "drawn and cleared unpresented"};
    for (const std::string& how : taken) {
      if (how != taken[0]) Draw(&lit, &pixels, start, end);
      lit.log.ClearAll(pixels.data(), 0u, &lit.tiles);
      EXPECT_EQ(TilesLit(pixels), Tiles{}) << "line " << index << ", " << how << ": the clear left pixels lit";
      Tiles named;
      ASSERT_EQ(TilesNamed(&lit, &named), "") << "line " << index << ", " << how;
      EXPECT_EQ(named, expected) << "line " << index << ", " << how;
      lit.Presented();
    }
  }
}

}  // namespace
