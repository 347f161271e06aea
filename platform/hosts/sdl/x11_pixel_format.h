// The pixels of an X visual as our X11 presentation writes them: the frame's X8R8G8B8 pixels turned into
// the window's own, 32 or 16 bits a pixel, least significant byte first (the byte order of the machine
// that shares its memory with the server). Deeper colour (10 bits a channel) takes each 8-bit channel with
// its top bits repeated below, so that white stays white; fewer bits keep a channel's top bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pixel_view.h"

namespace x11_pixels {

struct Format {
  int depth = 0;
  int bitsPerPixel = 0;
  std::uint32_t red = 0;
  std::uint32_t green = 0;
  std::uint32_t blue = 0;
};

// Whether frames can be written in that format: a TrueColor visual of 32 or 16 bits a pixel whose
// channels are contiguous masks of 1 to 16 bits (TrueColor, or DirectColor read by its masks).
bool Writable(const Format& format);

// Whether the format's pixels are the frame's own, so that rows are copied as they are.
bool IsFramesOwn(const Format& format);

// Bytes from one row of a `width` pixels wide image to the next, rows padded to 32 bits as X lays them out.
std::size_t RowBytes(const Format& format, int width);

class Converter {
 public:
  explicit Converter(const Format& format);
  std::uint32_t operator()(std::uint32_t pixel) const {
    return Channel(pixel >> 16, red_) | Channel(pixel >> 8, green_) | Channel(pixel, blue_) | filled_;
  }

 private:
  struct Channel_ {
    int shift = 0;  // of the channel's lowest bit in the pixel
    int bits = 0;
  };
  static std::uint32_t Channel(std::uint32_t value, const Channel_& channel) {
    value &= 0xFFu;
    std::uint32_t wide = channel.bits <= 8 ? value >> (8 - channel.bits)
                                           : (value << (channel.bits - 8)) | (value >> (16 - channel.bits));
    return wide << channel.shift;
  }
  Channel_ red_;
  Channel_ green_;
  Channel_ blue_;
  std::uint32_t filled_ = 0;  // the bits of a 32-bit visual beyond its colour (its alpha): opaque
};

// Writes the rectangle (x, y, width, height) of the X8R8G8B8 `source` into the same rectangle of `target`
// (rows `targetPitch` bytes apart) in the format's pixels.
void WriteArea(const Format& format, const FrameView& source, int x, int y, int width, int height,
               std::uint8_t* target, std::size_t targetPitch);

// A rectangle of an image, for one request.
struct Piece {
  int x;
  int y;
  int width;
  int height;
};

// The rectangle (x, y, width, height) cut into pieces that each go in one PutImage request of at most
// `mostRequestBytes` bytes (its header and its rows), as wide as will go: whole rows while a row fits,
// else rows cut into columns. Row by row, left to right, covering the rectangle once.
std::vector<Piece> PutImagePieces(const Format& format, int x, int y, int width, int height,
                                  std::size_t mostRequestBytes);

}  // namespace x11_pixels
