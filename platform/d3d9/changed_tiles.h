// Which parts of the back buffer may differ from the frame the device presented last: tiles of 8 × 8
// pixels, marked as pixels are written, and handed to the window with the frame as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win_types.h"
#include "platform/window_bridge.h"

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

  // The marked tiles, for the frame presented now (the window's host makes rectangles of them); everything
  // when all may differ.
  window_bridge::TileChanges View() const {
    if (all_) return {};
    return window_bridge::TileChanges{tiles_.data(), static_cast<int>(TileSide), static_cast<int>(tilesWide_),
                                      static_cast<int>(tilesHigh_)};
  }
  // A frame was presented, the log holding `logCount` entries: nothing differs from it yet.
  void Presented(std::size_t logCount);

 private:
  std::uint32_t width_;
  bool all_ = true;
  std::size_t linesMarked_ = 0;  // of the log's entries, those marked already or drawn before the last frame
  // Row by row, a byte a tile, 1 or 0: a plain store for each pixel marked.
  std::uint32_t tilesWide_;
  std::uint32_t tilesHigh_;
  std::vector<std::uint8_t> tiles_;
};

}  // namespace d3d9_layer
