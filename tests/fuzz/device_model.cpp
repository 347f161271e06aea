/*
 * Keeps the account against which the layer's answers are checked. Adopt and Track enter devices
 * and surfaces as they are handed out, with the state later calls are judged by, while the lookups
 * help the generators tell valid arguments from invalid ones. ReleaseEverything ends the run by
 * giving back every reference counted here, so a count that drifts from the truth shows up as a
 * leak or a release too many.
 */
#include "tests/fuzz/device_model.h"

#include "tests/fuzz/harness_rules.h"

namespace device_harness {

// Matches the whole format code. Null means only that the vertex size is unknown, not that the
// format is invalid.
const KnownFormat* FindFormat(DWORD fvf) {
  for (const KnownFormat& known : KnownFormats) {
    if (known.fvf == fvf) return &known;
  }
  return nullptr;
}

bool IsTransformState(std::uint32_t state) {
  // The range 256 to 511 holds the world matrices, D3DTS_WORLD being 256.
  return state == D3DTS_VIEW || state == D3DTS_PROJECTION || (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) ||
         (state >= 256 && state <= 511);
}

bool DeviceModel::Live(HWND window) const {
  for (HWND live : windows) {
    if (live == window) return true;
  }
  return false;
}

void DeviceModel::Adopt(IDirect3DDevice9* device, const D3DPRESENT_PARAMETERS& parameters, HWND focus) {
  auto state = std::make_shared<DeviceState>();
  state->device = device;
  state->references = 1;
  // Direct3D presents to the focus window when no device window is named.
  state->window = parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focus;
  state->width = parameters.BackBufferWidth;
  state->height = parameters.BackBufferHeight;
  state->lockable = (parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
  state->swapEffect = parameters.SwapEffect;
  state->backBufferCount = parameters.BackBufferCount;
  // A new device's viewport covers its whole back buffer, with depth from 0 to 1.
  state->viewport = D3DVIEWPORT9{0, 0, state->width, state->height, 0.0f, 1.0f};
  devices.push_back(state);
  // A weak entry, so that this list keeps no state alive.
  everyDevice.push_back(state);
}

void DeviceModel::Track(IDirect3DSurface9* surface, const std::shared_ptr<DeviceState>& device, bool backBuffer,
                        UINT index, UINT width, UINT height, D3DFORMAT format, bool lockable) {
  for (auto& known : surfaces) {
    if (known->surface == surface) {
      // A repeated pointer adds a reference to the known entry instead of a second entry, which
      // would split the count between two.
      REQUIRE(backBuffer && known->backBuffer && known->backBufferIndex == index,
              "only a back buffer is handed out twice, the same one for the same index");
      ++known->references;
      return;
    }
  }
  auto state = std::make_shared<SurfaceState>();
  state->surface = surface;
  state->references = 1;
  state->device = device;
  state->backBuffer = backBuffer;
  state->backBufferIndex = index;
  state->width = width;
  state->height = height;
  state->format = format;
  state->lockable = lockable;
  state->locked = backBuffer && device->backBuffersLocked[index];  // a back buffer may have been let go while locked
  surfaces.push_back(state);
}

void DeviceModel::ReleaseEverything() {
  // A device's stream and its buffer name each other in this account; let go of the bindings first.
  for (const auto& known : everyDevice) {
    // Goes through everyDevice because ReleaseDevice may have dropped a state from devices while
    // its bound buffer still keeps it alive; that cycle would never be freed.
    if (auto device = known.lock()) device->stream0 = nullptr;
  }
  for (auto& surface : surfaces) {
    if (surface->locked) surface->surface->UnlockRect();
    while (surface->references-- > 0) surface->surface->Release();
  }
  for (auto& buffer : buffers) {
    while (buffer->locks-- > 0) buffer->buffer->Unlock();
    while (buffer->references-- > 0) buffer->buffer->Release();
  }
  for (auto& device : devices) {
    while (device->references-- > 0) device->device->Release();
  }
  // Release returns the count that is left, so zero can be asked for only after everything above
  // has been given back.
  REQUIRE(direct3D->Release() == 0, "the harness held the last reference to the Direct3D object");
}

}  // namespace device_harness
