// Pictures of one size as a looping animated GIF, built in memory one frame at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/capture/picture.h"

struct RgbColor {
  std::uint8_t red, green, blue;
};

struct GifFileType;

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
  bool Begin(int width, int height, std::span<const RgbColor> palette, int delayCentiseconds, std::string* error);
  bool AddFrame(const PictureView& frame, std::string* error);
  // The whole file; at least one frame must have been added.
  bool Finish(std::vector<unsigned char>* gif, std::string* error);

 private:
  GifFileType* file_ = nullptr;
  std::vector<unsigned char> bytes_;
  std::vector<RgbColor> palette_;
  int width_ = 0;
  int height_ = 0;
  int delay_ = 0;
  int frames_ = 0;
  std::vector<unsigned char> shown_;  // palette indices of what a viewer shows after the last frame
  std::vector<unsigned char> next_;

  unsigned char IndexOf(std::uint32_t xrgb) const;
  bool Fail(std::string* error, const char* step);
};
