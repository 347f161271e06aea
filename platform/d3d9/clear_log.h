// What the device knows of its back buffer between clears, so that a clear need not write every pixel
// when a frame lights a few thousand of them: while the picture is known to be one colour but for the
// pixels that lines lit since (each logged, alone or in the record of its run, lit_log.h), a clear to that
// colour need only write those back. Any write the device cannot follow (a locked back buffer, a clear of
// part of it in another colour, more pixels than the log holds) forgets the colour, and the next clear
// fills everything. Whatever a clear writes is marked in the tiles of changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d9/changed_tiles.h"
#include "platform/d3d9/lit_log.h"

namespace d3d9_layer {

// `count` pixels from `pixels` on set to `colour`, at the speed of the C library's fill.
void FillPixels(std::uint32_t* pixels, std::size_t count, std::uint32_t color);

class ClearLog {
 public:
  // A back buffer of this size, every pixel `colour`.
  ClearLog(std::uint32_t width, std::uint32_t height, std::uint32_t color);

  // The log for the next lines, or nullptr while the picture's colour is not known.
  LitLog* Log() { return known_ ? &log_ : nullptr; }
  // Whether every pixel that lines lit since the last clear is in the log.
  bool LogsAll() const { return known_ && !log_.overflowed; }
  const std::uint32_t* Entries() const { return log_.entries; }
  std::size_t Count() const { return log_.count; }

  // Clears all of the back buffer to `colour`: only the logged pixels when the rest is that colour
  // already, else every pixel. Either way the picture is `colour` throughout afterwards.
  void ClearAll(std::uint32_t* pixels, std::uint32_t color, ChangedTiles* changed);
  // The rectangle [left, right) × [top, bottom), within the buffer, was filled with `colour`.
  void Filled(long left, long top, long right, long bottom, std::uint32_t color, ChangedTiles* changed);
  // Something wrote pixels that the device did not see.
  void Forget(ChangedTiles* changed);

 private:
  std::size_t size_;
  bool known_ = true;
  std::uint32_t color_;
  std::vector<std::uint32_t> entries_;
  LitLog log_;
};

}  // namespace d3d9_layer
