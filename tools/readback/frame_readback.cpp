#include "tools/readback/frame_readback.h"

#include <cstring>

namespace {

bool CopyOut(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc, FramePixels* out) {
  D3DLOCKED_RECT locked = {};
  if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return false;
  out->width = desc.Width;
  out->height = desc.Height;
  out->argb.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
  const auto* row = static_cast<const unsigned char*>(locked.pBits);
  for (UINT y = 0; y < desc.Height; ++y, row += locked.Pitch) {
    std::memcpy(&out->argb[static_cast<std::size_t>(y) * desc.Width], row, desc.Width * sizeof(std::uint32_t));
  }
  surface->UnlockRect();
  return true;
}

}  // namespace

bool ReadRenderTarget(IDirect3DDevice9* device, FramePixels* out) {
  IDirect3DSurface9* target = nullptr;
  if (FAILED(device->GetRenderTarget(0, &target))) return false;

  D3DSURFACE_DESC desc = {};
  IDirect3DSurface9* copy = nullptr;
  bool done = SUCCEEDED(target->GetDesc(&desc)) &&
              (desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8) &&
              SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                            &copy, nullptr)) &&
              SUCCEEDED(device->GetRenderTargetData(target, copy)) && CopyOut(copy, desc, out);

  if (copy != nullptr) copy->Release();
  target->Release();
  return done;
}
