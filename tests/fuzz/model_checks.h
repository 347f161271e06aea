// Checks of the layer against the device model that more than one call generator makes: what a buffer
// holds, whether a picture changed, and that nothing is left alive at the end.
#pragma once

#include <cstdint>

#include "tests/fuzz/device_model.h"

namespace device_harness {

// What a lock of the whole buffer, read only, shows: every byte written through a lock, at its place.
void CheckContents(const DeviceModel& model, BufferState& state);

// A digest of the back buffer, when the device lets it be read: to see that a refused call drew nothing.
bool BackBufferDigest(DeviceState& device, std::uint64_t* digest);

// Once everything the harness held is released, no object of the layer is left alive.
void RequireNothingAlive();

}  // namespace device_harness
