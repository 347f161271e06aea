// The frame's X8R8G8B8 pixels in the pixels of an X visual: which visuals can be written, and what each
// channel becomes at 10, 6 and 5 bits, with white white and black black.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/hosts/sdl/x11_pixel_format.h"

namespace {

using x11_pixels::Format;

constexpr Format Desktop{24, 32, 0xFF0000u, 0xFF00u, 0xFFu};
constexpr Format Argb{32, 32, 0xFF0000u, 0xFF00u, 0xFFu};
constexpr Format Deep{30, 32, 0x3FF00000u, 0xFFC00u, 0x3FFu};
constexpr Format Rgb565{16, 16, 0xF800u, 0x7E0u, 0x1Fu};
constexpr Format Rgb555{15, 16, 0x7C00u, 0x3E0u, 0x1Fu};

TEST(X11PixelFormat, TellsTheVisualsItCanWrite) {
  struct Case {
    Format format;
    bool writable;
  };
  const Case cases[] = {
      {Desktop, true},
      {Argb, true},
      {Deep, true},
      {Rgb565, true},
      {Rgb555, true},
      {Format{8, 8, 0xE0u, 0x1Cu, 0x3u}, false},           // 8 bits a pixel
      {Format{24, 24, 0xFF0000u, 0xFF00u, 0xFFu}, false},  // packed 24-bit pixels
      {Format{24, 32, 0xF0F000u, 0xFF00u, 0xFFu}, false},  // a channel in two pieces
      {Format{24, 32, 0xFF0000u, 0xFFFF00u, 0xFFu}, false},  // channels that overlap
      {Format{16, 16, 0x1F0000u, 0x7E0u, 0x1Fu}, false},   // beyond the pixel
      {Format{24, 32, 0u, 0xFF00u, 0xFFu}, false},         // no red
  };
  for (const Case& c : cases) {
    EXPECT_EQ(x11_pixels::Writable(c.format), c.writable) << std::hex << c.format.red << " " << c.format.green;
  }
  EXPECT_TRUE(x11_pixels::IsFramesOwn(Desktop));
  EXPECT_FALSE(x11_pixels::IsFramesOwn(Argb));  // its spare bits must say opaque
  EXPECT_EQ(x11_pixels::RowBytes(Rgb565, 3), 8u);
  EXPECT_EQ(x11_pixels::RowBytes(Deep, 3), 12u);
}

TEST(X11PixelFormat, ConvertsEachChannelToTheVisualsBits) {
  struct Case {
    Format format;
    std::uint32_t from;
    std::uint32_t to;
  };
  const Case cases[] = {
      {Desktop, 0x00123456u, 0x00123456u},
      {Argb, 0x00123456u, 0xFF123456u},
      {Deep, 0x00FFFFFFu, 0x3FFFFFFFu},
      {Deep, 0x00000000u, 0x00000000u},
      {Deep, 0x00801040u, (0x202u << 20) | (0x040u << 10) | 0x101u},
      {Rgb565, 0x00FFFFFFu, 0xFFFFu},
      {Rgb565, 0x00FF0000u, 0xF800u},
      {Rgb565, 0x0000FF00u, 0x07E0u},
      {Rgb565, 0x00801040u, (0x10u << 11) | (0x04u << 5) | 0x08u},
      {Rgb555, 0x00FFFFFFu, 0x7FFFu},
      {Rgb555, 0x00801040u, (0x10u << 10) | (0x02u << 5) | 0x08u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(x11_pixels::Converter(c.format)(c.from), c.to) << std::hex << c.from << " at depth " << std::dec << c.format.depth;
  }
}

TEST(X11PixelFormat, WritesOnlyTheAreaInTheVisualsPixels) {
  const std::vector<std::uint32_t> frame = {0x00FFFFFFu, 0x00FF0000u, 0x0000FF00u,
                                            0x000000FFu, 0x00000000u, 0x00FFFFFFu};
  const FrameView source{frame.data(), 3 * 4, 3, 2};
  std::vector<std::uint16_t> target(4 * 2, 0xAAAAu);  // rows of 3 pixels padded to 8 bytes
  x11_pixels::WriteArea(Rgb565, source, 1, 0, 2, 2, reinterpret_cast<std::uint8_t*>(target.data()), 8);
  const std::vector<std::uint16_t> expected = {0xAAAAu, 0xF800u, 0x07E0u, 0xAAAAu, 0xAAAAu, 0x0000u, 0xFFFFu, 0xAAAAu};
  EXPECT_EQ(target, expected);
}

TEST(X11PixelFormat, CutsPutImageToTheLargestRequest) {
  struct Case {
    Format format;
    int x, y, width, height;
    std::size_t most;
    std::size_t pieces;
  };
  const Case cases[] = {
      {Desktop, 3, 4, 10, 5, 24 + 200, 1},        // all of it in one
      {Desktop, 0, 0, 10, 5, 24 + 80, 3},         // two rows a request
      {Desktop, 0, 0, 10, 5, 24 + 39, 10},        // no row fits: 9 pixels and 1 a request
      {Rgb565, 1, 1, 3, 4, 24 + 8, 4},            // 3 pixels take 8 bytes with their padding
      {Rgb565, 0, 0, 3, 4, 24 + 7, 8},            // a 2-pixel piece and a 1-pixel one a row
      {Desktop, 0, 0, 5, 2, 24 + 1, 10},          // not even a pixel fits: one pixel a request still
  };
  for (const Case& c : cases) {
    const std::vector<x11_pixels::Piece> pieces =
        x11_pixels::PutImagePieces(c.format, c.x, c.y, c.width, c.height, c.most);
    EXPECT_EQ(pieces.size(), c.pieces) << c.width << "x" << c.height << " in " << c.most;
    // Each pixel of the rectangle in exactly one piece, each piece in one request (but one pixel's).
    std::vector<int> covered(static_cast<std::size_t>(c.width * c.height), 0);
    for (const x11_pixels::Piece& p : pieces) {
      const std::size_t bytes = 24 + x11_pixels::RowBytes(c.format, p.width) * static_cast<std::size_t>(p.height);
      EXPECT_TRUE(bytes <= c.most || p.width * p.height == 1) << p.x << "," << p.y << " " << p.width << "x" << p.height;
      for (int y = p.y; y < p.y + p.height; ++y) {
        for (int x = p.x; x < p.x + p.width; ++x) {
          ASSERT_TRUE(x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height);
          ++covered[static_cast<std::size_t>((y - c.y) * c.width + (x - c.x))];
        }
      }
    }
    for (int n : covered) EXPECT_EQ(n, 1);
  }
}

}  // namespace
