// What the layer counts as it runs, read for tests: the time it was asked to sleep.
#include "platform/kernel32/slept_time.h"
#include "platform/testing/layer_testing.h"

namespace layer_testing {

unsigned long long SleptMilliseconds() { return kernel32_layer::SleptMilliseconds(); }

}  // namespace layer_testing
