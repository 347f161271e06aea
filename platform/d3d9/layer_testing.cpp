// The testing interface of the device layer: live objects of each kind. The layer has one thread, so
// plain counters will do. The plans of injected faults are shared with the window layer (fault_plans.cpp).
#include <array>
#include <cstdio>

#include "platform/d3d9/object_counts.h"
#include "platform/testing/fault_plans.h"
#include "platform/testing/layer_testing.h"
#include "platform/window_bridge.h"

namespace {

constexpr std::size_t KindCount = 4;  // every kind but Window, which the window bridge counts
std::array<int, KindCount> Live = {};

std::size_t KindIndex(layer_testing::ObjectKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace

namespace d3d9_layer {

void CountCreated(layer_testing::ObjectKind kind) { ++Live[KindIndex(kind)]; }

void CountDestroyed(layer_testing::ObjectKind kind) { --Live[KindIndex(kind)]; }

bool FaultStrikes(layer_testing::Fault fault) { return layer_faults::FaultStrikes(fault); }

void ReportUnavailable(const char* cause) { std::fprintf(stderr, "brevandil: %s\n", cause); }

}  // namespace d3d9_layer

namespace layer_testing {

int LiveObjects(ObjectKind kind) {
  if (kind == ObjectKind::Window) return window_bridge::LiveWindows();
  const std::size_t index = KindIndex(kind);
  return index < KindCount ? Live[index] : 0;
}

}  // namespace layer_testing
