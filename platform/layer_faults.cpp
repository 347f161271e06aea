#include "platform/layer_faults.h"

namespace layer_faults {

namespace {

Hook Installed = nullptr;  // the layer has one thread

}  // namespace

void SetHook(Hook hook) { Installed = hook; }

const char* Strikes(Fault fault) { return Installed != nullptr ? Installed(fault) : nullptr; }

}  // namespace layer_faults
