// A picture as the device's read-back gives it, for the encoders: rows of X8R8G8B8 values, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct PictureView {
  int width = 0;
  int height = 0;
  std::span<const std::uint32_t> xrgb;  // width * height values; the top byte is ignored

  std::uint32_t At(int x, int y) const {
    return xrgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  bool Valid() const {
    return width > 0 && height > 0 &&
           xrgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  }
};
