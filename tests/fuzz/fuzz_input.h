// What the device harness reads its calls and their arguments from: the fuzzer's input, taken from the
// front, each read shaped to the kind of argument it becomes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/win_types.h"

namespace device_harness {

// The input, read from the front; once it is used up every read gives zero.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return position_ >= size_; }

  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : std::uint8_t{0}; }

  std::uint32_t Word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
    return value;
  }

  bool Chance(unsigned in) { return Byte() % in == 0; }

  template <typename T, std::size_t N>
  T Pick(const std::array<T, N>& table) {
    return table[Byte() % N];
  }

  // A count, start, stride, offset or size: small ones, the edges, or any 32-bit value.
  UINT Count() {
    static constexpr std::array<UINT, 20> Edges = {0u,     1u,      2u,        3u,         4u,         12u,      15u,
                                                   16u,    17u,     20u,       32u,        64u,        1024u,    65535u,
                                                   65536u, 0xFFFFFu, 0x100000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    switch (Byte() % 4) {
      case 0: return Byte() % 8u;
      case 1: return Pick(Edges);
      case 2: return Byte();
      default: return Word();
    }
  }

  // A float: ordinary ones, NaN, the infinities, the largest, the smallest, or any bit pattern.
  float Float() {
    static constexpr std::array<float, 16> Values = {0.0f,  -0.0f,  1.0f,   -1.0f,   0.5f,   2.0f,  -7.5f,  20.0f,
                                                     1e20f, -1e20f, 1e-40f, 1e-30f, 3.0e38f, -3.4e38f, 0.25f, 100.0f};
    switch (Byte() % 5) {
      case 0: return std::numeric_limits<float>::quiet_NaN();
      case 1: return Byte() % 2 == 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
      case 2: {
        const std::uint32_t bits = Word();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      default: return Pick(Values);
    }
  }

  // A value for an enumeration: the enumerations of the interface hold values up to 0x7FFFFFFF.
  std::uint32_t Enumerator() { return Count() & 0x7FFFFFFFu; }

  LONG Coordinate() {
    static constexpr std::array<LONG, 12> Values = {0, 1, -1, 2, 7, 16, 63, 64, 65, 1000, std::numeric_limits<LONG>::max(),
                                                    std::numeric_limits<LONG>::min()};
    return Byte() % 3 == 0 ? static_cast<LONG>(Word()) : Pick(Values);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace device_harness
