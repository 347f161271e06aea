// The heap's figures from glibc's mallinfo2, which counts every arena and every block it mapped alone.
#include "platform/testing/layer_testing.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZER_ALLOCATOR 1
#endif
#endif

namespace layer_testing {

bool ReadHeap(HeapFigures* figures) {
#if defined(__GLIBC__) && !defined(SANITIZER_ALLOCATOR)
  const struct mallinfo2 counted = mallinfo2();
  // uordblks: in use in the arenas; hblkhd: the blocks mapped alone, in use until freed; arena: what the
  // arenas took from the system.
  figures->inUse = counted.uordblks + counted.hblkhd;
  figures->held = counted.arena + counted.hblkhd;
  return true;
#else
  (void)figures;
  return false;
#endif
}

}  // namespace layer_testing
