// A frame stretched over a target of another size by point sampling, as both hosts of the window layer
// show it: each target pixel takes the source pixel under its centre, exactly, so that the desktop and
// the page show the same pixels for the same sizes, and a changed rectangle of the frame maps to the one
// rectangle of the target that shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/pixel_view.h"
#include "platform/win_types.h"

namespace point_stretch {

// The source pixel under the centre of target pixel `at`, of `to` target pixels stretched from `from`.
int SourceUnderCentre(int at, int from, int to);

// The first of `to` target pixels whose source pixel, of `from` stretched over them, is `source` or later.
int FirstTargetFrom(int source, int from, int to);

// The source column under each of `to` target columns, for the last pair of widths asked for.
const std::vector<int>& SourceColumns(int from, int to);

// For each of `from` source columns and one past them, the first target column of the `to` that shows it
// (FirstTargetFrom), for the last pair of widths asked for.
const std::vector<int>& FirstColumns(int from, int to);

struct Area {
  int x;
  int y;
  int width;
  int height;
};

// The same pixels as `areas` (which may overlap) in areas that do not: bands between the areas' top and
// bottom edges, each cut into the runs that its areas cover, so that a copy of them writes each pixel once.
std::vector<Area> DisjointCover(const std::vector<Area>& areas);

// The part of a targetWidth × targetHeight target that shows the frame's rectangle `changed`, the frame
// being width × height; empty (width or height 0) when no target pixel's centre lies in it.
Area TargetOf(const RECT& changed, int width, int height, int targetWidth, int targetHeight);

// The pixels as they are: rows that need no sampling are copied whole.
struct AsTheyAre {
  std::uint32_t operator()(std::uint32_t pixel) const { return pixel; }
};

// Writes `area` of the target from the X8R8G8B8 frame, each pixel passed through `convert`: each target
// row from the frame's row under its centre, a target row that repeats the row above it copied from there.
template <typename Convert>
void StretchInto(const TargetView& target, const Area& area, const FrameView& frame, Convert convert) {
  const auto span = static_cast<std::size_t>(area.width);
  const std::vector<int>* columns = frame.width != target.width ? &SourceColumns(frame.width, target.width) : nullptr;
  int previousSourceRow = -1;
  for (int y = area.y; y < area.y + area.height; ++y) {
    std::uint32_t* const row = target.Row(y) + area.x;
    const int sourceRow = frame.height == target.height ? y : SourceUnderCentre(y, frame.height, target.height);
    if (sourceRow == previousSourceRow) {
      std::memcpy(row, target.Row(y - 1) + area.x, span * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* const from = frame.Row(sourceRow);
    if (columns == nullptr && std::is_same_v<Convert, AsTheyAre>) {
      std::memcpy(row, from + area.x, span * sizeof(std::uint32_t));
    } else if (columns == nullptr) {
      for (std::size_t x = 0; x < span; ++x) row[x] = convert(from[static_cast<std::size_t>(area.x) + x]);
    } else {
      const int* const column = columns->data() + area.x;
      for (std::size_t x = 0; x < span; ++x) row[x] = convert(from[column[x]]);
    }
    previousSourceRow = sourceRow;
  }
}

// The frame that a target shows, as it came (before any conversion), rows `width` pixels apart: what tells
// RestretchChanges which blocks of the target a new frame changes without reading the target, whose
// memory the display reads and the caches seldom hold.
struct ShownSource {
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;

  // Without the memory for the copy, nothing is kept, and changes go in row by row.
  void Keep(const FrameView& frame) {
    const auto rowPixels = static_cast<std::size_t>(frame.width);
    try {
      pixels.resize(rowPixels * static_cast<std::size_t>(frame.height));
    } catch (const std::bad_alloc&) {
      Forget();
      return;
    }
    width = frame.width;
    height = frame.height;
    for (int row = 0; row < frame.height; ++row) {
      std::memcpy(pixels.data() + static_cast<std::size_t>(row) * rowPixels, frame.Row(row), rowPixels * sizeof(std::uint32_t));
    }
  }

  void Forget() {
    pixels.clear();
    pixels.shrink_to_fit();
    width = height = 0;
  }

  bool Holds(int frameWidth, int frameHeight) const {
    return width == frameWidth && height == frameHeight && !pixels.empty();
  }
};

// Asks the caches for the `count` bytes from `first` on, a line at a time.
inline void PrefetchBytes(const std::uint8_t* first, std::size_t count) {
  constexpr std::size_t Line = 64;
  for (std::size_t at = 0; at < count; at += Line) __builtin_prefetch(first + at);
  if (count > 0) __builtin_prefetch(first + count - 1);
}

// Where the target shows a frame stretched from the same size, `shown` being that frame, and the new frame
// changed within `changed` only: each source pixel of `changed` shows as a block of target pixels all of
// its colour, and only the blocks of pixels that differ from `shown` are written, and `shown` with them.
// Returns the box around those pixels, empty (right ≤ left) when there are none. A frame enlarged many
// times, as in a maximised window, changes only a few of the pixels of each changed rectangle; writing
// just their blocks spares most of the writes, into memory that the display reads from, and handing the
// display just their box spares it most of its copying.
//
// The blocks are found first and written after: each row of a block is a line of the target that the
// caches seldom hold, on a page of its own, and asking for all of them before the first write lets their
// fetches overlap.
template <typename Convert>
RECT RestretchChanges(const TargetView& target, const RECT& changed, const FrameView& frame, ShownSource* shown,
                      Convert convert) {
  const int width = frame.width;
  const int height = frame.height;
  const std::size_t pitch = frame.pitch;
  const std::size_t targetPitch = target.pitch / sizeof(std::uint32_t);
  struct Block {
    std::uint32_t* first;  // its top left target pixel
    std::size_t columns;
    std::size_t rows;
    std::uint32_t pixel;
  };
  static std::vector<Block> blocks;
  blocks.clear();
  RECT box{changed.right, changed.bottom, changed.left, changed.top};
  const std::vector<int>& columns = FirstColumns(width, target.width);
  const auto* const sourceBytes = reinterpret_cast<const std::uint8_t*>(frame.pixels);
  // The rectangle's rows of the frame and of the copy are asked for before the first is read: each row
  // is a line or two of memory that the caches seldom still hold a frame later, and their fetches overlap.
  const std::size_t firstByte = static_cast<std::size_t>(changed.left) * sizeof(std::uint32_t);
  const auto rowBytes = static_cast<std::size_t>(changed.right - changed.left) * sizeof(std::uint32_t);
  for (auto y = static_cast<std::size_t>(changed.top); y < static_cast<std::size_t>(changed.bottom); ++y) {
    PrefetchBytes(sourceBytes + y * pitch + firstByte, rowBytes);
    PrefetchBytes(reinterpret_cast<const std::uint8_t*>(shown->pixels.data() + y * static_cast<std::size_t>(width)) + firstByte,
                  rowBytes);
  }
  for (auto y = static_cast<int>(changed.top); y < changed.bottom; ++y) {
    const int top = FirstTargetFrom(y, height, target.height);
    const auto rows = static_cast<std::size_t>(FirstTargetFrom(y + 1, height, target.height) - top);
    const auto* const from = reinterpret_cast<const std::uint32_t*>(sourceBytes + static_cast<std::size_t>(y) * pitch);
    std::uint32_t* const was = shown->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    std::uint32_t* const rowStart = target.Row(top);
    const auto right = static_cast<std::size_t>(changed.right);
    for (auto x = static_cast<std::size_t>(changed.left); x < right; ++x) {
      // Most pixels of a changed rectangle are as they were shown: four of them pass in one comparison.
      while (right - x >= 4 && std::memcmp(from + x, was + x, 4 * sizeof(std::uint32_t)) == 0) x += 4;
      if (x == right) break;
      if (from[x] == was[x]) continue;
      was[x] = from[x];
      box.left = std::min(box.left, static_cast<LONG>(x));
      box.right = std::max(box.right, static_cast<LONG>(x) + 1);
      box.top = std::min(box.top, static_cast<LONG>(y));
      box.bottom = static_cast<LONG>(y) + 1;
      const auto left = static_cast<std::size_t>(columns[x]);
      std::uint32_t* const first = rowStart + left;
      for (std::size_t row = 0; row < rows; ++row) __builtin_prefetch(first + row * targetPitch, 1);
      blocks.push_back(Block{first, static_cast<std::size_t>(columns[x + 1]) - left, rows, convert(from[x])});
    }
  }
  for (const Block& block : blocks) {
    if (block.columns >= 4 && block.columns <= 8) {
      // Four to eight columns, as a frame enlarged four to eight times across has: two stores of four
      // pixels a row, which overlap unless there are eight.
      const std::uint32_t four[4] = {block.pixel, block.pixel, block.pixel, block.pixel};
      for (std::size_t row = 0; row < block.rows; ++row) {
        std::uint32_t* const at = block.first + row * targetPitch;
        std::memcpy(at, four, sizeof four);
        std::memcpy(at + block.columns - 4, four, sizeof four);
      }
      continue;
    }
    for (std::size_t row = 0; row < block.rows; ++row) {
      std::uint32_t* const at = block.first + row * targetPitch;
      std::fill(at, at + block.columns, block.pixel);
    }
  }
  return box;
}

// Whether RestretchChanges is the faster road: the frame enlarged at least twice each way, so that each
// source pixel it looks at may spare four writes or more.
inline bool WorthRestretching(int width, int height, int targetWidth, int targetHeight) {
  return targetWidth >= 2 * width && targetHeight >= 2 * height;
}

// Brings `area` of the target, which shows the frame's rectangle `changed`, up to date with a frame that
// changed there only: block by block when that is the faster road and `shown` holds the frame the target
// shows, else row by row. Either way `shown`, when it holds that frame, holds the new one afterwards.
// Returns the part of `changed` whose target pixels may now differ from before, empty when none can.
template <typename Convert>
RECT StretchChanged(const TargetView& target, const RECT& changed, const Area& area, const FrameView& frame,
                    ShownSource* shown, Convert convert) {
  if (WorthRestretching(frame.width, frame.height, target.width, target.height) && shown->Holds(frame.width, frame.height)) {
    return RestretchChanges(target, changed, frame, shown, convert);
  }
  StretchInto(target, area, frame, convert);
  shown->Forget();
  return changed;
}

// After the whole of a frame went into a target: keeps it in `shown` when the next frame's changes would go
// in block by block, else lets `shown` go.
inline void KeepShown(ShownSource* shown, const FrameView& frame, int targetWidth, int targetHeight) {
  if (WorthRestretching(frame.width, frame.height, targetWidth, targetHeight)) {
    shown->Keep(frame);
  } else {
    shown->Forget();
  }
}

}  // namespace point_stretch
