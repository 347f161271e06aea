#include "platform/d3d9/changed_tiles.h"

#include <algorithm>
#include <cassert>

#include "platform/d3d9/lit_log.h"

namespace d3d9_layer {

namespace {

// The tile of a logged pixel, from its offset in the back buffer (rows `width` pixels apart).
struct TileFinder {
  std::uint32_t width;
  std::size_t tilesWide;

  std::size_t operator()(std::uint32_t entry) const {
    const std::uint32_t row = entry / width;
    return row / ChangedTiles::TileSide * tilesWide + (entry - row * width) / ChangedTiles::TileSide;
  }

  // Calls mark(tile) for every tile that a run's pixels lie in, without walking the run: band by band of
  // TileSide strips along its major axis, each band one row (column) of tiles. Within a band the minor
  // coordinate moves one way only, by at most one a strip: the band's pixels lie in the tile of its first
  // strip's pixel, in that of its last, and in no other (at most TileSide − 1 moves cross one border).
  template <typename Mark>
  void ForEachTileOf(const LoggedRun& logged, Mark&& mark) const {
    constexpr std::uint64_t Side = ChangedTiles::TileSide;
    const auto first = static_cast<std::uint32_t>(logged.run.offset);
    const std::uint64_t row = first / width;
    const std::uint64_t column = first - row * width;
    const bool yMajor = logged.course.yMajor;
    const std::uint64_t major = yMajor ? row : column;
    const std::uint64_t minor = yMajor ? column : row;
    // The minor coordinate moved by `moves`, down or up; it stays on the target, so never below zero.
    const auto minorTile = [&](std::uint64_t strip) {
      const auto moves = static_cast<std::uint64_t>(MinorMovesAt(logged, static_cast<std::int64_t>(strip)));
      return (logged.course.falling ? minor - moves : minor + moves) / Side;
    };
    const auto count = static_cast<std::uint64_t>(logged.count);
    for (std::uint64_t strip = 0; strip < count;) {
      const std::uint64_t bandEnd = std::min(count - 1, strip + (Side - 1 - (major + strip) % Side));
      const std::uint64_t majorTile = (major + strip) / Side;
      for (const std::uint64_t tile : {minorTile(strip), minorTile(bandEnd)}) {
        mark(static_cast<std::size_t>(yMajor ? majorTile * tilesWide + tile : tile * tilesWide + majorTile));
      }
      strip = bandEnd + 1;
    }
  }
};

}  // namespace

ChangedTiles::ChangedTiles(std::uint32_t width, std::uint32_t height)
    : width_(width),
      tilesWide_((width + TileSide - 1) / TileSide),
      tilesHigh_((height + TileSide - 1) / TileSide),
      tiles_(static_cast<std::size_t>(tilesWide_) * tilesHigh_, 0) {
  // As large as the device makes a back buffer: every offset fits the log's 28 bits (lit_log.h).
  assert(width <= 16384 && height <= 16384);
}

void ChangedTiles::MarkRect(long left, long top, long right, long bottom) {
  if (left >= right || top >= bottom) return;
  const auto first = static_cast<std::size_t>(left) / TileSide;
  const auto last = static_cast<std::size_t>(right - 1) / TileSide;
  for (auto row = static_cast<std::size_t>(top) / TileSide; row <= static_cast<std::size_t>(bottom - 1) / TileSide; ++row) {
    std::uint8_t* tile = tiles_.data() + row * tilesWide_;
    std::fill(tile + first, tile + last + 1, std::uint8_t{1});
  }
}

void ChangedTiles::MarkLogged(const std::uint32_t* first, const std::uint32_t* last) {
  if (all_) return;
  // In locals: a store into the tiles may alias the members, and the compiler would read every one of
  // them again after each one, a stall per pixel.
  std::uint8_t* const tiles = tiles_.data();
  const TileFinder tileOf{width_, tilesWide_};
  const auto mark = [tiles](std::size_t tile) { tiles[tile] = 1; };
  ForEachLogged(
      first, last, [&](std::uint32_t lit) { mark(tileOf(lit)); },
      [&](const LoggedRun& logged) { tileOf.ForEachTileOf(logged, mark); });
}

void ChangedTiles::Presented(std::size_t logCount) {
  std::fill(tiles_.begin(), tiles_.end(), std::uint8_t{0});
  all_ = false;
  linesMarked_ = logCount;
}

}  // namespace d3d9_layer
