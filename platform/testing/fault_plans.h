// How the parts of our layer ask whether an injected fault strikes the call they are making.
#pragma once

#include "platform/testing/layer_testing.h"

namespace layer_faults {

// Takes one call of the plan for that fault: true when this call is to fail. The first question, or
// the first change of plans, also takes in the plans that the environment names (BREVANDIL_LAYER_FAULTS).
bool FaultStrikes(layer_testing::Fault fault);

}  // namespace layer_faults
