// The live objects of each kind of the device layer. The layer has one thread, so plain counters will do.
#include "platform/d3d9/object_counts.h"

#include <array>

namespace d3d9_layer {

namespace {

constexpr std::size_t KindCount = 4;  // every kind but Window, which the window layer counts
std::array<int, KindCount> Live = {};

std::size_t KindIndex(layer_testing::ObjectKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace

void CountCreated(layer_testing::ObjectKind kind) { ++Live[KindIndex(kind)]; }

void CountDestroyed(layer_testing::ObjectKind kind) { --Live[KindIndex(kind)]; }

int LiveCount(layer_testing::ObjectKind kind) {
  const std::size_t index = KindIndex(kind);
  return index < KindCount ? Live[index] : 0;
}

}  // namespace d3d9_layer
