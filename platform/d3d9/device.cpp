// The device: its lifetime, states, scenes, clears, resources, read-back and presentation.
// Drawing lives in device_draw.cpp.
#include <algorithm>
#include <cstring>

#include "platform/d3d9/object_counts.h"
#include "platform/d3d9/objects.h"
#include "platform/d3d9/vertex_layout.h"
#include "platform/layer_faults.h"
#include "platform/layer_pointers.h"
#include "platform/window_bridge.h"

namespace d3d9_layer {

namespace {

using layer_faults::Fault;

// The longest side CreateOffscreenPlainSurface accepts. At the limit, 16384 × 16384 pixels of four
// bytes come to 2^30 bytes, which still fits in 32 bits.
constexpr UINT MaxSurfaceSide = 16384;

// Devices are told apart by number, not address: a new device may take a gone one's memory.
std::uint64_t NextDeviceNumber() {
  static std::uint64_t made = 0;
  return ++made;
}

using layer_pointers::Usable;
using layer_pointers::UsableOrNull;

// CreateVertexBuffer refuses a request that carries a usage bit outside this set, rather than
// ignoring the bit.
constexpr DWORD KnownVertexBufferUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_DONOTCLIP |
                                         D3DUSAGE_POINTS | D3DUSAGE_RTPATCHES | D3DUSAGE_NPATCHES | D3DUSAGE_DYNAMIC;
// The depth and stencil bits are known here but turned down by a second test in Clear, so
// D3DCLEAR_TARGET is the one flag that gets through.
constexpr DWORD KnownClearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;

D3DMATRIX Identity() {
  D3DMATRIX matrix = {};
  matrix._11 = matrix._22 = matrix._33 = matrix._44 = 1.0f;
  return matrix;
}

// Guards the index into transforms_, so it must pass before State is used there. The range 256 to
// 511 holds the 256 world matrices; D3DTS_WORLD is the first of them.
bool IsTransformState(D3DTRANSFORMSTATETYPE state) {
  const int value = static_cast<int>(state);
  return value == D3DTS_VIEW || value == D3DTS_PROJECTION || (value >= D3DTS_TEXTURE0 && value <= D3DTS_TEXTURE7) ||
         (value >= 256 && value <= 511);
}

// Only our own objects can be handed back to the device; anything else is refused.
VertexBuffer* OurVertexBuffer(IDirect3DVertexBuffer9* buffer) { return dynamic_cast<VertexBuffer*>(buffer); }
Surface* OurSurface(IDirect3DSurface9* surface) { return dynamic_cast<Surface*>(surface); }

}  // namespace

Device* Device::Create(const DeviceSetup& setup) {
  auto* device = new Device(setup);
  for (UINT index = 0; index < setup.backBufferCount; ++index) {
    Surface* buffer = Surface::Create(device, Surface::Role::BackBuffer, setup.width, setup.height, setup.format,
                                      setup.lockableBackBuffer);
    if (buffer == nullptr) {
      device->Release();
      return nullptr;
    }
    device->backBuffers_.push_back(buffer);
  }
  device->backBuffer_ = device->backBuffers_.front();
  if (setup.swapEffect == D3DSWAPEFFECT_FLIP) {
    try {
      device->front_.assign(std::size_t{setup.width} * setup.height, Surface::FirstColor);
    } catch (const std::bad_alloc&) {
      device->Release();
      return nullptr;
    }
  }
  return device;
}

Device::Device(const DeviceSetup& setup)
    : ComObject(1),
      setup_(setup),
      states_(DefaultRenderStates(false)),
      viewport_{0, 0, setup.width, setup.height, 0.0f, 1.0f},
      scissor_{0, 0, static_cast<LONG>(setup.width), static_cast<LONG>(setup.height)},
      clearLog_(setup.width, setup.height, Surface::FirstColor),
      changed_(setup.width, setup.height),
      number_(NextDeviceNumber()) {
  transforms_.fill(Identity());
  setup_.direct3D->AddRef();
  CountCreated(ObjectKind::Device);
}

Device::~Device() { CountDestroyed(ObjectKind::Device); }

void Device::NoteBackBufferWrites() {
  if (backBuffer_->Locks() == backBufferLocksSeen_) return;
  backBufferLocksSeen_ = backBuffer_->Locks();
  clearLog_.Forget(&changed_);
}

void Device::LastReleased() {
  for (Stream& stream : streams_) {
    if (stream.buffer != nullptr) stream.buffer->Unbind();
    stream.buffer = nullptr;
  }
  for (Surface* buffer : backBuffers_) buffer->DestroyWithDevice();
  Direct3D9Object* direct3D = setup_.direct3D;
  delete this;
  direct3D->Release();
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
  // IsRenderState comes first: it vets State before it is used as an index, and the short circuit
  // means IsAcceptedValue is asked only about known states.
  if (!IsRenderState(states_, State) || !IsAcceptedValue(State, Value)) return D3DERR_INVALIDCALL;
  states_.value[static_cast<std::size_t>(State)] = Value;
  return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
  if (!Usable(pValue) || !IsRenderState(states_, State)) return D3DERR_INVALIDCALL;
  *pValue = states_.value[static_cast<std::size_t>(State)];
  return D3D_OK;
}

// Any rectangle, as on the platform: drawing takes the part of it that lies on the render target.
HRESULT Device::SetScissorRect(const RECT* pRect) {
  if (!Usable(pRect)) return D3DERR_INVALIDCALL;
  scissor_ = *pRect;
  return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* pRect) {
  if (!Usable(pRect)) return D3DERR_INVALIDCALL;
  *pRect = scissor_;
  return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
  if (!Usable(pMatrix) || !IsTransformState(State)) return D3DERR_INVALIDCALL;
  transforms_[static_cast<std::size_t>(State)] = *pMatrix;
  return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) {
  if (!Usable(pMatrix) || !IsTransformState(State)) return D3DERR_INVALIDCALL;
  *pMatrix = transforms_[static_cast<std::size_t>(State)];
  return D3D_OK;
}

// Any place and size, as on the platform, the viewport reaching past the render target or larger than it:
// the clip volume maps onto all of it, and drawing and clearing take the part that lies on the target.
HRESULT Device::SetViewport(const D3DVIEWPORT9* pViewport) {
  if (!Usable(pViewport)) return D3DERR_INVALIDCALL;
  const D3DVIEWPORT9& viewport = *pViewport;
  if (viewport.Width == 0 || viewport.Height == 0) return D3DERR_INVALIDCALL;
  const auto inUnitRange = [](float z) { return z >= 0.0f && z <= 1.0f; };  // false for NaN too
  if (!inUnitRange(viewport.MinZ) || !inUnitRange(viewport.MaxZ)) return D3DERR_INVALIDCALL;
  viewport_ = viewport;
  return D3D_OK;
}

RECT Device::ViewportOnTarget() const {
  const auto clampTo = [](std::uint64_t value, UINT limit) {
    return static_cast<LONG>(std::min<std::uint64_t>(value, limit));
  };
  const UINT width = backBuffer_->Width();
  const UINT height = backBuffer_->Height();
  return RECT{clampTo(viewport_.X, width), clampTo(viewport_.Y, height),
              clampTo(std::uint64_t{viewport_.X} + viewport_.Width, width),
              clampTo(std::uint64_t{viewport_.Y} + viewport_.Height, height)};
}

HRESULT Device::GetViewport(D3DVIEWPORT9* pViewport) {
  if (!Usable(pViewport)) return D3DERR_INVALIDCALL;
  *pViewport = viewport_;
  return D3D_OK;
}

HRESULT Device::SetFVF(DWORD FVF) {
  // A valid format is not always a drawable one: DrawPrimitive also requires the position to be
  // D3DFVF_XYZ.
  if (!DescribeVertexFormat(FVF).valid) return D3DERR_INVALIDCALL;
  fvf_ = FVF;
  return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* pFVF) {
  if (!Usable(pFVF)) return D3DERR_INVALIDCALL;
  *pFVF = fvf_;
  return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                UINT Stride) {
  if (StreamNumber >= StreamCount) return D3DERR_INVALIDCALL;
  VertexBuffer* buffer = nullptr;
  if (!UsableOrNull(pStreamData)) return D3DERR_INVALIDCALL;
  if (pStreamData != nullptr) {
    buffer = OurVertexBuffer(pStreamData);
    if (buffer == nullptr || buffer->Owner() != this) return D3DERR_INVALIDCALL;
    if (OffsetInBytes >= buffer->Length()) return D3DERR_INVALIDCALL;
  }
  Stream& stream = streams_[StreamNumber];
  // Bind the new buffer before letting go of the old one, which may be the same.
  if (buffer != nullptr) buffer->Bind();
  if (stream.buffer != nullptr) stream.buffer->Unbind();
  stream = Stream{buffer, buffer != nullptr ? OffsetInBytes : 0, buffer != nullptr ? Stride : 0};
  return D3D_OK;
}

HRESULT Device::BeginScene() {
  // Scenes do not nest. The flag gates other calls too: DrawPrimitive needs an open scene and
  // Present refuses one.
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT Device::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

HRESULT Device::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) {
  static_cast<void>(Z);
  static_cast<void>(Stencil);
  if (Flags == 0 || (Flags & ~KnownClearFlags) != 0) return D3DERR_INVALIDCALL;
  if (!UsableOrNull(pRects)) return D3DERR_INVALIDCALL;
  // This device has no depth or stencil buffer to clear.
  if ((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0) return D3DERR_INVALIDCALL;
  if (backBuffer_->Locked()) return D3DERR_INVALIDCALL;
  // As on the platform, the count decides when the two disagree: no rectangles with a count clears the
  // whole viewport, rectangles with a count of 0 clear nothing.
  const bool whole = pRects == nullptr;
  if (!whole && Count == 0) return D3D_OK;

  NoteBackBufferWrites();

  const std::uint32_t color = Color | backBuffer_->SetBits();
  std::uint32_t* pixels = backBuffer_->Pixels();
  const std::size_t pitch = backBuffer_->Width();
  const RECT view = ViewportOnTarget();
  LONG viewLeft = view.left;
  LONG viewTop = view.top;
  LONG viewRight = view.right;
  LONG viewBottom = view.bottom;
  // With the scissor test on, a clear keeps to the scissor rectangle too; the write mask does not apply.
  if (states_.value[D3DRS_SCISSORTESTENABLE] != FALSE) {
    viewLeft = std::max(viewLeft, scissor_.left);
    viewTop = std::max(viewTop, scissor_.top);
    viewRight = std::min(viewRight, scissor_.right);
    viewBottom = std::min(viewBottom, scissor_.bottom);
  }

  const auto fill = [&](LONG left, LONG top, LONG right, LONG bottom) {
    left = std::max(left, viewLeft);
    top = std::max(top, viewTop);
    right = std::min(right, viewRight);
    bottom = std::min(bottom, viewBottom);
    if (left >= right || top >= bottom) return;
    // All of the target: the device may know that only a few pixels are not that colour already.
    if (left == 0 && top == 0 && static_cast<std::size_t>(right) == pitch &&
        static_cast<UINT>(bottom) == backBuffer_->Height()) {
      clearLog_.ClearAll(pixels, color, &changed_);
      return;
    }
    const auto width = static_cast<std::size_t>(right - left);
    for (LONG row = top; row < bottom; ++row) {
      FillPixels(pixels + static_cast<std::size_t>(row) * pitch + static_cast<std::size_t>(left), width, color);
    }
    clearLog_.Filled(left, top, right, bottom, color, &changed_);
  };

  if (whole) {
    fill(viewLeft, viewTop, viewRight, viewBottom);
  } else {
    for (DWORD index = 0; index < Count; ++index) {
      const D3DRECT& rect = pRects[index];
      fill(rect.x1, rect.y1, rect.x2, rect.y2);
    }
  }
  return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                   IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) {
  if (!Usable(ppVertexBuffer) || pSharedHandle != nullptr) return D3DERR_INVALIDCALL;
  if (Pool != D3DPOOL_DEFAULT && Pool != D3DPOOL_MANAGED && Pool != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  if ((Usage & ~KnownVertexBufferUsage) != 0) return D3DERR_INVALIDCALL;
  if ((Usage & D3DUSAGE_DYNAMIC) != 0 && Pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  if (Length == 0) return D3DERR_INVALIDCALL;
  if (FVF != 0) {
    // An FVF buffer holds at least one whole vertex of its format.
    const VertexLayout layout = DescribeVertexFormat(FVF);
    if (!layout.valid || layout.size == 0 || Length < layout.size) return D3DERR_INVALIDCALL;
  }
  if (layer_faults::Strikes(Fault::CreateVertexBuffer) != nullptr) {
    *ppVertexBuffer = nullptr;
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  VertexBuffer* buffer = VertexBuffer::Create(this, Length, Usage, FVF, Pool);
  *ppVertexBuffer = buffer;
  return buffer != nullptr ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                            IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) {
  if (!Usable(ppSurface) || pSharedHandle != nullptr) return D3DERR_INVALIDCALL;
  // Read-back surfaces in system memory, of the formats a back buffer can have, are what we make.
  if (Pool != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
  if (Format != D3DFMT_X8R8G8B8 && Format != D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
  if (Width == 0 || Height == 0 || Width > MaxSurfaceSide || Height > MaxSurfaceSide) return D3DERR_INVALIDCALL;
  Surface* surface = Surface::Create(this, Surface::Role::OffscreenPlain, Width, Height, Format, true);
  *ppSurface = surface;
  return surface != nullptr ? D3D_OK : E_OUTOFMEMORY;
}

// The type is not looked at, as on the platform: D3DBACKBUFFER_TYPE_MONO, _LEFT, _RIGHT or any other value
// give the back buffer. A failure leaves NULL behind.
HRESULT Device::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                              IDirect3DSurface9** ppBackBuffer) {
  static_cast<void>(Type);
  if (!Usable(ppBackBuffer)) return D3DERR_INVALIDCALL;
  if (iSwapChain != 0 || iBackBuffer >= backBuffers_.size()) {
    *ppBackBuffer = nullptr;
    return D3DERR_INVALIDCALL;
  }
  backBuffers_[iBackBuffer]->AddRef();
  *ppBackBuffer = backBuffers_[iBackBuffer];
  return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) {
  // One render target at a time: the back buffer.
  if (!Usable(ppRenderTarget) || RenderTargetIndex != 0) return D3DERR_INVALIDCALL;
  backBuffer_->AddRef();
  *ppRenderTarget = backBuffer_;
  return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) {
  if (!Usable(pRenderTarget) || !Usable(pDestSurface)) return D3DERR_INVALIDCALL;
  Surface* source = OurSurface(pRenderTarget);
  Surface* destination = OurSurface(pDestSurface);
  if (source == nullptr || destination == nullptr) return D3DERR_INVALIDCALL;
  if (std::find(backBuffers_.begin(), backBuffers_.end(), source) == backBuffers_.end() || destination->Owner() != this ||
      destination->SurfaceRole() != Surface::Role::OffscreenPlain) {
    return D3DERR_INVALIDCALL;
  }
  if (source->Width() != destination->Width() || source->Height() != destination->Height() ||
      source->Format() != destination->Format()) {
    return D3DERR_INVALIDCALL;
  }
  if (source->Locked() || destination->Locked()) return D3DERR_INVALIDCALL;
  std::memcpy(destination->Pixels(), source->Pixels(),
              static_cast<std::size_t>(source->Width()) * source->Height() * sizeof(std::uint32_t));
  return D3D_OK;
}

HRESULT Device::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                        const RGNDATA* pDirtyRegion) {
  // A scene must be ended before its picture is shown.
  if (inScene_) return D3DERR_INVALIDCALL;
  if (!UsableOrNull(pSourceRect) || !UsableOrNull(pDestRect) || !UsableOrNull(pDirtyRegion)) return D3DERR_INVALIDCALL;
  // Rectangles and dirty regions are for copy swap chains only. A dirty region is a mere hint; this
  // layer always presents the whole back buffer over the whole client area, so it refuses rectangles.
  if (pSourceRect != nullptr || pDestRect != nullptr || pDirtyRegion != nullptr) {
    if (setup_.swapEffect != D3DSWAPEFFECT_COPY) return D3DERR_INVALIDCALL;
    if (pSourceRect != nullptr || pDestRect != nullptr) return D3DERR_INVALIDCALL;
  }
  const HWND window = hDestWindowOverride != nullptr ? hDestWindowOverride : setup_.deviceWindow;
  if (std::any_of(backBuffers_.begin(), backBuffers_.end(), [](const Surface* buffer) { return buffer->Locked(); })) {
    return D3DERR_INVALIDCALL;
  }
  // A window that is gone shows nothing, and the device goes on as it does for its other calls.
  int clientWidth = 0;
  int clientHeight = 0;
  if (!window_bridge::ClientSize(window, &clientWidth, &clientHeight)) return D3D_OK;
  if (layer_faults::Strikes(Fault::Present) != nullptr) return D3DERR_DEVICELOST;
  NoteBackBufferWrites();

  // The back buffer goes to the window as it stands, with the tiles that changed since the frame before:
  // no copy on our side. Whether or not the window builds on that frame, the next frame's changes are
  // against this one.
  const window_bridge::Frame frame{
      FrameView{backBuffer_->Pixels(), backBuffer_->Width() * sizeof(std::uint32_t),
                  static_cast<int>(backBuffer_->Width()), static_cast<int>(backBuffer_->Height())},
      number_, ++frames_, ChangedSinceLastFrame()};
  const bool shown = window_bridge::PresentFrame(window, frame, setup_.waitForRetrace);
  changed_.Presented(clearLog_.Count());
  if (setup_.swapEffect == D3DSWAPEFFECT_FLIP) Flip();
  return shown ? D3D_OK : D3DERR_DEVICELOST;
}

void Device::Flip() {
  // The frame shown goes to the front, each back buffer's pixels move one up, and the last takes the
  // frame shown before. The render target holds other pixels now: nothing is known of them.
  backBuffers_.front()->ExchangePixels(&front_);
  for (std::size_t index = 1; index < backBuffers_.size(); ++index) backBuffers_[index - 1]->ExchangePixels(backBuffers_[index]);
  clearLog_.Forget(&changed_);
}

window_bridge::TileChanges Device::ChangedSinceLastFrame() {
  if (!clearLog_.LogsAll()) return {};
  changed_.MarkNewLines(clearLog_.Entries(), clearLog_.Count());
  return changed_.View();
}

}  // namespace d3d9_layer
