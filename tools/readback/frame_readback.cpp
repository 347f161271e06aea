/*
 * Copies render target 0 into ordinary memory in two hops: GetRenderTargetData fills a
 * system-memory surface, which is then locked and packed into a vector. The first failing step
 * ends the work and its HRESULT is returned. Both surfaces are released whatever the later steps
 * return.
 */
#include "tools/readback/frame_readback.h"

#include <cstring>
#include <new>

namespace {

HRESULT CopyOut(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc, FramePixels* out) {
  std::vector<std::uint32_t> pixels;
  try {
    // Allocated before the lock, so running out of memory returns with nothing to unlock.
    pixels.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  D3DLOCKED_RECT locked = {};
  const HRESULT lockedResult = surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
  if (FAILED(lockedResult)) return lockedResult;
  const auto* row = static_cast<const unsigned char*>(locked.pBits);
  // Pitch can exceed a row's pixel bytes: with width 3 and pitch 16, row advances 16 bytes but 12
  // are copied, so the vector holds no padding.
  for (UINT y = 0; y < desc.Height; ++y, row += locked.Pitch) {
    std::memcpy(&pixels[static_cast<std::size_t>(y) * desc.Width], row, desc.Width * sizeof(std::uint32_t));
  }
  surface->UnlockRect();
  out->width = desc.Width;
  out->height = desc.Height;
  out->argb = std::move(pixels);
  return D3D_OK;
}

HRESULT CopyTarget(IDirect3DDevice9* device, IDirect3DSurface9* target, FramePixels* out) {
  D3DSURFACE_DESC desc = {};
  HRESULT result = target->GetDesc(&desc);
  if (FAILED(result)) return result;
  // Both formats take four bytes a pixel, which CopyOut's uint32_t rows rely on.
  if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
  // The copy's memory goes before the surface's, so that a large frame peaks lower: out->argb is replaced.
  out->argb.clear();
  out->argb.shrink_to_fit();
  IDirect3DSurface9* copy = nullptr;
  result = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr);
  if (FAILED(result)) return result;
  result = device->GetRenderTargetData(target, copy);
  if (SUCCEEDED(result)) result = CopyOut(copy, desc, out);
  copy->Release();
  return result;
}

}  // namespace

HRESULT CopyRenderTarget(IDirect3DDevice9* device, FramePixels* out) {
  IDirect3DSurface9* target = nullptr;
  const HRESULT result = device->GetRenderTarget(0, &target);
  if (FAILED(result)) return result;
  const HRESULT copied = CopyTarget(device, target, out);
  target->Release();
  return copied;
}

bool ReadRenderTarget(IDirect3DDevice9* device, FramePixels* out) { return SUCCEEDED(CopyRenderTarget(device, out)); }
