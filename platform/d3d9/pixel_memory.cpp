#include "platform/d3d9/pixel_memory.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace d3d9_layer {

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr std::size_t LargePage = std::size_t{2} << 20;
// From half a large page up, a buffer takes whole ones: at most as much again is set aside as is used.
constexpr std::size_t LargeEnough = LargePage / 2;

// Whole large pages, on a boundary of one, with the advice to back them so; nullptr when out of memory.
void* AllocateLargePages(std::size_t bytes) {
  if (bytes > SIZE_MAX - LargePage) return nullptr;
  const std::size_t rounded = (bytes + LargePage - 1) / LargePage * LargePage;
  void* memory = std::aligned_alloc(LargePage, rounded);
  // Only advice: where the system gives no large pages, the memory serves as well in small ones.
  if (memory != nullptr) madvise(memory, rounded, MADV_HUGEPAGE);
  return memory;
}
#endif

}  // namespace

void* AllocatePixelMemory(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  void* memory = bytes >= LargeEnough ? AllocateLargePages(bytes) : std::malloc(bytes == 0 ? 1 : bytes);
#else
  void* memory = std::malloc(bytes == 0 ? 1 : bytes);
#endif
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void FreePixelMemory(void* memory) noexcept { std::free(memory); }

}  // namespace d3d9_layer
