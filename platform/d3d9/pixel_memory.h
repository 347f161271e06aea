// Memory for the pixels of a surface, and for the device's copy of the picture presented last. A line
// down a large back buffer goes from row to row a pitch apart, a page of memory or more each: in the
// processor's usual 4 KiB pages each of its pixels needs a translation of its own, more than the
// processor's cache of translations holds from about 1080p up. Smaller buffers are hurt too, in a window
// paced by the display: between two frames the translations are lost, and a frame of the program's own
// size takes over four hundred of them in again. So on Linux buffers of 1 MiB or more ask for the
// system's 2 MiB pages; they live as well without them where it gives none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace d3d9_layer {

void* AllocatePixelMemory(std::size_t bytes);  // throws std::bad_alloc
void FreePixelMemory(void* memory) noexcept;

template <typename T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <typename U>
  explicit PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(std::size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocatePixelMemory(count * sizeof(T)));
  }
  void deallocate(T* memory, std::size_t) noexcept { FreePixelMemory(memory); }
  friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

using PixelVector = std::vector<std::uint32_t, PixelAllocator<std::uint32_t>>;

}  // namespace d3d9_layer
