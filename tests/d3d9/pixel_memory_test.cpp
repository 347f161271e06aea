// Pixel memory: buffers of 1 MiB and more on a large-page boundary (so that the system can back them
// with its 2 MiB pages), smaller ones as they come, and sizes no memory can hold refused with bad_alloc.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/d3d9/pixel_memory.h"

namespace {

using d3d9_layer::AllocatePixelMemory;
using d3d9_layer::FreePixelMemory;

TEST(PixelMemory, LargeBuffersStartOnALargePageAndEveryByteIsTheirs) {
  for (const std::size_t bytes : {std::size_t{100}, (std::size_t{1} << 20) - 4, std::size_t{1} << 20,
                                  std::size_t{784} * 562 * 4, std::size_t{3840} * 2160 * 4,
                                  (std::size_t{2} << 20) + 4}) {
    auto* memory = static_cast<unsigned char*>(AllocatePixelMemory(bytes));
    ASSERT_NE(memory, nullptr) << bytes;
    std::memset(memory, 0xA5, bytes);
    EXPECT_EQ(memory[bytes - 1], 0xA5) << bytes;
#if defined(__linux__)
    if (bytes >= (std::size_t{1} << 20)) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % (std::uintptr_t{2} << 20), 0u) << bytes;
    }
#endif
    FreePixelMemory(memory);
  }
}

TEST(PixelMemory, ASizeBeyondAnyMemoryIsRefused) {
  EXPECT_THROW(AllocatePixelMemory(SIZE_MAX - 1), std::bad_alloc);
}

}  // namespace
