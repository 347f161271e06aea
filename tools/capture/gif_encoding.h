// Pictures of one size as a looping animated GIF, encoded one frame at a time and handed on as it goes, so
// that memory stays the same however many frames there are.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tools/capture/picture.h"

struct RgbColor {
  std::uint8_t red, green, blue;
};

struct GifFileType;

// Where the encoded bytes go, a piece at a time; false, with a one-line reason, when they cannot be taken.
using GifByteSink = std::function<bool(std::span<const unsigned char> bytes, std::string* error)>;

// Every frame after the first holds only the rectangle that changed, with the pixels that stayed the
// same made transparent; frames are never disposed, so each one paints over the one before. That keeps
// a turning figure on a still background small. The palette is global and fixed: a pixel whose colour
// is not in it takes the nearest entry.
class GifAnimation {
 public:
  GifAnimation() = default;
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;
  ~GifAnimation();

  // palette: 1 to 255 colours, the first is the background; delay: hundredths of a second, 0 to 65535.
  bool Begin(int width, int height, std::span<const RgbColor> palette, int delayCentiseconds, GifByteSink sink,
             std::string* error);
  bool AddFrame(const PictureView& frame, std::string* error);
  // Writes the end of the file; at least one frame must have been added.
  bool Finish(std::string* error);

 private:
  GifFileType* file_ = nullptr;
  GifByteSink sink_;
  std::string sinkError_;  // why the sink last refused bytes
  std::vector<RgbColor> palette_;
  int width_ = 0;
  int height_ = 0;
  int delay_ = 0;
  int frames_ = 0;
  std::vector<unsigned char> shown_;  // palette indices of what a viewer shows after the last frame
  std::vector<unsigned char> next_;

  unsigned char IndexOf(std::uint32_t xrgb) const;
  static int Take(GifFileType* file, const unsigned char* data, int size);
  bool Fail(std::string* error, const char* step);
};
