// What every object of our Direct3D 9 layer reports to the layer as a whole: that it came alive or went.
// LiveObjects (platform/layer_objects.h) reads the counts.
#pragma once

#include "platform/layer_objects.h"

namespace d3d9_layer {

using layer_objects::ObjectKind;

// For every kind but Window, which the window layer counts.
void CountCreated(ObjectKind kind);
void CountDestroyed(ObjectKind kind);

}  // namespace d3d9_layer
