// The live objects of each kind of the device layer. The layer has one thread, so plain counters will do.
#include "platform/d3d9/object_counts.h"

#include <array>
#include <cstddef>

namespace d3d9_layer {

namespace {

constexpr std::size_t KindCount = 4;
std::array<int, KindCount> Live = {};

std::size_t KindIndex(CountedObject kind) { return static_cast<std::size_t>(kind); }

}  // namespace

void CountCreated(CountedObject kind) { ++Live[KindIndex(kind)]; }

void CountDestroyed(CountedObject kind) { --Live[KindIndex(kind)]; }

int LiveCount(CountedObject kind) { return Live[KindIndex(kind)]; }

}  // namespace d3d9_layer
