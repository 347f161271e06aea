// What the layer counts as it runs, read for tests: its live objects and the time it was asked to sleep.
#include "platform/d3d9/object_counts.h"
#include "platform/kernel32/slept_time.h"
#include "platform/testing/layer_testing.h"
#include "platform/window_bridge.h"

namespace layer_testing {

int LiveObjects(ObjectKind kind) {
  if (kind == ObjectKind::Window) return window_bridge::LiveWindows();
  return d3d9_layer::LiveCount(kind);
}

unsigned long long SleptMilliseconds() { return kernel32_layer::SleptMilliseconds(); }

}  // namespace layer_testing
