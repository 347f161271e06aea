#include "platform/d3d9/changed_tiles.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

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

// The bits of eight tiles, each byte 0 or 1, the first tile's lowest. Multiplied by the constant, byte i
// lands on bit 56 + i; every other product falls below bit 56 without a carry or beyond bit 63.
inline std::uint64_t EightTileBits(const std::uint8_t* tiles) {
  static_assert(std::endian::native == std::endian::little, "the first tile is the word's lowest byte");
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, tiles, sizeof bytes);
  return bytes * 0x0102040810204080u >> 56;
}

// The first bit at or after `from` (below `end`) that is `set`, or `end`.
std::uint32_t NextBit(const std::uint64_t* words, std::uint32_t from, std::uint32_t end, bool set) {
  while (from < end) {
    const std::uint64_t word = (set ? words[from / 64] : ~words[from / 64]) >> (from % 64);
    if (word != 0) return std::min(end, from + static_cast<std::uint32_t>(__builtin_ctzll(word)));
    from = (from / 64 + 1) * 64;
  }
  return end;
}

}  // namespace

ChangedTiles::ChangedTiles(std::uint32_t width, std::uint32_t height)
    : width_(width),
      height_(height),
      tilesWide_((width + TileSide - 1) / TileSide),
      tilesHigh_((height + TileSide - 1) / TileSide),
      tiles_(static_cast<std::size_t>(tilesWide_) * tilesHigh_, 0),
      tileWords_((tilesWide_ + 63) / 64),
      tileBits_(tileWords_ * tilesHigh_, 0) {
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

bool ChangedTiles::Changes(std::size_t most, std::vector<RECT>* rects) {
  rects->clear();
  if (all_) return false;
  // Runs of touched tiles along each band of tile rows; a run under one of the same columns in the band
  // above grows that rectangle. With too many rectangles, the bands are made twice as tall and the runs
  // taken again; one band over everything with too many runs still is presented whole.
  // Each row of tiles as bits, once, for every band height below.
  for (std::uint32_t row = 0; row < tilesHigh_; ++row) {
    const std::uint8_t* const tile = tiles_.data() + static_cast<std::size_t>(row) * tilesWide_;
    std::uint64_t* const words = tileBits_.data() + static_cast<std::size_t>(row) * tileWords_;
    std::fill(words, words + tileWords_, std::uint64_t{0});
    std::uint32_t column = 0;
    for (; column + 8 <= tilesWide_; column += 8) words[column / 64] |= EightTileBits(tile + column) << (column % 64);
    for (; column < tilesWide_; ++column) words[column / 64] |= std::uint64_t{tile[column]} << (column % 64);
  }
  std::vector<std::uint64_t> band(tileWords_);
  std::vector<std::size_t> open;  // the rectangles that reach the bottom of the band above
  std::vector<std::size_t> reaching;
  for (std::uint32_t bandRows = 1;; bandRows *= 2) {
    rects->clear();
    open.clear();
    for (std::uint32_t first = 0; first < tilesHigh_ && rects->size() <= most; first += bandRows) {
      const std::uint32_t last = std::min(first + bandRows, tilesHigh_);
      std::fill(band.begin(), band.end(), std::uint64_t{0});
      for (std::uint32_t row = first; row < last; ++row) {
        const std::uint64_t* const words = tileBits_.data() + static_cast<std::size_t>(row) * tileWords_;
        for (std::size_t word = 0; word < tileWords_; ++word) band[word] |= words[word];
      }
      const auto top = static_cast<LONG>(first * TileSide);
      const auto bottom = static_cast<LONG>(std::min(last * TileSide, height_));
      reaching.clear();
      for (std::uint32_t column = NextBit(band.data(), 0, tilesWide_, true); column < tilesWide_;) {
        const std::uint32_t end = NextBit(band.data(), column, tilesWide_, false);
        const auto left = static_cast<LONG>(column * TileSide);
        const auto right = static_cast<LONG>(std::min(end * TileSide, width_));
        const auto above = std::find_if(open.begin(), open.end(), [&](std::size_t index) {
          return (*rects)[index].left == left && (*rects)[index].right == right;
        });
        if (above != open.end()) {
          (*rects)[*above].bottom = bottom;
          reaching.push_back(*above);
        } else {
          reaching.push_back(rects->size());
          rects->push_back(RECT{left, top, right, bottom});
        }
        column = NextBit(band.data(), end, tilesWide_, true);
      }
      open.swap(reaching);
    }
    if (rects->size() <= most) return true;
    if (bandRows >= tilesHigh_) break;
  }
  rects->clear();
  return false;
}

void ChangedTiles::Presented(std::size_t logCount) {
  std::fill(tiles_.begin(), tiles_.end(), std::uint8_t{0});
  all_ = false;
  linesMarked_ = logCount;
}

}  // namespace d3d9_layer
