// Reading a device's picture back into memory, for tools and tests: the render target is copied into a
// system-memory surface with GetRenderTargetData, as on the real platform.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/windows_api.h"

struct FramePixels {
  UINT width = 0;
  UINT height = 0;
  std::vector<std::uint32_t> argb;  // row after row, top row first, one X8R8G8B8 value a pixel

  std::uint32_t At(UINT x, UINT y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// The device's current render target: D3D_OK, or the result of the step that failed (E_OUTOFMEMORY when
// there is no memory for the copy, D3DERR_INVALIDCALL for a target of another format).
HRESULT CopyRenderTarget(IDirect3DDevice9* device, FramePixels* out);

// The same, as a yes or no.
bool ReadRenderTarget(IDirect3DDevice9* device, FramePixels* out);
