// The encoders on small made-up pictures: what comes back out of the files is what went in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/capture/capture_test_support.h"
#include "tools/capture/png_encoding.h"

#if BREVANDIL_CAPTURE_GIF
#include <gif_lib.h>

#include "tools/capture/gif_encoding.h"
#endif

namespace {

// Each pixel a different colour, with junk in the unused top byte that must not reach the file.
std::vector<std::uint32_t> Gradient(int width, int height) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red depends only on the column and green only on the row, so swapped channels, rows or
      // columns show up. Pixel (2, 1) has red 79, green 64 and blue 17, and with 3 in the top byte
      // becomes 0x034F4011.
      const auto r = static_cast<std::uint32_t>(x * 37 + 5) & 0xFFu;
      const auto g = static_cast<std::uint32_t>(y * 53 + 11) & 0xFFu;
      const auto b = static_cast<std::uint32_t>(x * y * 7 + 3) & 0xFFu;
      pixels.push_back((static_cast<std::uint32_t>(x + y) << 24) | (r << 16) | (g << 8) | b);
    }
  }
  return pixels;
}

TEST(PngEncoding, RoundTripsRgbAndCarriesNoTimestamp) {
  const int width = 13, height = 7;
  const std::vector<std::uint32_t> pixels = Gradient(width, height);
  std::vector<unsigned char> png;
  std::string error;
  ASSERT_TRUE(EncodePng({width, height, pixels}, &png, &error)) << error;

  // The fixed positions read next lie within the signature and IHDR, which together fill the first
  // 33 bytes.
  ASSERT_GE(png.size(), 33u);
  EXPECT_EQ(png[24], 8) << "bit depth";
  EXPECT_EQ(png[25], 2) << "colour type: RGB, no alpha, no palette";
  const std::vector<std::string> chunks = PngChunkTypes(png);
  ASSERT_FALSE(chunks.empty());
  EXPECT_EQ(chunks.front(), "IHDR");
  EXPECT_EQ(chunks.back(), "IEND");
  for (const std::string& chunk : chunks) EXPECT_TRUE(chunk == "IHDR" || chunk == "IDAT" || chunk == "IEND") << chunk;

  RgbImage decoded;
  ASSERT_TRUE(DecodePng(png, &decoded));
  ASSERT_EQ(decoded.width, width);
  ASSERT_EQ(decoded.height, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The mask removes the junk in the top byte, which At never returns.
      EXPECT_EQ(decoded.At(x, y), pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu) << x << "," << y;
    }
  }

  // A second encoding of the same pixels must match byte for byte.
  std::vector<unsigned char> again;
  ASSERT_TRUE(EncodePng({width, height, pixels}, &again, &error));
  EXPECT_EQ(again, png);
}

TEST(PngEncoding, RefusesAPictureWhoseSizeDoesNotMatchItsPixels) {
  const std::vector<std::uint32_t> pixels(11, 0);
  // Starts with known bytes, so the last check shows that a refused picture leaves the output
  // alone.
  std::vector<unsigned char> png = {1, 2, 3};
  std::string error;
  // 4 x 3 needs 12 pixels and gets 11. The 0 x 0 picture does match its empty pixels, but is
  // refused all the same.
  EXPECT_FALSE(EncodePng({4, 3, pixels}, &png, &error));
  EXPECT_FALSE(EncodePng({0, 0, {}}, &png, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(png, (std::vector<unsigned char>{1, 2, 3}));
}

#if BREVANDIL_CAPTURE_GIF

constexpr RgbColor Palette[] = {{0, 0, 0}, {255, 0, 0}, {255, 255, 0}};

// A 9 x 7 scene in the palette's colours: a red column and a yellow dot that moves.
std::vector<std::uint32_t> Scene(int dotX, int dotY) {
  // The top bytes differ between background, column and dot, so an encoder that compared them with
  // the palette would go wrong. The dot is drawn last and wins where it meets the column at x = 4.
  std::vector<std::uint32_t> pixels(9 * 7, 0xFF000000u);
  for (int y = 0; y < 7; ++y) pixels[static_cast<std::size_t>(y * 9 + 4)] = 0x00FF0000u;
  pixels[static_cast<std::size_t>(dotY * 9 + dotX)] = 0xFFFFFF00u;
  return pixels;
}

// A sink that keeps every byte, as a file would.
GifByteSink Into(std::vector<unsigned char>* bytes) {
  // Captures the pointer, so the vector must live as long as the animation that holds the sink. It
  // never refuses, hence the unused reason argument.
  return [bytes](std::span<const unsigned char> piece, std::string*) {
    bytes->insert(bytes->end(), piece.begin(), piece.end());
    return true;
  };
}

TEST(GifEncoding, ViewersSeeEveryFrameAsItWasDrawn) {
  // The second frame repeats the first, to exercise a frame without changes; the others move the
  // dot.
  std::vector<std::vector<std::uint32_t>> frames = {Scene(1, 1), Scene(1, 1), Scene(7, 5), Scene(2, 6)};
  // Colours off the palette take the nearest entry: a dim yellow shows yellow, a dark red black.
  frames[3][0] = 0x00F0E010u;
  // 0x30 is 48 away from black and 207 away from full red, so black is nearest.
  frames[3][8] = 0x00300000u;
  std::vector<std::vector<std::uint32_t>> expected = frames;
  // DecodeGif returns colours without a top byte, so the expected frames drop theirs.
  for (auto& frame : expected) {
    for (auto& pixel : frame) pixel &= 0xFFFFFFu;
  }
  expected[3][0] = 0xFFFF00u;
  expected[3][8] = 0x000000u;

  GifAnimation animation;
  std::string error;
  std::vector<unsigned char> gif;
  // The delay of 7 is in hundredths of a second and must come back for every frame.
  ASSERT_TRUE(animation.Begin(9, 7, Palette, 7, Into(&gif), &error)) << error;
  for (const auto& frame : frames) ASSERT_TRUE(animation.AddFrame({9, 7, frame}, &error)) << error;
  ASSERT_TRUE(animation.Finish(&error)) << error;

  ASSERT_GE(gif.size(), 6u);
  EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
  DecodedGif decoded;
  ASSERT_TRUE(DecodeGif(gif, &decoded));
  EXPECT_EQ(decoded.width, 9);
  EXPECT_EQ(decoded.height, 7);
  EXPECT_TRUE(decoded.loopsForever);
  EXPECT_EQ(decoded.delays, (std::vector<int>{7, 7, 7, 7}));
  ASSERT_EQ(decoded.frames.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(decoded.frames[i], expected[i]) << "frame " << i;

  // A frame that changes nothing costs one pixel; a later one only the rectangle that changed.
  EXPECT_EQ(decoded.rects[1].Width * decoded.rects[1].Height, 1);
  // Between the second and third frames only two pixels change: the old dot at (1, 1) and the new
  // one at (7, 5). The smallest rectangle around both spans columns 1 to 7 and rows 1 to 5.
  EXPECT_EQ(decoded.rects[2].Left, 1);
  EXPECT_EQ(decoded.rects[2].Top, 1);
  EXPECT_EQ(decoded.rects[2].Width, 7);
  EXPECT_EQ(decoded.rects[2].Height, 5);
}

TEST(GifEncoding, HandsEachFrameOnAsItIsAdded) {
  // Whatever the length, the encoder holds no more than a frame: every frame reaches the sink at once.
  GifAnimation animation;
  std::string error;
  std::vector<unsigned char> gif;
  ASSERT_TRUE(animation.Begin(9, 7, Palette, 2, Into(&gif), &error)) << error;
  for (int i = 0; i < 8; ++i) {
    const std::size_t before = gif.size();
    // The column of the dot changes with every step, so no frame here is a repeat of the one
    // before. At i = 3 the dot sits on the red column.
    ASSERT_TRUE(animation.AddFrame({9, 7, Scene(1 + i % 5, 1 + i % 3)}, &error)) << error;
    EXPECT_GT(gif.size(), before) << "frame " << i << " stayed inside the encoder";
  }
  const std::size_t beforeEnd = gif.size();
  ASSERT_TRUE(animation.Finish(&error)) << error;
  // 0x3B is the single byte that ends a GIF.
  EXPECT_EQ(gif.size(), beforeEnd + 1) << "only the trailer is left for the end";
  EXPECT_EQ(gif.back(), 0x3B);
}

TEST(GifEncoding, ASinkThatRefusesFailsTheAnimationWithItsReason) {
  std::size_t taken = 0;
  // Stands in for a disk with room for 40 bytes: a piece that would go past that is refused whole,
  // with a reason.
  const GifByteSink fillsUp = [&taken](std::span<const unsigned char> piece, std::string* why) {
    if (taken + piece.size() > 40) {
      *why = "cannot write 'x.gif': No space left on device";
      return false;
    }
    taken += piece.size();
    return true;
  };
  GifAnimation animation;
  std::string error;
  bool added = animation.Begin(9, 7, Palette, 2, fillsUp, &error);
  // The refusal may come from any of the three calls, so the test does not say which. Stopping at
  // the first failure keeps later calls from replacing its message.
  for (int i = 0; i < 8 && added; ++i) added = animation.AddFrame({9, 7, Scene(1 + i % 5, 1 + i % 3)}, &error);
  if (added) added = animation.Finish(&error);
  EXPECT_FALSE(added);
  EXPECT_EQ(error, "cannot write 'x.gif': No space left on device");
}

TEST(GifEncoding, RefusesWhatItCannotWrite) {
  std::string error;
  std::vector<unsigned char> gif = {42};
  const std::vector<RgbColor> tooMany(256, RgbColor{1, 2, 3});
  // In turn: no colours, too many colours, no width, a delay one above the 65535 that GIF's 16-bit
  // field can hold, and no sink.
  EXPECT_FALSE(GifAnimation().Begin(9, 7, {}, 2, Into(&gif), &error));
  EXPECT_FALSE(GifAnimation().Begin(9, 7, tooMany, 2, Into(&gif), &error));
  EXPECT_FALSE(GifAnimation().Begin(0, 7, Palette, 2, Into(&gif), &error));
  EXPECT_FALSE(GifAnimation().Begin(9, 7, Palette, 65536, Into(&gif), &error));
  EXPECT_FALSE(GifAnimation().Begin(9, 7, Palette, 2, nullptr, &error));
  // The byte put in beforehand is still alone, so none of the refused calls wrote to the sink.
  EXPECT_EQ(gif, (std::vector<unsigned char>{42}));

  GifAnimation animation;
  ASSERT_TRUE(animation.Begin(9, 7, Palette, 2, Into(&gif), &error));
  EXPECT_FALSE(animation.Finish(&error)) << "no frames yet";

  GifAnimation sized;
  ASSERT_TRUE(sized.Begin(9, 7, Palette, 2, Into(&gif), &error));
  // The frame agrees with its own 8 x 7 size but not with the 9 x 7 given to Begin.
  const std::vector<std::uint32_t> wrong(8 * 7, 0);
  EXPECT_FALSE(sized.AddFrame({8, 7, wrong}, &error));
  EXPECT_FALSE(error.empty());
}

#endif

}  // namespace
