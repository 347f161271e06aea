// Which parts of the back buffer may differ from the frame the device presented last: tiles of 8 × 8
// pixels, marked as pixels are written, and handed to the window as a short list of rectangles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win_types.h"

namespace d3d9_layer {

class ChangedTiles {
 public:
  static constexpr std::uint32_t TileSide = 8;

  // For a back buffer of this size, all of which may differ: nothing was presented yet.
  ChangedTiles(std::uint32_t width, std::uint32_t height);

  // Any pixel may have been written.
  void MarkAll() { all_ = true; }
  // The rectangle [left, right) × [top, bottom), within the buffer, was written.
  void MarkRect(long left, long top, long right, long bottom);
  // The pixels logged in [first, last) of a line log (lit_log.h) were written.
  void MarkLogged(const std::uint32_t* first, const std::uint32_t* last);
  // The lines logged since the last frame, of the `count` entries of the log at `entries`, were drawn.
  void MarkNewLines(const std::uint32_t* entries, std::size_t count) {
    MarkLogged(entries + linesMarked_, entries + count);
    linesMarked_ = count;
  }
  // The log was emptied by a clear: its next entries are new lines.
  void LogRestarted() { linesMarked_ = 0; }

  // At most `most` rectangles that hold every marked tile; false when they cannot be had in so few, or
  // when all may differ.
  bool Changes(std::size_t most, std::vector<RECT>* rects);
  // A frame was presented, the log holding `logCount` entries: nothing differs from it yet.
  void Presented(std::size_t logCount);

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  bool all_ = true;
  std::size_t linesMarked_ = 0;  // of the log's entries, those marked already or drawn before the last frame
  // Row by row, a byte a tile, 1 or 0 (a plain store for each pixel marked). For finding their runs,
  // Changes turns each row into bits, 64 tiles a word (tile column c is bit c % 64 of word c / 64).
  std::uint32_t tilesWide_;
  std::uint32_t tilesHigh_;
  std::vector<std::uint8_t> tiles_;
  std::size_t tileWords_;
  std::vector<std::uint64_t> tileBits_;
};

}  // namespace d3d9_layer
