/*
 * Turns rectangles of 32-bit frame pixels into a visual's layout and plans how a rectangle is
 * split over requests. Writable has to hold for a format first, since the converter and the
 * writing loops use its masks and pixel size without checking them again. WriteArea copies rows
 * outright when the layouts match, and otherwise converts pixel by pixel with one Converter built
 * for the call. RowBytes gives the padded row size by which PutImagePieces counts.
 */
#include "platform/hosts/sdl/x11_pixel_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace x11_pixels {

namespace {

bool Contiguous(std::uint32_t mask) {
  if (mask == 0) return false;
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  // A solid run of ones shares no bit with itself plus one: 0xF800 shifts down to 0x1F, and 0x1F &
  // 0x20 is 0. A gap shows up, as 0x5 & 0x6 leaves 4.
  return (shifted & (shifted + 1)) == 0 && std::popcount(mask) <= 16;
}

}  // namespace

bool Writable(const Format& format) {
  if (format.bitsPerPixel != 32 && format.bitsPerPixel != 16) return false;
  if (!Contiguous(format.red) || !Contiguous(format.green) || !Contiguous(format.blue)) return false;
  if ((format.red & format.green) != 0 || (format.red & format.blue) != 0 || (format.green & format.blue) != 0) return false;
  const std::uint64_t room = format.bitsPerPixel == 32 ? 0xFFFFFFFFull : 0xFFFFull;
  return (std::uint64_t{format.red | format.green | format.blue} & ~room) == 0;
}

bool IsFramesOwn(const Format& format) {
  return format.bitsPerPixel == 32 && format.red == 0xFF0000u && format.green == 0xFF00u && format.blue == 0xFFu &&
         format.depth == 24;
}

std::size_t RowBytes(const Format& format, int width) {
  const std::size_t bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(format.bitsPerPixel);
  // Rounds up to whole 32-bit units: 3 pixels of 16 bits make 48 bits, so 2 units, 8 bytes.
  return (bits + 31) / 32 * 4;
}

Converter::Converter(const Format& format) {
  const auto describe = [](std::uint32_t mask) {
    return Channel_{std::countr_zero(mask), std::popcount(mask)};
  };
  red_ = describe(format.red);
  green_ = describe(format.green);
  blue_ = describe(format.blue);
  // With masks 0xFF0000, 0xFF00 and 0xFF this gives 0xFF000000; at other depths the spare bits
  // stay zero.
  if (format.bitsPerPixel == 32 && format.depth == 32) filled_ = ~(format.red | format.green | format.blue);
}

void WriteArea(const Format& format, const FrameView& source, int x, int y, int width, int height,
               std::uint8_t* target, std::size_t targetPitch) {
  const auto columns = static_cast<std::size_t>(width);
  if (IsFramesOwn(format)) {
    for (int row = y; row < y + height; ++row) {
      std::memcpy(target + static_cast<std::size_t>(row) * targetPitch + static_cast<std::size_t>(x) * 4,
                  source.Row(row) + x, columns * 4);
    }
    return;
  }
  const Converter convert(format);
  for (int row = y; row < y + height; ++row) {
    const std::uint32_t* from = source.Row(row) + x;
    // The target points at the image's origin, not the rectangle's, so both the row and x are
    // offset here.
    std::uint8_t* to = target + static_cast<std::size_t>(row) * targetPitch;
    if (format.bitsPerPixel == 32) {
      auto* pixels = reinterpret_cast<std::uint32_t*>(to) + x;
      for (std::size_t i = 0; i < columns; ++i) pixels[i] = convert(from[i]);
    } else {
      auto* pixels = reinterpret_cast<std::uint16_t*>(to) + x;
      for (std::size_t i = 0; i < columns; ++i) pixels[i] = static_cast<std::uint16_t>(convert(from[i]));
    }
  }
}

std::vector<Piece> PutImagePieces(const Format& format, int x, int y, int width, int height,
                                  std::size_t mostRequestBytes) {
  constexpr std::size_t Header = 24;  // bytes of a PutImage request before its pixels
  const std::size_t room = mostRequestBytes > Header ? mostRequestBytes - Header : 0;
  // Rows are padded to 32 bits: as many pixels as whole 32-bit units fit, at least one.
  const auto widest = static_cast<int>(std::min<std::size_t>(
      static_cast<std::size_t>(width), room / 4 * 32 / static_cast<std::size_t>(format.bitsPerPixel)));
  // Never zero, or the row size below would divide by zero and the inner loop would not advance.
  const int columns = std::max(1, widest);
  const std::size_t rowBytes = RowBytes(format, columns);
  // With a limit of 4024 bytes and 32 bits a pixel, room is 4000: a rectangle 300 wide takes 1200
  // bytes a row, so 3 rows go in a piece.
  const int rows = static_cast<int>(std::max<std::size_t>(1, room / rowBytes));
  std::vector<Piece> pieces;
  for (int top = y; top < y + height; top += rows) {
    const int pieceHeight = std::min(rows, y + height - top);
    for (int left = x; left < x + width; left += columns) {
      pieces.push_back(Piece{left, top, std::min(columns, x + width - left), pieceHeight});
    }
  }
  return pieces;
}

}  // namespace x11_pixels
