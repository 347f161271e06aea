// What the layer counts as it runs, read for tests: its live objects and the time it was asked to sleep.
#include "platform/d3d9/object_counts.h"
#include "platform/kernel32/slept_time.h"
#include "platform/testing/layer_testing.h"
#include "platform/window_bridge.h"

namespace layer_testing {

int LiveObjects(ObjectKind kind) {
  using d3d9_layer::CountedObject;
  using d3d9_layer::LiveCount;
  switch (kind) {
    case ObjectKind::Direct3D: return LiveCount(CountedObject::Direct3D);
    case ObjectKind::Device: return LiveCount(CountedObject::Device);
    case ObjectKind::VertexBuffer: return LiveCount(CountedObject::VertexBuffer);
    case ObjectKind::Surface: return LiveCount(CountedObject::Surface);
    case ObjectKind::Window: return window_bridge::LiveWindows();
  }
  return 0;
}

unsigned long long SleptMilliseconds() { return kernel32_layer::SleptMilliseconds(); }

}  // namespace layer_testing
