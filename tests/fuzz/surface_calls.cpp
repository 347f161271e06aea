// Call generators: the back buffer handed out, offscreen surfaces, their locks, read-back and releases.
#include <array>
#include <cstdint>
#include <memory>

#include "tests/fuzz/call_generators.h"
#include "tests/fuzz/harness_rules.h"

namespace device_harness {

// Asks for a surface through GetBackBuffer or GetRenderTarget, having worked out beforehand
// whether the request must fail. A surface handed out goes into the model for the lock, read-back
// and release calls to draw from; at eight tracked surfaces no more are asked for.
void CallGenerators::GetSurface() {
  auto device = SomeDevice();
  if (device == nullptr || model_.surfaces.size() >= 8) return;
  // An address that is compared and not dereferenced. Being neither null nor a real surface, it
  // tells an out pointer left alone from one set to NULL.
  IDirect3DSurface9* const untouched = reinterpret_cast<IDirect3DSurface9*>(std::uintptr_t{0x5EED});
  IDirect3DSurface9* surface = untouched;
  HRESULT result = D3D_OK;
  bool invalid = false;
  bool nullOnFailure = false;  // GetBackBuffer sets its out pointer to NULL when it fails
  UINT index = 0;
  if (in_.Chance(2)) {
    const UINT chain = in_.Chance(8) ? 1u : 0u;
    index = in_.Chance(4) ? in_.Byte() % 4u : (in_.Chance(8) ? in_.Count() : 0u);
    const auto type = in_.Chance(8) ? D3DBACKBUFFER_TYPE_LEFT : D3DBACKBUFFER_TYPE_MONO;
    // With one back buffer, index 0 exists and index 1 is already refused. D3DBACKBUFFER_TYPE_LEFT
    // is not counted as invalid, so for it any of the documented codes is accepted.
    invalid = chain != 0 || index >= device->backBufferCount;
    nullOnFailure = true;
    result = device->device->GetBackBuffer(chain, index, type, &surface);
  } else {
    const DWORD target = in_.Chance(8) ? in_.Count() : 0u;
    invalid = target != 0;
    result = device->device->GetRenderTarget(target, &surface);
  }
  REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_NOTFOUND}), "the back buffer's getters return "
                                                                        "documented codes");
  if (invalid) {
    REQUIRE(result == D3DERR_INVALIDCALL, "a back buffer or render target that does not exist is refused");
    REQUIRE(surface == (nullOnFailure ? nullptr : untouched),
            "a refused GetBackBuffer leaves NULL behind, a refused GetRenderTarget the out pointer alone");
  }
  // A request not marked invalid may still fail with one of the allowed codes; nothing was handed
  // out then, so nothing is tracked.
  if (FAILED(result)) return;
  REQUIRE(surface != nullptr && surface != untouched, "the getter hands out the back buffer");
  D3DSURFACE_DESC desc = {};
  REQUIRE(surface->GetDesc(&desc) == D3D_OK && desc.Width == device->width && desc.Height == device->height,
          "the back buffer has the size CreateDevice reported");
  // After GetRenderTarget the index is still 0, so the render target is tracked as back buffer 0
  // and its locks count against that one.
  model_.Track(surface, device, true, index, desc.Width, desc.Height, desc.Format, device->lockable);
}

// Creates a surface from drawn sizes, formats and pools. Only the combinations marked invalid have
// a fixed answer. The others may fail with a documented code, for want of memory or of support for
// the format, and then leave the model unchanged.
void CallGenerators::CreateOffscreenSurface() {
  auto device = SomeDevice();
  if (device == nullptr || model_.surfaces.size() >= 8) return;
  UINT width = in_.Chance(2) ? device->width : BackBufferSide();
  UINT height = in_.Chance(2) ? device->height : BackBufferSide();
  // Keeps a surface that could be created from taking too much memory: 2000 by 2000 becomes 2000
  // by 1 if both sides are within LargestSide. A size with a side beyond that limit goes to the
  // layer as drawn.
  if (width > 1024 && height > 1024 && width <= LargestSide && height <= LargestSide) height = 1;
  static constexpr std::array<D3DFORMAT, 5> Formats = {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8,
                                                       D3DFMT_R5G6B5, D3DFMT_UNKNOWN};
  const D3DFORMAT format = in_.Pick(Formats);
  static constexpr std::array<D3DPOOL, 4> Pools = {D3DPOOL_SYSTEMMEM, D3DPOOL_SYSTEMMEM, D3DPOOL_MANAGED,
                                                   D3DPOOL_DEFAULT};
  const D3DPOOL pool = in_.Pick(Pools);
  const bool noOut = in_.Chance(16);
  const bool invalid = noOut || width == 0 || height == 0 || pool == D3DPOOL_MANAGED || format == D3DFMT_UNKNOWN;
  IDirect3DSurface9* const untouched = reinterpret_cast<IDirect3DSurface9*>(std::uintptr_t{0x5EED});
  IDirect3DSurface9* surface = untouched;
  const HRESULT result =
      device->device->CreateOffscreenPlainSurface(width, height, format, pool, noOut ? nullptr : &surface, nullptr);
  REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_NOTAVAILABLE, D3DERR_OUTOFVIDEOMEMORY, E_OUTOFMEMORY}),
          "CreateOffscreenPlainSurface returns a documented code");
  if (invalid) {
    REQUIRE(result == D3DERR_INVALIDCALL, "an invalid CreateOffscreenPlainSurface is refused");
    REQUIRE(surface == untouched, "a refused CreateOffscreenPlainSurface leaves the out pointer alone");
  }
  if (FAILED(result)) return;
  REQUIRE(surface != nullptr && surface != untouched, "CreateOffscreenPlainSurface hands out the surface");
  model_.Track(surface, device, false, 0, width, height, format, true);
}

// Returns null when no surface is tracked, which callers must check. The shared pointer keeps the
// record alive even if the model drops it meanwhile.
std::shared_ptr<SurfaceState> CallGenerators::SomeSurface() {
  if (model_.surfaces.empty()) return nullptr;
  return model_.surfaces[in_.Byte() % model_.surfaces.size()];
}

// Either unlocks a surface or locks it, with the model's locked flag deciding the answer expected.
// A lock is left open on return, so other calls, such as Present and read-backs, meet surfaces
// that are still locked.
void CallGenerators::LockSurface() {
  auto surface = SomeSurface();
  if (surface == nullptr) return;
  SurfaceState& state = *surface;
  if (in_.Chance(4)) {
    const HRESULT result = state.surface->UnlockRect();
    REQUIRE(result == (state.locked ? D3D_OK : D3DERR_INVALIDCALL), "UnlockRect of a surface not locked is refused");
    // Must come before the flag is cleared, since it tests it. Present and the digest look at the
    // device's list and not at the surface, so both records have to change together.
    if (state.locked && state.backBuffer) state.device->backBuffersLocked[state.backBufferIndex] = false;
    state.locked = false;
    return;
  }
  RECT rect = {};
  const bool withRect = in_.Chance(2);
  if (withRect) {
    if (in_.Chance(2)) {
      rect.left = static_cast<LONG>(in_.Byte() % (state.width + 1));
      rect.top = static_cast<LONG>(in_.Byte() % (state.height + 1));
      // Up to three pixels wide, so it may be empty or cross the edge: on a surface 16 wide, left
      // 15 gives a right side of 15 to 18, of which only 16 is a legal one.
      rect.right = rect.left + static_cast<LONG>(in_.Byte() % 4);
      rect.bottom = rect.top + static_cast<LONG>(in_.Byte() % 4);
    } else {
      rect = RECT{in_.Coordinate(), in_.Coordinate(), in_.Coordinate(), in_.Coordinate()};
    }
  }
  const DWORD flags = in_.Chance(4) ? D3DLOCK_READONLY : (in_.Chance(8) ? in_.Word() : 0u);
  const bool noOut = in_.Chance(16);
  // The sign and order tests come first: once left is at least 0 and right lies beyond it, right
  // is positive and the unsigned cast keeps its value. A right side equal to the width is inside,
  // as right and bottom are exclusive.
  const bool outside = withRect && (rect.left < 0 || rect.top < 0 || rect.left >= rect.right ||
                                    rect.top >= rect.bottom || static_cast<std::uint64_t>(rect.right) > state.width ||
                                    static_cast<std::uint64_t>(rect.bottom) > state.height);
  const bool invalid = noOut || !state.lockable || state.locked || outside;
  D3DLOCKED_RECT locked = {0x5EED, reinterpret_cast<void*>(std::uintptr_t{0x5EED})};
  const HRESULT result = state.surface->LockRect(noOut ? nullptr : &locked, withRect ? &rect : nullptr, flags);
  REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_WASSTILLDRAWING}), "LockRect returns a documented code");
  if (invalid) {
    REQUIRE(result == D3DERR_INVALIDCALL,
            "locking a surface that cannot be locked, is locked, or outside its bounds is refused");
    REQUIRE(locked.Pitch == 0x5EED && locked.pBits == reinterpret_cast<void*>(std::uintptr_t{0x5EED}),
            "a refused LockRect leaves the locked rectangle alone");
  }
  if (FAILED(result)) return;
  state.locked = true;
  if (state.backBuffer) state.device->backBuffersLocked[state.backBufferIndex] = true;
  // Four bytes a pixel, here and in the writes below: a surface 100 wide needs a Pitch of at least
  // 400, whatever the rectangle locked.
  REQUIRE(locked.Pitch >= static_cast<INT>(state.width * 4), "a row of the locked surface holds its width");
  // A read-only lock must not be written through. The surface has already been marked as locked,
  // so a later call can unlock it.
  if ((flags & D3DLOCK_READONLY) != 0) return;
  // Write the whole locked rectangle, row by row through the pitch: every pixel of it and no other.
  const LONG left = withRect ? rect.left : 0;
  const LONG top = withRect ? rect.top : 0;
  const LONG right = withRect ? rect.right : static_cast<LONG>(state.width);
  const LONG bottom = withRect ? rect.bottom : static_cast<LONG>(state.height);
  const std::uint32_t color = in_.Word();
  // pBits points at the rectangle's own top left corner, so rows and columns count from 0. A
  // rectangle from (2, 1) to (5, 3) gets two rows of three pixels.
  for (LONG row = 0; row < bottom - top; ++row) {
    auto* pixels = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                    static_cast<std::ptrdiff_t>(row) * locked.Pitch);
    for (LONG column = 0; column < right - left; ++column) pixels[column] = color;
  }
}

// Draws source and destination independently, so they may be the same surface or belong to
// different devices. The device asked is mostly the source's own, or else another draw that may
// turn out to be the same one.
void CallGenerators::ReadBack() {
  auto source = SomeSurface();
  auto destination = SomeSurface();
  if (source == nullptr || destination == nullptr) return;
  auto device = in_.Chance(4) ? SomeDevice() : source->device;
  if (device == nullptr) return;
  // Not the opposite of valid below. A differing format, a locked surface or a destination of
  // another device makes neither true, and then any documented code will do.
  const bool invalid = source == destination || !source->backBuffer || destination->backBuffer ||
                       source->width != destination->width || source->height != destination->height ||
                       source->device != device;
  const bool valid = source->backBuffer && !destination->backBuffer && source->device == device &&
                     destination->device == device && source->width == destination->width &&
                     source->height == destination->height && source->format == destination->format &&
                     !source->locked && !destination->locked;
  const HRESULT result = device->device->GetRenderTargetData(source->surface, destination->surface);
  REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_DRIVERINTERNALERROR, D3DERR_DEVICELOST}),
          "GetRenderTargetData returns a documented code");
  if (invalid) REQUIRE(result == D3DERR_INVALIDCALL, "a read-back from no render target or into another size is refused");
  if (valid) REQUIRE(result == D3D_OK, "a read-back of the back buffer into a surface like it succeeds");
  REQUIRE(device->device->GetRenderTargetData(nullptr, destination->surface) == D3DERR_INVALIDCALL,
          "a read-back from nothing is refused");
}

// Takes a reference more or gives one back, keeping the model's count in step with the references
// the harness holds.
void CallGenerators::ReleaseSurface() {
  if (model_.surfaces.empty()) return;
  const std::size_t index = in_.Byte() % model_.surfaces.size();
  SurfaceState& state = *model_.surfaces[index];
  if (in_.Chance(3)) {
    if (in_.Chance(2)) {
      state.surface->AddRef();
    } else {
      void* same = nullptr;
      // A successful QueryInterface adds a reference just as AddRef does, so both branches share
      // the increment below. The refused one for the device interface adds none.
      REQUIRE(state.surface->QueryInterface(IID_IDirect3DSurface9, &same) == S_OK && same == state.surface,
              "a surface answers QueryInterface for its own interface with itself");
      void* other = reinterpret_cast<void*>(std::uintptr_t{0x5EED});
      REQUIRE(state.surface->QueryInterface(IID_IDirect3DDevice9, &other) == E_NOINTERFACE && other == nullptr,
              "a surface answers QueryInterface for another interface with E_NOINTERFACE and NULL");
    }
    ++state.references;
    return;
  }
  state.surface->Release();
  // The pointer must not be used once the harness's last reference is gone, so the record leaves
  // the model at zero. Erasing comes last because state refers into that record, which may go with
  // it.
  if (--state.references == 0) model_.surfaces.erase(model_.surfaces.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace device_harness
