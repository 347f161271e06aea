/*
 * Holds what the layer shows against what the harness has recorded. The contents check and the
 * digest both lock read only, walk the bytes and unlock again, so neither leaves a lock behind. A
 * digest that could not be taken is reported by the return value and breaks no rule; comparing two
 * digests is left to the caller.
 */
#include "tests/fuzz/model_checks.h"

#include <cstddef>

#include "tests/fuzz/harness_rules.h"

namespace device_harness {

void CheckContents(const DeviceModel& model, BufferState& state) {
  void* data = nullptr;
  const HRESULT locked = state.buffer->Lock(0, 0, &data, D3DLOCK_READONLY);
  REQUIRE(locked == D3D_OK || model.Faulted(layer_testing::Fault::VertexBufferLock),
          "a read-only lock of a whole buffer succeeds");
  // The pointer is still null when the lock failed under a fault, and then there is nothing to
  // compare or to unlock.
  if (data == nullptr) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (UINT i = 0; i < state.length; ++i) {
    // A negative entry stands for a byte whose value the model does not know, so it is passed
    // over.
    REQUIRE(state.written[i] < 0 || bytes[i] == state.written[i],
            "what was written through a lock reads back at the same offset");
  }
  REQUIRE(state.buffer->Unlock() == D3D_OK, "unlocking a locked buffer succeeds");
}

bool BackBufferDigest(DeviceState& device, std::uint64_t* digest) {
  if (!device.lockable || device.backBuffersLocked[0]) return false;
  IDirect3DSurface9* backBuffer = nullptr;
  if (device.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer) != D3D_OK) return false;
  D3DLOCKED_RECT locked = {};
  bool read = false;
  if (backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
    std::uint64_t hash = 1469598103934665603u;
    for (UINT row = 0; row < device.height; ++row) {
      const auto* pixels = static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(row) *
                                                                                 static_cast<std::size_t>(locked.Pitch);
      // Only width * 4 bytes of each row are hashed, so padding up to Pitch cannot change the
      // digest. Multiplying after each xor makes a byte's position count as well as its value.
      for (std::size_t i = 0; i < std::size_t{device.width} * 4; ++i) hash = (hash ^ pixels[i]) * 1099511628211u;
    }
    *digest = hash;
    read = true;
    backBuffer->UnlockRect();
  }
  backBuffer->Release();
  return read;
}

void RequireNothingAlive() {
  using layer_testing::ObjectKind;
  for (ObjectKind kind : {ObjectKind::Direct3D, ObjectKind::Device, ObjectKind::VertexBuffer, ObjectKind::Surface}) {
    REQUIRE(layer_testing::LiveObjects(kind) == 0, "nothing is left alive once every reference is released");
  }
}

}  // namespace device_harness
