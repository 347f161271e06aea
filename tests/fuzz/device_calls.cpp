// Call generators: CreateDevice with every kind of request, the program's own device, and the device's
// references.
#include <array>
#include <cstdint>
#include <memory>

#include "tests/fuzz/call_generators.h"
#include "tests/fuzz/harness_rules.h"
#include "tests/fuzz/model_checks.h"

namespace device_harness {

// Asks the layer for devices with arguments taken from the input, works out beforehand which
// requests must be refused, and holds the answers to that. A device that is made enters the
// account through Adopt, and other generators then draw it from there with SomeDevice, which gives
// null while none is held, so callers must check. CreateStandardDevice runs from the Harness
// constructor, after faults are cleared; CreateDevice and ReleaseDevice follow as the input
// decides. The references count must match what the harness holds, because ReleaseEverything gives
// back exactly that many.
std::shared_ptr<DeviceState> CallGenerators::SomeDevice() {
  if (model_.devices.empty()) return nullptr;
  return model_.devices[in_.Byte() % model_.devices.size()];
}

// One byte in sixteen leads to any 32-bit value; the rest pick from the table, where zero stands
// twice because it leaves the size to CreateDevice. Bytes 0x11 and 8 give LargestSide, 0x11 and 9
// one more than that.
UINT CallGenerators::BackBufferSide() {
  static constexpr std::array<UINT, 10> Sides = {0u, 0u, 1u, 2u, 5u, 31u, 64u, 129u, LargestSide, LargestSide + 1};
  return in_.Byte() % 16 == 0 ? in_.Word() : in_.Pick(Sides);
}

void CallGenerators::CreateDevice() {
  // Three devices at most are held at once, which bounds the cost of one input.
  if (model_.devices.size() >= 3) return;
  const HWND focus = SomeWindow();
  D3DPRESENT_PARAMETERS parameters = {};
  // Chance holds when its byte divides evenly, and used-up input reads as zero, so past the end of
  // the input every Chance here holds and every Pick takes its first entry.
  parameters.Windowed = in_.Chance(8) ? FALSE : TRUE;
  static constexpr std::array<D3DSWAPEFFECT, 7> SwapEffects = {
      D3DSWAPEFFECT_DISCARD, D3DSWAPEFFECT_DISCARD, D3DSWAPEFFECT_FLIP, D3DSWAPEFFECT_COPY,
      static_cast<D3DSWAPEFFECT>(0), D3DSWAPEFFECT_OVERLAY, static_cast<D3DSWAPEFFECT>(77)};
  parameters.SwapEffect = in_.Pick(SwapEffects);
  parameters.hDeviceWindow = in_.Chance(2) ? focus : SomeWindow();
  parameters.BackBufferWidth = BackBufferSide();
  parameters.BackBufferHeight = BackBufferSide();
  // Two large sides never come together: 16384 by 16384 would be some 268 million pixels, while
  // 16384 by 1 still tries the longest side.
  if (parameters.BackBufferWidth > 1024 && parameters.BackBufferHeight > 1024) parameters.BackBufferHeight = 1;
  static constexpr std::array<D3DFORMAT, 6> Formats = {D3DFMT_UNKNOWN, D3DFMT_UNKNOWN, D3DFMT_X8R8G8B8,
                                                       D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_D16};
  parameters.BackBufferFormat = in_.Pick(Formats);
  // Gives 0 to 4 back buffers; 4 lies above D3DPRESENT_BACK_BUFFERS_MAX, so the refusal of too
  // many is reached as well.
  parameters.BackBufferCount = in_.Chance(4) ? in_.Byte() % 5u : 0u;
  parameters.Flags = in_.Chance(2) ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : (in_.Chance(8) ? in_.Word() : 0u);
  static constexpr std::array<UINT, 5> Intervals = {D3DPRESENT_INTERVAL_DEFAULT, D3DPRESENT_INTERVAL_IMMEDIATE,
                                                    D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_ONE,
                                                    D3DPRESENT_INTERVAL_TWO};
  parameters.PresentationInterval = in_.Pick(Intervals);
  if (in_.Chance(8)) parameters.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES;
  if (in_.Chance(8)) parameters.MultiSampleQuality = 1;
  if (in_.Chance(8)) parameters.EnableAutoDepthStencil = TRUE;
  if (in_.Chance(8)) parameters.FullScreen_RefreshRateInHz = 60;
  const UINT adapter = in_.Chance(8) ? 1u : D3DADAPTER_DEFAULT;
  static constexpr std::array<D3DDEVTYPE, 5> Types = {D3DDEVTYPE_HAL, D3DDEVTYPE_HAL, D3DDEVTYPE_HAL, D3DDEVTYPE_REF,
                                                      static_cast<D3DDEVTYPE>(9)};
  const D3DDEVTYPE type = in_.Pick(Types);
  static constexpr std::array<DWORD, 6> Behaviours = {
      D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DCREATE_HARDWARE_VERTEXPROCESSING,
      0u, D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING, 0x40000000u};
  const DWORD behaviour = in_.Pick(Behaviours);
  // With noOut the call gets a null out pointer. The verdict that follows must be reached before
  // the call, since CreateDevice writes its choices back into parameters.
  const bool noOut = in_.Chance(16);

  // What the documentation makes invalid whatever else the request says.
  const bool invalid = noOut || adapter != D3DADAPTER_DEFAULT ||
                       (behaviour != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
                        behaviour != D3DCREATE_HARDWARE_VERTEXPROCESSING) ||
                       parameters.BackBufferCount > D3DPRESENT_BACK_BUFFERS_MAX ||
                       (parameters.SwapEffect != D3DSWAPEFFECT_DISCARD && parameters.SwapEffect != D3DSWAPEFFECT_FLIP &&
                        parameters.SwapEffect != D3DSWAPEFFECT_COPY && parameters.SwapEffect != D3DSWAPEFFECT_OVERLAY) ||
                       (parameters.Windowed && parameters.FullScreen_RefreshRateInHz != 0) ||
                       (focus == nullptr && parameters.hDeviceWindow == nullptr) ||
                       (focus != nullptr && !model_.Live(focus)) ||
                       (parameters.hDeviceWindow != nullptr && !model_.Live(parameters.hDeviceWindow));

  const int devicesBefore = layer_testing::LiveObjects(layer_testing::ObjectKind::Device);
  // A non-null marker that is never dereferenced: it tells an out pointer left alone from one set
  // to null.
  IDirect3DDevice9* const untouched = reinterpret_cast<IDirect3DDevice9*>(std::uintptr_t{0x5EED});
  IDirect3DDevice9* device = untouched;
  const HRESULT result =
      model_.direct3D->CreateDevice(adapter, type, focus, behaviour, &parameters, noOut ? nullptr : &device);
  // Requests not counted as invalid, such as multisampling, a D16 back buffer or an oversized
  // side, are not required to succeed; they only have to answer with one of these codes. That also
  // leaves room for an injected fault.
  REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_NOTAVAILABLE, D3DERR_OUTOFVIDEOMEMORY,
                         D3DERR_DEVICELOST}),
          "CreateDevice returns a documented code");
  if (invalid) {
    REQUIRE(result == D3DERR_INVALIDCALL, "an invalid CreateDevice is refused with D3DERR_INVALIDCALL");
    REQUIRE(device == untouched, "a refused CreateDevice leaves the out pointer alone");
  }
  // A refused request comes through here too. Other failures may set the out pointer to null, but
  // the count of live devices must be what it was before the call.
  if (FAILED(result)) {
    REQUIRE(device == untouched || device == nullptr, "a failed CreateDevice hands out no device");
    REQUIRE(layer_testing::LiveObjects(layer_testing::ObjectKind::Device) == devicesBefore,
            "a failed CreateDevice makes no device");
    return;
  }
  REQUIRE(device != nullptr && device != untouched, "CreateDevice hands out the device it made");
  // A side asked for as zero must have been replaced by a real one, because Adopt takes the size
  // of the back buffer and the viewport from these fields.
  REQUIRE(parameters.BackBufferWidth > 0 && parameters.BackBufferWidth <= LargestSide &&
              parameters.BackBufferHeight > 0 && parameters.BackBufferHeight <= LargestSide,
          "CreateDevice reports the back buffer size it chose");
  model_.Adopt(device, parameters, focus);
}

// A device as the program makes one, on the first window, so that every input has one to work on.
void CallGenerators::CreateStandardDevice() {
  if (model_.windows.empty()) return;
  D3DPRESENT_PARAMETERS parameters = {};
  parameters.Windowed = TRUE;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = model_.windows.front();
  // Both sides are set, from 1 to 64 (byte 63 gives 64, byte 64 gives 1 again), or both stay zero
  // and the size is left to the call.
  if (in_.Chance(2)) {
    parameters.BackBufferWidth = 1u + in_.Byte() % 64u;
    parameters.BackBufferHeight = 1u + in_.Byte() % 64u;
  }
  if (in_.Chance(2)) parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  IDirect3DDevice9* device = nullptr;
  const HRESULT result = model_.direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, model_.windows.front(),
                                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device);
  int width = 0;
  int height = 0;
  WindowClientSize(model_.windows.front(), &width, &height);
  // An empty client area (a minimised window) gets a small back buffer; only one too large is refused.
  const bool drawable = parameters.BackBufferWidth > 0 ||
                        (width <= static_cast<int>(LargestSide) && height <= static_cast<int>(LargestSide));
  // No allowance for faults is needed, as this runs before any can be injected. Failure is
  // accepted only when no size was asked for and the client area is wider or higher than
  // LargestSide; the input then starts without a device.
  if (drawable) REQUIRE(result == D3D_OK, "the program's kind of device can be made on any window of a sane size");
  if (FAILED(result)) return;
  model_.Adopt(device, parameters, model_.windows.front());
}

void CallGenerators::ReleaseDevice() {
  if (model_.devices.empty()) return;
  const std::size_t index = in_.Byte() % model_.devices.size();
  DeviceState& state = *model_.devices[index];
  // One time in three a reference is added instead of dropped, so that a device can outlive a
  // single Release.
  if (in_.Chance(3)) {
    // Another reference, through AddRef or QueryInterface.
    if (in_.Chance(2)) {
      state.device->AddRef();
    } else {
      void* same = nullptr;
      // A successful QueryInterface adds a reference, just as AddRef does, so the one increment
      // after both branches covers either. The two queries after this one fail and add none.
      REQUIRE(state.device->QueryInterface(IID_IDirect3DDevice9, &same) == S_OK && same == state.device,
              "a device answers QueryInterface for its own interface with itself");
      // Filled with a non-null marker first, so that finding null proves the call wrote it.
      void* other = reinterpret_cast<void*>(std::uintptr_t{0x5EED});
      REQUIRE(state.device->QueryInterface(IID_IDirect3DVertexBuffer9, &other) == E_NOINTERFACE && other == nullptr,
              "a device answers QueryInterface for another interface with E_NOINTERFACE and NULL");
      REQUIRE(state.device->QueryInterface(IID_IUnknown, nullptr) == E_POINTER,
              "QueryInterface without a place for the answer returns E_POINTER");
    }
    ++state.references;
    return;
  }
  state.device->Release();
  // At zero the device leaves the list and SomeDevice no longer picks it. Its DeviceState may live
  // on through buffers and surfaces that share it, and everyDevice still finds it then.
  if (--state.references == 0) model_.devices.erase(model_.devices.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace device_harness
