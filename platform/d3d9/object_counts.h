// What every object of our Direct3D 9 layer reports to the layer as a whole: that it came alive or went.
// The testing library reads the counts.
#pragma once

#include "platform/testing/layer_testing.h"

namespace d3d9_layer {

void CountCreated(layer_testing::ObjectKind kind);
void CountDestroyed(layer_testing::ObjectKind kind);

// How many objects of that kind are alive; 0 for a Window, which the window layer counts.
int LiveCount(layer_testing::ObjectKind kind);

}  // namespace d3d9_layer
