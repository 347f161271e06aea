// What every object of our Direct3D 9 layer reports to the layer as a whole: that it came alive or went,
// whether an injected fault strikes this call, and why a device could not be made.
#pragma once

#include "platform/testing/layer_testing.h"

namespace d3d9_layer {

void CountCreated(layer_testing::ObjectKind kind);
void CountDestroyed(layer_testing::ObjectKind kind);

// Takes one call of the plan for that fault: true when this call is to fail.
bool FaultStrikes(layer_testing::Fault fault);

// One line on stderr, "brevandil: " and the cause, for a device that cannot be made for an outside reason.
void ReportUnavailable(const char* cause);

}  // namespace d3d9_layer
