/*
 * Maps pixels between a frame and a stretched target in whole numbers, and cuts overlapping areas
 * into disjoint ones. SourceUnderCentre goes from target to source and FirstTargetFrom goes back;
 * the column tables and TargetOf are built on these two, so they agree on every edge. The tables
 * stay in statics between calls.
 */
#include "platform/hosts/common/point_stretch.h"

#include <algorithm>
#include <utility>

namespace point_stretch {

int SourceUnderCentre(int at, int from, int to) {
  // Widened to 64 bits before multiplying, as the product can pass an int. With from 2 and to 5,
  // target 2 gives 5 * 2 / 10 = 1.
  return static_cast<int>((2 * std::int64_t{at} + 1) * from / (2 * std::int64_t{to}));
}

int FirstTargetFrom(int source, int from, int to) {
  // SourceUnderCentre(t) >= s exactly when (2t + 1)·from >= 2·to·s.
  const std::int64_t numerator = 2 * std::int64_t{to} * source - from;
  const std::int64_t denominator = 2 * std::int64_t{from};
  std::int64_t first = numerator / denominator;
  // Division truncates towards zero, so only a positive remainder needs rounding up: source 1,
  // from 2, to 5 gives 8 / 4 = 2.
  if (numerator % denominator != 0 && numerator > 0) ++first;
  return static_cast<int>(std::clamp<std::int64_t>(first, 0, to));
}

const std::vector<int>& SourceColumns(int from, int to) {
  static std::vector<int> columns;
  static int madeFrom = 0;
  // The table's length stands for `to`. A call with other widths overwrites what earlier
  // references see.
  if (madeFrom != from || columns.size() != static_cast<std::size_t>(to)) {
    columns.resize(static_cast<std::size_t>(to));
    for (int x = 0; x < to; ++x) columns[static_cast<std::size_t>(x)] = SourceUnderCentre(x, from, to);
    madeFrom = from;
  }
  return columns;
}

const std::vector<int>& FirstColumns(int from, int to) {
  static std::vector<int> columns;
  static int madeTo = 0;
  // The extra entry, equal to `to`, lets the last column's width be taken as a difference too.
  if (madeTo != to || columns.size() != static_cast<std::size_t>(from) + 1) {
    columns.resize(static_cast<std::size_t>(from) + 1);
    for (int x = 0; x <= from; ++x) columns[static_cast<std::size_t>(x)] = FirstTargetFrom(x, from, to);
    madeTo = to;
  }
  return columns;
}

Area TargetOf(const RECT& changed, int width, int height, int targetWidth, int targetHeight) {
  const int left = FirstTargetFrom(static_cast<int>(changed.left), width, targetWidth);
  const int top = FirstTargetFrom(static_cast<int>(changed.top), height, targetHeight);
  // Right and bottom are exclusive, so neighbouring rectangles meet without gap or overlap.
  const int right = FirstTargetFrom(static_cast<int>(changed.right), width, targetWidth);
  const int bottom = FirstTargetFrom(static_cast<int>(changed.bottom), height, targetHeight);
  return Area{left, top, right - left, bottom - top};
}

std::vector<Area> DisjointCover(const std::vector<Area>& areas) {
  std::vector<int> edges;
  for (const Area& a : areas) {
    if (a.width <= 0 || a.height <= 0) continue;
    edges.push_back(a.y);
    edges.push_back(a.y + a.height);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<Area> cover;
  std::vector<std::pair<int, int>> runs;  // [left, right) of the areas across the band
  for (std::size_t band = 0; band + 1 < edges.size(); ++band) {
    const int top = edges[band];
    const int bottom = edges[band + 1];
    runs.clear();
    for (const Area& a : areas) {
      // Every top and bottom is an edge, so an area spans a band or misses it.
      if (a.width > 0 && a.height > 0 && a.y <= top && a.y + a.height >= bottom) runs.emplace_back(a.x, a.x + a.width);
    }
    std::sort(runs.begin(), runs.end());
    std::size_t i = 0;
    while (i < runs.size()) {
      const int left = runs[i].first;
      int right = runs[i].second;
      // Touching runs join too: [0, 4) and [4, 6) become [0, 6).
      for (++i; i < runs.size() && runs[i].first <= right; ++i) right = std::max(right, runs[i].second);
      cover.push_back(Area{left, top, right - left, bottom - top});
    }
  }
  return cover;
}

}  // namespace point_stretch
