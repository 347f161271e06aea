// The device harness's account of every object it holds: the windows, devices, vertex buffers and
// surfaces, with what each must be by the calls made so far (sizes, locks, bindings, what was written),
// and which faults were injected. The call generators read it to tell a valid call from an invalid one,
// and keep it up to date with what the layer answered.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/testing/layer_testing.h"

namespace device_harness {

// Vertex formats whose vertex size the harness knows, and whether the device draws them (untransformed
// positions only).
struct KnownFormat {
  DWORD fvf;
  UINT size;
  bool drawable;
};
inline constexpr std::array<KnownFormat, 12> KnownFormats = {{
    {D3DFVF_XYZ, 12, true},
    {D3DFVF_XYZ | D3DFVF_DIFFUSE, 16, true},
    {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, 20, true},
    {D3DFVF_XYZ | D3DFVF_NORMAL, 24, true},
    {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, 28, true},
    {D3DFVF_XYZ | D3DFVF_TEX1, 20, true},
    {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2, 32, true},
    {D3DFVF_XYZ | D3DFVF_PSIZE, 16, true},
    {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0), 24, true},
    {D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 20, false},
    {D3DFVF_XYZW | D3DFVF_DIFFUSE, 20, false},
    {D3DFVF_XYZB1 | D3DFVF_DIFFUSE, 20, false},
}};
// Formats that are invalid whatever the device: a reserved bit, more than eight texture sets.
inline constexpr std::array<DWORD, 3> InvalidFormats = {D3DFVF_RESERVED0 | D3DFVF_XYZ, D3DFVF_XYZ | 0x900u,
                                                        D3DFVF_XYZ | D3DFVF_LASTBETA_UBYTE4};

const KnownFormat* FindFormat(DWORD fvf);

bool IsTransformState(std::uint32_t state);

// The largest vertex buffer the harness asks for: enough for long draws, small enough to run fast.
inline constexpr UINT LargestBuffer = 1u << 20;
inline constexpr UINT LargestSide = 16384;

struct DeviceState;

struct BufferState {
  IDirect3DVertexBuffer9* buffer = nullptr;
  int references = 0;  // held by the harness
  std::shared_ptr<DeviceState> device;
  UINT length = 0;
  DWORD usage = 0;
  DWORD fvf = 0;
  D3DPOOL pool = D3DPOOL_DEFAULT;
  int locks = 0;
  std::vector<std::int16_t> written;  // each byte as last written through a lock, −1 where unknown
};

struct DeviceState {
  IDirect3DDevice9* device = nullptr;
  int references = 0;
  HWND window = nullptr;  // where it presents
  UINT width = 0;         // of its back buffer
  UINT height = 0;
  bool lockable = false;
  D3DSWAPEFFECT swapEffect = D3DSWAPEFFECT_DISCARD;
  bool inScene = false;
  UINT backBufferCount = 1;
  std::array<bool, D3DPRESENT_BACK_BUFFERS_MAX> backBuffersLocked = {};  // the first is the render target
  DWORD fvf = 0;
  D3DVIEWPORT9 viewport = {};
  std::shared_ptr<BufferState> stream0;
  UINT streamOffset = 0;
  UINT streamStride = 0;
};

struct SurfaceState {
  IDirect3DSurface9* surface = nullptr;
  int references = 0;
  std::shared_ptr<DeviceState> device;
  bool backBuffer = false;
  UINT backBufferIndex = 0;  // of a back buffer, in its swap chain
  UINT width = 0;
  UINT height = 0;
  D3DFORMAT format = D3DFMT_X8R8G8B8;
  bool lockable = false;
  bool locked = false;
};

class DeviceModel {
 public:
  bool Live(HWND window) const;
  bool Faulted(layer_testing::Fault fault) const { return faulted_[static_cast<std::size_t>(fault)]; }
  void NoteFault(layer_testing::Fault fault) { faulted_[static_cast<std::size_t>(fault)] = true; }

  // A device that CreateDevice made, with one reference, as its parameters came back.
  void Adopt(IDirect3DDevice9* device, const D3DPRESENT_PARAMETERS& parameters, HWND focus);
  // A surface handed out: a new one, or the back buffer once more.
  void Track(IDirect3DSurface9* surface, const std::shared_ptr<DeviceState>& device, bool backBuffer, UINT index, UINT width,
             UINT height, D3DFORMAT format, bool lockable);
  // Unlocks and releases everything held, the Direct3D object last.
  void ReleaseEverything();

  IDirect3D9* direct3D = nullptr;
  std::vector<HWND> windows;
  std::vector<std::shared_ptr<DeviceState>> devices;
  std::vector<std::weak_ptr<DeviceState>> everyDevice;
  std::vector<std::shared_ptr<BufferState>> buffers;
  std::vector<std::shared_ptr<SurfaceState>> surfaces;

 private:
  std::array<bool, 8> faulted_ = {};
};

}  // namespace device_harness
