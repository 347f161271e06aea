// How long Sleep was asked to wait since the process started, in milliseconds; the testing library reads it.
#pragma once

namespace kernel32_layer {

unsigned long long SleptMilliseconds();

}  // namespace kernel32_layer
