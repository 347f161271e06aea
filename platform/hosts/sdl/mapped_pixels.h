// Pixels in a memory mapping of their own, given back whole when they go. A picture at its window's size
// changes size with the window; from the allocator's heap, the memory of the large ones stays with the
// process (freeing a large block raises the size the allocator maps alone, and the heap keeps the rest).
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

class MappedPixels {
 public:
  MappedPixels() = default;
  MappedPixels(const MappedPixels&) = delete;
  MappedPixels& operator=(const MappedPixels&) = delete;
  ~MappedPixels() { Release(); }

  // `count` pixels, all 0 (what was held before goes); false, holding none, without the memory.
  bool Make(std::size_t count) {
    Release();
    if (count == 0) return true;
    void* memory = mmap(nullptr, count * sizeof(std::uint32_t), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    pixels_ = static_cast<std::uint32_t*>(memory);
    count_ = count;
    return true;
  }

  void Release() {
    if (pixels_ != nullptr) munmap(pixels_, count_ * sizeof(std::uint32_t));
    pixels_ = nullptr;
    count_ = 0;
  }

  std::uint32_t* data() const { return pixels_; }
  std::size_t size() const { return count_; }
  std::uint32_t operator[](std::size_t i) const { return pixels_[i]; }

 private:
  std::uint32_t* pixels_ = nullptr;
  std::size_t count_ = 0;
};
