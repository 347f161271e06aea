// The device layer driven by arbitrary input: each input is read as a sequence of device, buffer and
// surface calls with arguments taken from it (counts, starts, strides, offsets, sizes, rectangles,
// transforms with NaN, infinities and huge values, draws outside a scene or from locked buffers, locks,
// read-backs, releases, window changes and injected faults), on windows of a fake window bridge.
//
// Besides what the sanitizers watch (no access out of bounds, no use after free, no leak, no undefined
// behaviour), the harness keeps its own account of every object and holds the layer to it:
//   * a call whose arguments the account knows to be invalid returns D3DERR_INVALIDCALL and touches
//     nothing: out pointers, locked rectangles, states and the picture stay as they were;
//   * a call that the account knows to be valid succeeds (unless a fault was injected for it);
//   * every other answer is one of the codes the call is documented to return;
//   * a locked range is written wholly and only there: what was written reads back at its offset;
//   * once everything the harness holds is released, no object of the layer is left alive.
// A broken rule ends the run with a message naming it; libFuzzer keeps the input that did it.
//
// The parts: the input (fuzz_input.h), the account (device_model.h), the calls made from the input and
// checked against the account (call_generators.h), the checks they share (model_checks.h) and the rules'
// machinery (harness_rules.h). This file runs one input through them.
#include <cstddef>
#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/testing/layer_testing.h"
#include "tests/fuzz/call_generators.h"
#include "tests/fuzz/device_model.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/harness_rules.h"
#include "tests/fuzz/model_checks.h"

namespace device_harness {
namespace {

class Harness {
 public:
  explicit Harness(Input* input) : in_(*input), calls_(input, &model_) {
    layer_testing::ClearFaults();
    ForgetWindowsAndPictures();
    model_.direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    REQUIRE(model_.direct3D != nullptr, "Direct3DCreate9 gives the Direct3D object");
    REQUIRE(Direct3DCreate9(D3D_SDK_VERSION + 1) == nullptr, "Direct3DCreate9 of another version gives NULL");
    calls_.OpenWindow();
    calls_.CreateStandardDevice();
  }

  void Run() {
    // The cap of 256 steps bounds the time a long input can take. Empty is asked only between
    // steps, so a step started on the last byte runs to its end on zeros.
    for (int step = 0; step < 256 && !in_.Empty(); ++step) Step();
  }

  // Gives back everything held and checks that nothing of the layer is left alive.
  ~Harness() {
    model_.ReleaseEverything();
    RequireNothingAlive();
    layer_testing::ClearFaults();
    ForgetWindowsAndPictures();
  }

  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

 private:
  void Step() {
    switch (in_.Byte() % 27) {
      case 0: calls_.CreateDevice(); break;
      case 1: calls_.ReleaseDevice(); break;
      case 2: calls_.CreateVertexBuffer(); break;
      case 3:
      case 4: calls_.LockBuffer(); break;
      case 5: calls_.UnlockBuffer(); break;
      case 6: calls_.ReleaseBuffer(); break;
      case 7: calls_.SetStreamSource(); break;
      case 8: calls_.SetFVF(); break;
      case 9: calls_.SetTransform(); break;
      case 10: calls_.SetViewport(); break;
      case 11: calls_.SetRenderState(); break;
      case 12: calls_.Scene(); break;
      case 13:
      case 14: calls_.DrawPrimitive(); break;
      case 15: calls_.Clear(); break;
      case 16: calls_.Present(); break;
      case 17: calls_.GetSurface(); break;
      case 18: calls_.CreateOffscreenSurface(); break;
      case 19: calls_.LockSurface(); break;
      case 20: calls_.ReadBack(); break;
      case 21: calls_.ReleaseSurface(); break;
      case 22: calls_.ChangeWindows(); break;
      case 23:
      case 24:
      case 25: calls_.DrawFigure(); break;
      default: calls_.InjectFault(); break;
    }
  }

  Input& in_;
  DeviceModel model_;
  CallGenerators calls_;
};

}  // namespace
}  // namespace device_harness

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  device_harness::Input input(data, size);
  device_harness::Harness harness(&input);
  harness.Run();
  return 0;
}
