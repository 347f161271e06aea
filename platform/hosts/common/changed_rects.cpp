#include "platform/hosts/common/changed_rects.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace changed_rects {

namespace {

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
    if (word != 0) return std::min(end, from + static_cast<std::uint32_t>(std::countr_zero(word)));
    from = (from / 64 + 1) * 64;
  }
  return end;
}

}  // namespace

std::size_t RectangleBudget(int frameWidth, int frameHeight, int targetWidth, int targetHeight) {
  const auto shown = static_cast<std::uint64_t>(targetWidth) * static_cast<std::uint64_t>(targetHeight);
  const auto own = static_cast<std::uint64_t>(frameWidth) * static_cast<std::uint64_t>(frameHeight);
  return shown > 2 * own ? 128 : 16;
}

bool RectFinder::Find(const window_bridge::TileChanges& changed, int width, int height, std::size_t most,
                      std::vector<RECT>* rects) {
  rects->clear();
  if (changed.Everything()) return false;
  const auto side = static_cast<std::uint32_t>(changed.side);
  const auto tilesWide = static_cast<std::uint32_t>(changed.tilesWide);
  const auto tilesHigh = static_cast<std::uint32_t>(changed.tilesHigh);
  const std::size_t tileWords = (tilesWide + 63) / 64;
  // Runs of touched tiles along each band of tile rows; a run under one of the same columns in the band
  // above grows that rectangle. With too many rectangles, the bands are made twice as tall and the runs
  // taken again; one band over everything with too many runs still is presented whole.
  // Each row of tiles as bits, once, for every band height below.
  tileBits_.assign(tileWords * tilesHigh, 0);
  for (std::uint32_t row = 0; row < tilesHigh; ++row) {
    const std::uint8_t* const tile = changed.tiles + static_cast<std::size_t>(row) * tilesWide;
    std::uint64_t* const words = tileBits_.data() + static_cast<std::size_t>(row) * tileWords;
    std::uint32_t column = 0;
    for (; column + 8 <= tilesWide; column += 8) words[column / 64] |= EightTileBits(tile + column) << (column % 64);
    for (; column < tilesWide; ++column) words[column / 64] |= std::uint64_t{tile[column]} << (column % 64);
  }
  band_.resize(tileWords);
  for (std::uint32_t bandRows = 1;; bandRows *= 2) {
    rects->clear();
    open_.clear();
    for (std::uint32_t first = 0; first < tilesHigh && rects->size() <= most; first += bandRows) {
      const std::uint32_t last = std::min(first + bandRows, tilesHigh);
      std::fill(band_.begin(), band_.end(), std::uint64_t{0});
      for (std::uint32_t row = first; row < last; ++row) {
        const std::uint64_t* const words = tileBits_.data() + static_cast<std::size_t>(row) * tileWords;
        for (std::size_t word = 0; word < tileWords; ++word) band_[word] |= words[word];
      }
      const auto top = static_cast<LONG>(first * side);
      const auto bottom = static_cast<LONG>(std::min<std::uint64_t>(std::uint64_t{last} * side, static_cast<std::uint64_t>(height)));
      reaching_.clear();
      for (std::uint32_t column = NextBit(band_.data(), 0, tilesWide, true); column < tilesWide;) {
        const std::uint32_t end = NextBit(band_.data(), column, tilesWide, false);
        const auto left = static_cast<LONG>(column * side);
        const auto right = static_cast<LONG>(std::min<std::uint64_t>(std::uint64_t{end} * side, static_cast<std::uint64_t>(width)));
        const auto above = std::find_if(open_.begin(), open_.end(), [&](std::size_t index) {
          return (*rects)[index].left == left && (*rects)[index].right == right;
        });
        if (above != open_.end()) {
          (*rects)[*above].bottom = bottom;
          reaching_.push_back(*above);
        } else {
          reaching_.push_back(rects->size());
          rects->push_back(RECT{left, top, right, bottom});
        }
        column = NextBit(band_.data(), end, tilesWide, true);
      }
      open_.swap(reaching_);
    }
    if (rects->size() <= most) return true;
    if (bandRows >= tilesHigh) break;
  }
  rects->clear();
  return false;
}

}  // namespace changed_rects
