// What the device knows of its back buffer between clears and between presentations, so that neither
// has to touch every pixel when a frame lights a few thousand of them.
//
//   * Since the last clear: while the picture is known to be one colour but for the pixels that lines
//     lit since (each one logged, alone or in the record of its run, lit_log.h), a clear to that colour
//     need only write those pixels back. Any write the device cannot follow (a locked back buffer, a
//     clear of part of it in another colour, more pixels than the log holds) forgets the colour, and the
//     next clear fills everything.
//   * Since the last presentation: which tiles of the back buffer may differ from the picture presented
//     last, as a short list of rectangles for the window to take again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d9/lit_log.h"
#include "platform/win_types.h"

namespace d3d9_layer {

// `count` pixels from `pixels` on set to `colour`, at the speed of the C library's fill.
void FillPixels(std::uint32_t* pixels, std::size_t count, std::uint32_t color);

class LitPixels {
 public:
  // A back buffer of this size, every pixel `colour`.
  LitPixels(std::uint32_t width, std::uint32_t height, std::uint32_t color);

  // The log for the next lines, or nullptr while the picture's colour is not known.
  LitLog* Log() { return known_ ? &log_ : nullptr; }

  // Clears all of the back buffer to `colour`: only the logged pixels when the rest is that colour
  // already, else every pixel. Either way the picture is `colour` throughout afterwards.
  void ClearAll(std::uint32_t* pixels, std::uint32_t color);
  // The rectangle [left, right) × [top, bottom), within the buffer, was filled with `colour`.
  void Filled(long left, long top, long right, long bottom, std::uint32_t color);
  // Something wrote pixels that the device did not see.
  void Forget();

  // The rectangles that hold every pixel that may differ from the picture presented last, each pixel
  // written since; `all` is set instead when that cannot be told. Then either PresentedFrame or
  // PresentFailed. (Which of them did change, the window tells against the picture it shows.)
  //
  // Each rectangle costs the display a request, about as dear as a thousand pixels more in one (an X
  // server, measured: 2.4 µs a rectangle, 2 ns a pixel). `enlarged`, a source pixel is many on the screen
  // and pixels are dear: up to MaxChangedRects; else up to FewChangedRects, larger ones.
  void Changes(bool enlarged, std::vector<RECT>* rects, bool* all);
  // The picture whose changes Changes named was presented, or not.
  void PresentedFrame();
  void PresentFailed() { TouchAll(); }

  static constexpr std::size_t MaxChangedRects = 128;
  static constexpr std::size_t FewChangedRects = 16;
  static constexpr std::uint32_t TileSide = 8;

  // Where a row of the back buffer starts, as an offset, and the index of its first tile.
  struct RowStart {
    std::uint32_t offset;
    std::uint32_t tile;
  };

 private:
  void TouchLogged();
  void TouchAll() { allTouched_ = true; }

  std::uint32_t width_;
  std::uint32_t height_;
  std::size_t pitch_;
  // ⌈2^42 / pitch⌉: the row of a logged offset is offset · rowMultiplier_ >> 42 (lit_pixels.cpp).
  std::uint64_t rowMultiplier_;
  bool known_ = true;
  std::uint32_t color_;
  std::vector<std::uint32_t> entries_;
  LitLog log_;
  // Touched since the last presentation: tiles of TileSide × TileSide pixels, row by row, a byte a tile,
  // 1 or 0 (a plain store for each pixel marked). For finding their runs, Changes turns each row into
  // bits, 64 tiles a word (tile column c is bit c % 64 of word c / 64).
  std::uint32_t tilesWide_;
  std::uint32_t tilesHigh_;
  std::vector<std::uint8_t> tiles_;
  std::size_t tileWords_;
  std::vector<std::uint64_t> tileBits_;
  bool allTouched_ = true;  // nothing was presented yet
  // The tiles of the pixels in the first litTouched_ words of the log, marked as a presentation took them
  // in: the next clear writes those pixels back, and changes just these tiles for them, without working
  // each out again.
  std::vector<std::uint8_t> litTiles_;
  std::size_t litTouched_ = 0;
  std::vector<RowStart> rows_;  // one for each row
};

}  // namespace d3d9_layer
