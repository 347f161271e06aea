// The objects behind the interfaces of our Direct3D 9 layer, shared by its source files only.
//
// Who holds whom, so that nothing leaks and nothing is freed twice:
//   * Every object counts the references its users hold; AddRef and Release return that count.
//   * A device holds its Direct3D object, and every resource that a user holds holds its device:
//     a device lives on until the last buffer or surface handed out from it is released.
//   * A stream source keeps its vertex buffer in being without adding to the buffer's count, so that
//     a bound buffer and its device do not keep each other alive: a released buffer that is still
//     bound lives on until it is unbound or its device goes.
//   * The back buffer belongs to the device and goes with it; GetBackBuffer and GetRenderTarget hand
//     it out counted, and while it is held it holds the device like any other resource.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d9/com_object.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/changed_tiles.h"
#include "platform/d3d9/clear_log.h"
#include "platform/d3d9/pixel_memory.h"
#include "platform/d3d9/render_states.h"

namespace d3d9_layer {

class Device;

class Direct3D9Object final : public ComObject<IDirect3D9, IID_IDirect3D9> {
 public:
  Direct3D9Object();
  Direct3D9Object(const Direct3D9Object&) = delete;
  Direct3D9Object& operator=(const Direct3D9Object&) = delete;

  HRESULT STDMETHODCALLTYPE CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                                         IDirect3DDevice9** ppReturnedDeviceInterface) override;

 private:
  ~Direct3D9Object();
  void LastReleased() override { delete this; }
};

class VertexBuffer final
    : public ComObject<IDirect3DVertexBuffer9, IID_IDirect3DResource9, IID_IDirect3DVertexBuffer9> {
 public:
  // A new buffer with one reference, or nullptr when its memory cannot be had.
  static VertexBuffer* Create(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  VertexBuffer(const VertexBuffer&) = delete;
  VertexBuffer& operator=(const VertexBuffer&) = delete;

  HRESULT STDMETHODCALLTYPE Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
  HRESULT STDMETHODCALLTYPE Unlock() override;
  HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

  const Device* Owner() const { return device_; }
  bool Locked() const { return locks_ > 0; }
  UINT Length() const { return length_; }
  const std::byte* Bytes() const { return bytes_; }
  // A stream source of the device starts or stops referring to this buffer.
  void Bind() { ++bindings_; }
  void Unbind();

 private:
  VertexBuffer(Device* device, std::byte* bytes, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  ~VertexBuffer();
  // Released while bound, a buffer lives on until unbound, but no longer holds its device.
  void LastReleased() override;
  void Revived() override;

  Device* device_;
  std::byte* bytes_;
  UINT length_;
  DWORD usage_;
  DWORD fvf_;
  D3DPOOL pool_;
  ULONG bindings_ = 0;
  UINT locks_ = 0;
};

class Surface final : public ComObject<IDirect3DSurface9, IID_IDirect3DResource9, IID_IDirect3DSurface9> {
 public:
  enum class Role { BackBuffer, OffscreenPlain };
  // What a new surface holds: opaque black.
  static constexpr std::uint32_t FirstColor = 0xFF000000u;

  // A back buffer starts unreferenced (its device owns it); an offscreen surface with one reference.
  // nullptr when the memory cannot be had.
  static Surface* Create(Device* device, Role role, UINT width, UINT height, D3DFORMAT format, bool lockable);
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* pDesc) override;
  HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT STDMETHODCALLTYPE UnlockRect() override;

  const Device* Owner() const { return device_; }
  Role SurfaceRole() const { return role_; }
  bool Locked() const { return locked_; }
  // How often the pixels were handed out by LockRect: each time, they may have been written.
  std::uint64_t Locks() const { return locks_; }
  UINT Width() const { return width_; }
  UINT Height() const { return height_; }
  D3DFORMAT Format() const { return format_; }
  std::uint32_t* Pixels() { return pixels_.data(); }
  const std::uint32_t* Pixels() const { return pixels_.data(); }
  // The bits every stored pixel carries: the unused byte of an X8R8G8B8 surface reads as 0xFF.
  std::uint32_t SetBits() const { return format_ == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u; }
  // The device's own back buffer goes with the device.
  void DestroyWithDevice();
  // Gives its pixels for `other`, of the same size: how a flip swap chain moves its buffers round.
  void ExchangePixels(PixelVector* other) { pixels_.swap(*other); }
  void ExchangePixels(Surface* other) { pixels_.swap(other->pixels_); }

 private:
  Surface(Device* device, Role role, UINT width, UINT height, D3DFORMAT format, bool lockable,
          PixelVector pixels);
  ~Surface();
  // The back buffer lives on unreferenced with its device; any other surface goes.
  void LastReleased() override;
  void Revived() override;

  Device* device_;
  Role role_;
  UINT width_;
  UINT height_;
  D3DFORMAT format_;
  bool lockable_;
  bool locked_ = false;
  std::uint64_t locks_ = 0;
  PixelVector pixels_;  // rows of width_ pixels, no padding
};

// What CreateDevice settled before the device is made.
struct DeviceSetup {
  Direct3D9Object* direct3D;
  HWND focusWindow;
  HWND deviceWindow;  // where Present shows the picture: hDeviceWindow, else the focus window
  UINT width;
  UINT height;
  D3DFORMAT format;
  D3DSWAPEFFECT swapEffect;
  UINT backBufferCount;  // 1 to D3DPRESENT_BACK_BUFFERS_MAX
  bool lockableBackBuffer;
  bool waitForRetrace;
};

class Device final : public ComObject<IDirect3DDevice9, IID_IDirect3DDevice9> {
 public:
  // A new device with one reference, or nullptr when its back buffer cannot be had.
  static Device* Create(const DeviceSetup& setup);
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;


  HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                                          IDirect3DSurface9** ppBackBuffer) override;
  HRESULT STDMETHODCALLTYPE Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                                    const RGNDATA* pDirtyRegion) override;
  HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                               IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override;
  HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override;
  HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                                        IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;
  HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override;
  HRESULT STDMETHODCALLTYPE BeginScene() override;
  HRESULT STDMETHODCALLTYPE EndScene() override;
  HRESULT STDMETHODCALLTYPE Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                                  DWORD Stencil) override;
  HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
  HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
  HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9* pViewport) override;
  HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* pViewport) override;
  HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
  HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
  HRESULT STDMETHODCALLTYPE SetScissorRect(const RECT* pRect) override;
  HRESULT STDMETHODCALLTYPE GetScissorRect(RECT* pRect) override;
  HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex,
                                          UINT PrimitiveCount) override;
  HRESULT STDMETHODCALLTYPE SetFVF(DWORD FVF) override;
  HRESULT STDMETHODCALLTYPE GetFVF(DWORD* pFVF) override;
  HRESULT STDMETHODCALLTYPE SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                            UINT Stride) override;

 private:
  static constexpr std::size_t StreamCount = 16;
  static constexpr std::size_t TransformSlots = 512;  // D3DTS_WORLDMATRIX(255) is the highest

  struct Stream {
    VertexBuffer* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
  };

  explicit Device(const DeviceSetup& setup);
  ~Device();
  void LastReleased() override;
  const D3DMATRIX& Transform(std::size_t slot) const { return transforms_[slot]; }
  // The pixels of the viewport that lie on the back buffer; empty when it lies wholly off it.
  RECT ViewportOnTarget() const;
  // Lets go of what the device knew of its back buffer when someone else may have written it.
  void NoteBackBufferWrites();
  // A flip chain's buffers move round once a frame is shown.
  void Flip();
  // What changed since the frame presented last, the lines drawn since marked in, for the window
  // (window_bridge::Frame::changed); everything where the clear's log lost track of the writes.
  window_bridge::TileChanges ChangedSinceLastFrame();

  DeviceSetup setup_;
  Surface* backBuffer_ = nullptr;        // the render target: the first of the swap chain's
  std::vector<Surface*> backBuffers_;
  PixelVector front_;  // a flip chain's frame shown last, which comes round to the back buffers again
  RenderStates states_;
  std::array<D3DMATRIX, TransformSlots> transforms_;
  D3DVIEWPORT9 viewport_;
  RECT scissor_;
  DWORD fvf_ = 0;
  std::array<Stream, StreamCount> streams_ = {};
  bool inScene_ = false;
  ClearLog clearLog_;
  ChangedTiles changed_;  // since the frame presented last
  std::uint64_t backBufferLocksSeen_ = 0;
  std::uint64_t number_;        // no other device of the process has it
  std::uint64_t frames_ = 0;    // presented so far
};

}  // namespace d3d9_layer
