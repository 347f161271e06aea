// Surfaces: the device's back buffer and the offscreen plain surfaces that read it back.
#include <new>
#include <utility>

#include "platform/d3d9/object_counts.h"
#include "platform/d3d9/objects.h"
#include "platform/layer_pointers.h"

namespace d3d9_layer {

namespace {

constexpr DWORD KnownLockFlags =
    D3DLOCK_DISCARD | D3DLOCK_DONOTWAIT | D3DLOCK_NO_DIRTY_UPDATE | D3DLOCK_NOSYSLOCK | D3DLOCK_READONLY;

}  // namespace

// The pixels are allocated before the object exists, so when memory runs out the caller gets null
// with no half-made surface to undo and no reference taken on the device.
Surface* Surface::Create(Device* device, Role role, UINT width, UINT height, D3DFORMAT format, bool lockable) {
  PixelVector pixels;
  try {
    pixels.assign(static_cast<std::size_t>(width) * height, FirstColor);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return new Surface(device, role, width, height, format, lockable, std::move(pixels));
}

Surface::Surface(Device* device, Role role, UINT width, UINT height, D3DFORMAT format, bool lockable,
                 PixelVector pixels)
    : ComObject(role == Role::BackBuffer ? 0 : 1),
      device_(device),
      role_(role),
      width_(width),
      height_(height),
      format_(format),
      lockable_(lockable),
      pixels_(std::move(pixels)) {
  // Only a surface that starts with a reference holds the device. The back buffer starts at zero,
  // because a hold of its own on the device would keep the two alive together.
  if (References() > 0) device_->AddRef();
  CountCreated(ObjectKind::Surface);
}

Surface::~Surface() { CountDestroyed(ObjectKind::Surface); }

void Surface::DestroyWithDevice() { delete this; }

// Takes again the device reference that LastReleased gave back.
void Surface::Revived() { device_->AddRef(); }

void Surface::LastReleased() {
  // The device is copied out first because the members are gone after the delete. Its release
  // comes last, since it may be the one that ends the device. A back buffer stays until
  // DestroyWithDevice.
  Device* device = device_;
  if (role_ != Role::BackBuffer) delete this;
  device->Release();
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* pDesc) {
  if (!layer_pointers::Usable(pDesc)) return D3DERR_INVALIDCALL;
  pDesc->Format = format_;
  pDesc->Type = D3DRTYPE_SURFACE;
  pDesc->Usage = role_ == Role::BackBuffer ? D3DUSAGE_RENDERTARGET : 0;
  pDesc->Pool = role_ == Role::BackBuffer ? D3DPOOL_DEFAULT : D3DPOOL_SYSTEMMEM;
  pDesc->MultiSampleType = D3DMULTISAMPLE_NONE;
  pDesc->MultiSampleQuality = 0;
  pDesc->Width = width_;
  pDesc->Height = height_;
  return D3D_OK;
}

// Every check comes before the first write, so a refused lock leaves the surface and the caller's
// structure as they were.
HRESULT Surface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
  if (!layer_pointers::Usable(pLockedRect) || !lockable_ || locked_) return D3DERR_INVALIDCALL;
  if (!layer_pointers::UsableOrNull(pRect)) return D3DERR_INVALIDCALL;
  if ((Flags & ~KnownLockFlags) != 0) return D3DERR_INVALIDCALL;
  std::size_t left = 0;
  std::size_t top = 0;
  if (pRect != nullptr) {
    if ((Flags & D3DLOCK_DISCARD) != 0) return D3DERR_INVALIDCALL;
    const RECT& rect = *pRect;
    // With left and top not negative and right and bottom greater, the casts to UINT below cannot
    // wrap.
    if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom) {
      return D3DERR_INVALIDCALL;
    }
    if (static_cast<UINT>(rect.right) > width_ || static_cast<UINT>(rect.bottom) > height_) return D3DERR_INVALIDCALL;
    left = static_cast<std::size_t>(rect.left);
    top = static_cast<std::size_t>(rect.top);
  }
  locked_ = true;
  ++locks_;
  // The pitch spans a full surface row even for a part: at width 640 it is 2560 bytes, and a
  // rectangle at (10, 2) starts at pixel 2 * 640 + 10 = 1290.
  pLockedRect->Pitch = static_cast<INT>(width_ * sizeof(std::uint32_t));
  pLockedRect->pBits = pixels_.data() + top * width_ + left;
  return D3D_OK;
}

HRESULT Surface::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

}  // namespace d3d9_layer
