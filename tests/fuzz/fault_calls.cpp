// Call generator: faults injected into the layer's calls, as the testing interface plans them.
#include <array>

#include "tests/fuzz/call_generators.h"
#include "tests/fuzz/harness_rules.h"

namespace device_harness {

// Plans a fault for one kind of layer call and notes it in the account, so that checks which
// consult Faulted accept a failure from then on. A planned Direct3DCreate9 fault is tried at once,
// since no generator makes that call.
void CallGenerators::InjectFault() {
  static constexpr std::array<layer_testing::Fault, 5> Faults = {
      layer_testing::Fault::CreateDevice, layer_testing::Fault::CreateVertexBuffer,
      layer_testing::Fault::VertexBufferLock, layer_testing::Fault::Present, layer_testing::Fault::Direct3DCreate9};
  const layer_testing::Fault fault = in_.Pick(Faults);
  const int skip = in_.Byte() % 4;
  // Ranges from -1 to 2.
  const int times = static_cast<int>(in_.Byte() % 4) - 1;
  layer_testing::InjectFault(fault, skip, times);
  model_.NoteFault(fault);
  if (fault == layer_testing::Fault::Direct3DCreate9) {
    IDirect3D9* another = Direct3DCreate9(D3D_SDK_VERSION);
    if (another != nullptr) REQUIRE(another->Release() == 0, "a second Direct3D object goes with its release");
  }
}

}  // namespace device_harness
