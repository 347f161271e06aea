// Rows of 32-bit pixels somewhere in memory: where they start, how far apart the rows are, how many.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

template <typename Pixel>
struct PixelView {
  Pixel* pixels = nullptr;
  std::size_t pitch = 0;  // bytes from one row to the next
  int width = 0;
  int height = 0;

  Pixel* Row(int y) const {
    using Byte = std::conditional_t<std::is_const_v<Pixel>, const std::uint8_t, std::uint8_t>;
    return reinterpret_cast<Pixel*>(reinterpret_cast<Byte*>(pixels) + static_cast<std::size_t>(y) * pitch);
  }
};

// A frame as a device hands it over, and a picture that a host writes.
using FrameView = PixelView<const std::uint32_t>;
using TargetView = PixelView<std::uint32_t>;
