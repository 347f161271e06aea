// A frame's changes going into a target that shows its frame before, enlarged: only the blocks of the
// pixels that differ from the frame shown are written, and the part handed on to the display is the box
// around those pixels, or nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/hosts/common/point_stretch.h"

namespace {

constexpr int Width = 16;
constexpr int Height = 12;
constexpr int TargetWidth = 59;  // enlarged by 3.7 by 4 in all: blocks of unequal sizes
constexpr int TargetHeight = 48;
constexpr std::uint32_t Untouched = 0xDEADBEEFu;

// The frame's pixels, and a target's, as the stretch takes them.
FrameView FrameOf(const std::vector<std::uint32_t>& frame) { return FrameView{frame.data(), Width * 4, Width, Height}; }
TargetView TargetOf(std::vector<std::uint32_t>* target, int width, int height) {
  return TargetView{target->data(), static_cast<std::size_t>(width) * 4, width, height};
}

std::vector<std::uint32_t> Numbered() {
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(Width * Height));
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = 0x00010000u * static_cast<std::uint32_t>(i);
  return frame;
}

struct Stretched {
  std::vector<std::uint32_t> target = std::vector<std::uint32_t>(static_cast<std::size_t>(TargetWidth * TargetHeight));
  point_stretch::ShownSource shown;

  // The whole of `frame`, as a host shows it when it has nothing to build on.
  void ShowWhole(const std::vector<std::uint32_t>& frame) {
    point_stretch::StretchInto(TargetOf(&target, TargetWidth, TargetHeight),
                               point_stretch::Area{0, 0, TargetWidth, TargetHeight}, FrameOf(frame), point_stretch::AsTheyAre{});
    point_stretch::KeepShown(&shown, FrameOf(frame), TargetWidth, TargetHeight);
  }

  RECT Change(const std::vector<std::uint32_t>& frame, const RECT& changed) {
    const point_stretch::Area area = point_stretch::TargetOf(changed, Width, Height, TargetWidth, TargetHeight);
    return point_stretch::StretchChanged(TargetOf(&target, TargetWidth, TargetHeight), changed, area, FrameOf(frame),
                                         &shown, point_stretch::AsTheyAre{});
  }

  std::uint32_t At(int x, int y) const { return target[static_cast<std::size_t>(y * TargetWidth + x)]; }
};

int SourceUnder(int at, int from, int to) { return point_stretch::SourceUnderCentre(at, from, to); }

TEST(Restretch, WritesTheBlocksOfChangedPixelsOnlyAndNamesTheirBox) {
  const std::vector<std::uint32_t> first = Numbered();
  Stretched stretched;
  stretched.ShowWhole(first);
  ASSERT_TRUE(stretched.shown.Holds(Width, Height));

  std::vector<std::uint32_t> second = first;
  const std::vector<std::pair<int, int>> moved = {{5, 4}, {9, 6}, {6, 8}};
  for (const auto& [x, y] : moved) second[static_cast<std::size_t>(y * Width + x)] = 0x00FF00FFu;
  // The target is marked so that any write to a block left alone shows.
  for (std::uint32_t& pixel : stretched.target) pixel = Untouched;
  const RECT written = stretched.Change(second, RECT{2, 2, 12, 10});
  EXPECT_EQ(written.left, 5);
  EXPECT_EQ(written.top, 4);
  EXPECT_EQ(written.right, 10);
  EXPECT_EQ(written.bottom, 9);
  for (int y = 0; y < TargetHeight; ++y) {
    for (int x = 0; x < TargetWidth; ++x) {
      const int sx = SourceUnder(x, Width, TargetWidth);
      const int sy = SourceUnder(y, Height, TargetHeight);
      bool isMoved = false;
      for (const auto& [mx, my] : moved) isMoved = isMoved || (sx == mx && sy == my);
      ASSERT_EQ(stretched.At(x, y), isMoved ? 0x00FF00FFu : Untouched) << "at " << x << "," << y;
    }
  }

  // The same frame again: nothing to write, and nothing for the display.
  const std::vector<std::uint32_t> target = stretched.target;
  const RECT again = stretched.Change(second, RECT{0, 0, Width, Height});
  EXPECT_GE(again.left, again.right);
  EXPECT_EQ(stretched.target, target);

  // A pixel changed back to what the frame before the last held is a change from the frame shown.
  const RECT back = stretched.Change(first, RECT{5, 4, 6, 5});
  EXPECT_EQ(back.left, 5);
  EXPECT_EQ(back.bottom, 5);
  const point_stretch::Area block = point_stretch::TargetOf(RECT{5, 4, 6, 5}, Width, Height, TargetWidth, TargetHeight);
  EXPECT_EQ(stretched.At(block.x, block.y), first[4 * Width + 5]);
}

// Blocks narrower than four pixels, four to eight (written four at a time, overlapping) and wider; changed
// pixels at each end of the rectangle and next to each other, and rectangles whose width is not a
// multiple of four: only the changed pixels' blocks are written, each exactly.
TEST(Restretch, WritesEachBlockExactlyAtEveryEnlargement) {
  const std::vector<std::uint32_t> first = Numbered();
  const std::vector<std::pair<int, int>> moved = {{1, 3}, {2, 3}, {6, 3}, {13, 3}, {4, 5}, {5, 6}, {14, 7}};
  const std::vector<RECT> rectangles = {{1, 3, 14, 8}, {1, 3, 15, 8}, {0, 0, Width, Height}};
  for (const int targetWidth : {40, 64, 70, 120, 128, 150}) {
    for (const RECT& changed : rectangles) {
      const int targetHeight = 4 * Height;
      std::vector<std::uint32_t> target(static_cast<std::size_t>(targetWidth * targetHeight));
      point_stretch::ShownSource shown;
      point_stretch::StretchInto(TargetOf(&target, targetWidth, targetHeight),
                                 point_stretch::Area{0, 0, targetWidth, targetHeight}, FrameOf(first), point_stretch::AsTheyAre{});
      point_stretch::KeepShown(&shown, FrameOf(first), targetWidth, targetHeight);
      std::vector<std::uint32_t> second = first;
      for (const auto& [x, y] : moved) second[static_cast<std::size_t>(y * Width + x)] = 0x00FF00FFu;
      std::fill(target.begin(), target.end(), Untouched);
      const point_stretch::Area area = point_stretch::TargetOf(changed, Width, Height, targetWidth, targetHeight);
      const RECT written = point_stretch::StretchChanged(TargetOf(&target, targetWidth, targetHeight), changed, area,
                                                         FrameOf(second), &shown, point_stretch::AsTheyAre{});
      const bool lastInside = changed.right > 14;
      EXPECT_EQ(written.left, 1) << targetWidth;
      EXPECT_EQ(written.top, 3) << targetWidth;
      EXPECT_EQ(written.right, lastInside ? 15 : 14) << targetWidth;
      EXPECT_EQ(written.bottom, lastInside ? 8 : 7) << targetWidth;
      for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x) {
          const int sx = SourceUnder(x, Width, targetWidth);
          const int sy = SourceUnder(y, Height, targetHeight);
          bool isMoved = false;
          for (const auto& [mx, my] : moved) {
            isMoved = isMoved || (sx == mx && sy == my && mx >= changed.left && mx < changed.right);
          }
          ASSERT_EQ(target[static_cast<std::size_t>(y * targetWidth + x)], isMoved ? 0x00FF00FFu : Untouched)
              << "target width " << targetWidth << ", rectangle to " << changed.right << ", at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Restretch, BelowTwiceEachWayTheWholeRectangleGoesInAndIsNamed) {
  const std::vector<std::uint32_t> frame = Numbered();
  point_stretch::ShownSource shown;
  std::vector<std::uint32_t> target(static_cast<std::size_t>(24 * 18), Untouched);
  const RECT changed{3, 3, 7, 5};
  const point_stretch::Area area = point_stretch::TargetOf(changed, Width, Height, 24, 18);
  const RECT written = point_stretch::StretchChanged(TargetOf(&target, 24, 18), changed, area, FrameOf(frame), &shown,
                                                     point_stretch::AsTheyAre{});
  EXPECT_EQ(written.left, changed.left);
  EXPECT_EQ(written.top, changed.top);
  EXPECT_EQ(written.right, changed.right);
  EXPECT_EQ(written.bottom, changed.bottom);
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      EXPECT_EQ(target[static_cast<std::size_t>(y * 24 + x)],
                frame[static_cast<std::size_t>(SourceUnder(y, Height, 18) * Width + SourceUnder(x, Width, 24))]);
    }
  }
}

// Overlapping areas, as the frames a pixmap missed bring them: the cover writes each pixel of their union
// once and nothing else.
TEST(DisjointCover, CoversTheUnionOnce) {
  using point_stretch::Area;
  const std::vector<std::vector<Area>> cases = {
      {},
      {{2, 3, 5, 4}},
      {{2, 3, 5, 4}, {2, 3, 5, 4}},                  // the same area twice
      {{0, 0, 10, 10}, {3, 3, 2, 2}},                // one inside another
      {{0, 0, 6, 6}, {4, 4, 6, 6}},                  // corners overlapping
      {{0, 0, 4, 8}, {4, 0, 4, 8}},                  // side by side
      {{1, 1, 3, 3}, {7, 1, 3, 3}, {2, 2, 7, 1}},    // a bridge across two
      {{0, 5, 20, 1}, {5, 0, 1, 12}, {0, 0, 0, 4}},  // a cross and an empty area
  };
  constexpr int Side = 24;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    std::vector<int> inUnion(Side * Side, 0);
    for (const Area& a : cases[c]) {
      for (int y = a.y; y < a.y + a.height; ++y) {
        for (int x = a.x; x < a.x + a.width; ++x) inUnion[static_cast<std::size_t>(y * Side + x)] = 1;
      }
    }
    std::vector<int> written(Side * Side, 0);
    for (const Area& a : point_stretch::DisjointCover(cases[c])) {
      ASSERT_GT(a.width, 0) << "case " << c;
      ASSERT_GT(a.height, 0) << "case " << c;
      for (int y = a.y; y < a.y + a.height; ++y) {
        for (int x = a.x; x < a.x + a.width; ++x) ++written[static_cast<std::size_t>(y * Side + x)];
      }
    }
    EXPECT_EQ(written, inUnion) << "case " << c;
  }
}

}  // namespace
