// The testing interface of the layer: live objects of each kind and the plans of injected faults.
// The layer has one thread, so plain counters will do.
#include <array>
#include <cstdio>

#include "platform/d3d9/layer_state.h"
#include "platform/testing/layer_testing.h"
#include "platform/window_bridge.h"

namespace {

constexpr std::size_t KindCount = 4;  // every kind but Window, which the window bridge counts
std::array<int, KindCount> Live = {};

struct FaultPlan {
  bool armed = false;
  int skip = 0;
  int times = 0;  // negative: every call after the skipped ones
};
constexpr std::size_t FaultCount = 5;
std::array<FaultPlan, FaultCount> Plans = {};

std::size_t KindIndex(layer_testing::ObjectKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace

namespace d3d9_layer {

void CountCreated(layer_testing::ObjectKind kind) { ++Live[KindIndex(kind)]; }

void CountDestroyed(layer_testing::ObjectKind kind) { --Live[KindIndex(kind)]; }

bool FaultStrikes(layer_testing::Fault fault) {
  FaultPlan& plan = Plans[static_cast<std::size_t>(fault)];
  if (!plan.armed) return false;
  if (plan.skip > 0) {
    --plan.skip;
    return false;
  }
  if (plan.times < 0) return true;
  if (plan.times == 0) {
    plan.armed = false;
    return false;
  }
  --plan.times;
  return true;
}

void ReportUnavailable(const char* cause) { std::fprintf(stderr, "brevandil: %s\n", cause); }

}  // namespace d3d9_layer

namespace layer_testing {

int LiveObjects(ObjectKind kind) {
  if (kind == ObjectKind::Window) return window_bridge::LiveWindows();
  const std::size_t index = KindIndex(kind);
  return index < KindCount ? Live[index] : 0;
}

void InjectFault(Fault fault, int skip, int times) {
  const std::size_t index = static_cast<std::size_t>(fault);
  if (index >= FaultCount) return;
  Plans[index] = FaultPlan{true, skip < 0 ? 0 : skip, times};
}

void ClearFaults() { Plans = {}; }

}  // namespace layer_testing
