#include "platform/d3d9/lit_pixels.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <cwchar>

namespace d3d9_layer {

namespace {

// The log starts small and grows, up to this, each time a frame overflowed it: past about a quarter of
// the buffer, writing every pixel in order costs no more than writing the logged ones at random.
constexpr std::size_t FirstLogCapacity = 16384;
constexpr std::size_t LargestLogCapacity = std::size_t{1} << 20;
constexpr int RowShift = 42;

}  // namespace

// wchar_t is 32 bits wide here, and the C library's wide fill as fast as its byte fill.
void FillPixels(std::uint32_t* pixels, std::size_t count, std::uint32_t color) {
  static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
  std::wmemset(reinterpret_cast<wchar_t*>(pixels), static_cast<wchar_t>(color), count);
}

LitPixels::LitPixels(std::uint32_t width, std::uint32_t height, std::uint32_t color)
    : width_(width),
      height_(height),
      pitch_(width),
      rowMultiplier_(width > 0 ? ((std::uint64_t{1} << RowShift) + width - 1) / width : 0),
      color_(color),
      entries_(FirstLogCapacity),
      log_{entries_.data(), 0, entries_.size(), false},
      tilesWide_((width + TileSide - 1) / TileSide),
      tilesHigh_((height + TileSide - 1) / TileSide),
      tiles_(static_cast<std::size_t>(tilesWide_) * tilesHigh_, 0),
      tileWords_((tilesWide_ + 63) / 64),
      tileBits_(tileWords_ * tilesHigh_, 0),
      litTiles_(tiles_.size(), 0),
      rows_(height) {
  // As large as the device makes a back buffer, and as far as the row of an offset comes out exact.
  assert(width <= 16384 && height <= 16384);
  for (std::uint32_t row = 0; row < height; ++row) {
    rows_[row] = RowStart{static_cast<std::uint32_t>(row * pitch_), row / TileSide * tilesWide_};
  }
}

namespace {

// The tile of a logged pixel, from its offset. The row is the offset's quotient by the pitch p, taken as
// offset · M >> 42 with M = ⌈2^42 / p⌉ = (2^42 + e) / p, 0 ≤ e < p: the product exceeds 2^42 · offset / p
// by offset · e / p, less than 1/p while offset · e < 2^42, which offsets below 2^28 and pitches up to
// 2^14 keep. So no multiple of 1/p lies in between, and the whole parts agree. Where the row starts, and
// its first tile, come from a table: one multiplication a pixel, not three.
struct TileFinder {
  std::uint64_t rowMultiplier;
  const LitPixels::RowStart* rows;
  std::size_t tilesWide;

  std::size_t operator()(std::uint32_t entry) const {
    const LitPixels::RowStart& row = rows[entry * rowMultiplier >> RowShift];
    return row.tile + (entry - row.offset) / LitPixels::TileSide;
  }

  // Calls mark(tile) for every tile that a run's pixels lie in, without walking the run: band by band of
  // TileSide strips along its major axis, each band one row (column) of tiles. Within a band the minor
  // coordinate moves one way only, by at most one a strip: the band's pixels lie in the tile of its first
  // strip's pixel, in that of its last, and in no other (at most TileSide − 1 moves cross one border).
  template <typename Mark>
  void ForEachTileOf(const LoggedRun& logged, Mark&& mark) const {
    constexpr std::uint64_t Side = LitPixels::TileSide;
    const auto first = static_cast<std::uint32_t>(logged.run.offset);
    const std::uint64_t row = first * rowMultiplier >> RowShift;
    const std::uint64_t column = first - rows[row].offset;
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

void LitPixels::TouchLogged() {
  // From the first logged pixel whose tile litTiles_ does not hold yet. A presentation of the whole
  // picture marks no tiles, so the pixels it showed are marked with the next one, which does no harm. In
  // locals: a store into the tiles may alias the members, and the compiler would read every one of them
  // again after each one, a stall per pixel.
  std::uint8_t* const tiles = tiles_.data();
  std::uint8_t* const litTiles = litTiles_.data();
  const TileFinder tileOf{rowMultiplier_, rows_.data(), tilesWide_};
  const auto mark = [&](std::size_t tile) {
    tiles[tile] = 1;
    litTiles[tile] = 1;
  };
  ForEachLogged(
      entries_.data() + litTouched_, entries_.data() + log_.count, [&](std::uint32_t lit) { mark(tileOf(lit)); },
      [&](const LoggedRun& logged) { tileOf.ForEachTileOf(logged, mark); });
  litTouched_ = log_.count;
}

void LitPixels::ClearAll(std::uint32_t* pixels, std::uint32_t color) {
  if (known_ && !log_.overflowed && color == color_) {
    // Every logged pixel changes back now, whenever it was lit. The tiles of those that a presentation
    // took in are marked already; the rest are marked as they are written.
    const std::uint32_t* const first = entries_.data();
    const std::uint32_t* const marked = first + litTouched_;
    std::uint8_t* const tiles = tiles_.data();
    const TileFinder tileOf{rowMultiplier_, rows_.data(), tilesWide_};
    const auto clear = [pixels, color](std::uint32_t lit) { pixels[lit] = color; };
    const auto mark = [tiles](std::size_t tile) { tiles[tile] = 1; };
    ForEachLoggedPixel(first, marked, clear);
    ForEachLogged(
        marked, first + log_.count,
        [&](std::uint32_t lit) {
          clear(lit);
          mark(tileOf(lit));
        },
        [&](const LoggedRun& logged) {
          ForEachPixelOf(logged, clear);
          tileOf.ForEachTileOf(logged, mark);
        });
    if (litTouched_ > 0) {
      const std::uint8_t* const litTiles = litTiles_.data();
      const std::size_t count = tiles_.size();
      for (std::size_t tile = 0; tile < count; ++tile) tiles[tile] |= litTiles[tile];
    }
  } else {
    FillPixels(pixels, pitch_ * height_, color);
    TouchAll();
    if (log_.overflowed && entries_.size() < LargestLogCapacity) {
      entries_.assign(std::min(entries_.size() * 4, LargestLogCapacity), 0);
      log_.entries = entries_.data();
      log_.capacity = entries_.size();
    }
  }
  known_ = true;
  color_ = color;
  log_.count = 0;
  log_.overflowed = false;
  if (litTouched_ > 0) std::fill(litTiles_.begin(), litTiles_.end(), std::uint8_t{0});
  litTouched_ = 0;
}

void LitPixels::Filled(long left, long top, long right, long bottom, std::uint32_t color) {
  if (left >= right || top >= bottom) return;
  if (known_ && color == color_) {
    // Still that colour but for logged pixels: a logged pixel in the rectangle is written back in vain.
    // The rectangle lies on the target: no side is negative.
    const auto first = static_cast<std::size_t>(left) / TileSide;
    const auto last = static_cast<std::size_t>(right - 1) / TileSide;
    for (auto row = static_cast<std::size_t>(top) / TileSide; row <= static_cast<std::size_t>(bottom - 1) / TileSide; ++row) {
      std::uint8_t* tile = tiles_.data() + row * tilesWide_;
      std::fill(tile + first, tile + last + 1, std::uint8_t{1});
    }
    return;
  }
  Forget();
}

void LitPixels::Forget() {
  known_ = false;
  TouchAll();
}

void LitPixels::Changes(bool enlarged, std::vector<RECT>* rects, bool* all) {
  rects->clear();
  *all = allTouched_ || !known_ || log_.overflowed;
  if (*all) return;
  TouchLogged();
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
  const std::size_t most = enlarged ? MaxChangedRects : FewChangedRects;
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
    if (rects->size() <= most) return;
    if (bandRows >= tilesHigh_) break;
  }
  rects->clear();
  *all = true;
}

void LitPixels::PresentedFrame() {
  std::fill(tiles_.begin(), tiles_.end(), std::uint8_t{0});
  allTouched_ = false;
}

}  // namespace d3d9_layer
