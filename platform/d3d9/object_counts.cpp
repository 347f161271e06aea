// The live objects of each kind of the device layer, and of the window layer through its bridge. The
// layer has one thread, so plain counters will do.
#include "platform/d3d9/object_counts.h"

#include <array>
#include <cstddef>

#include "platform/window_bridge.h"

namespace d3d9_layer {

namespace {

constexpr std::size_t KindCount = 4;  // every kind but Window
std::array<int, KindCount> Live = {};

std::size_t KindIndex(ObjectKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace

void CountCreated(ObjectKind kind) { ++Live[KindIndex(kind)]; }

void CountDestroyed(ObjectKind kind) { --Live[KindIndex(kind)]; }

}  // namespace d3d9_layer

int layer_objects::LiveObjects(ObjectKind kind) {
  if (kind == ObjectKind::Window) return window_bridge::LiveWindows();
  return d3d9_layer::Live[d3d9_layer::KindIndex(kind)];
}
