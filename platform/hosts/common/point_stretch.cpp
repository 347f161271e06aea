#include "platform/hosts/common/point_stretch.h"

#include <algorithm>

namespace point_stretch {

int SourceUnderCentre(int at, int from, int to) {
  return static_cast<int>((2 * std::int64_t{at} + 1) * from / (2 * std::int64_t{to}));
}

int FirstTargetFrom(int source, int from, int to) {
  // SourceUnderCentre(t) >= s exactly when (2t + 1)·from >= 2·to·s.
  const std::int64_t numerator = 2 * std::int64_t{to} * source - from;
  const std::int64_t denominator = 2 * std::int64_t{from};
  std::int64_t first = numerator / denominator;
  if (numerator % denominator != 0 && numerator > 0) ++first;
  return static_cast<int>(std::clamp<std::int64_t>(first, 0, to));
}

const std::vector<int>& SourceColumns(int from, int to) {
  static std::vector<int> columns;
  static int madeFrom = 0;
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
  const int right = FirstTargetFrom(static_cast<int>(changed.right), width, targetWidth);
  const int bottom = FirstTargetFrom(static_cast<int>(changed.bottom), height, targetHeight);
  return Area{left, top, right - left, bottom - top};
}

}  // namespace point_stretch
