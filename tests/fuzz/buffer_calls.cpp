// Call generators: vertex buffers made, locked and written, unlocked, released and bound as stream sources.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "tests/fuzz/call_generators.h"
#include "tests/fuzz/harness_rules.h"
#include "tests/fuzz/model_checks.h"

namespace device_harness {

// Either any length from 0 to LargestBuffer, the + 1 keeping the upper end in reach, or one from
// the list. Both can give 0, the length that CreateVertexBuffer must refuse.
UINT CallGenerators::BufferLength() {
  static constexpr std::array<UINT, 14> Lengths = {0u,  1u,   11u,  12u,   16u,    20u,    32u,
                                                   64u, 100u, 816u, 1024u, 4096u, 65536u, LargestBuffer};
  return in_.Chance(8) ? in_.Word() % (LargestBuffer + 1) : in_.Pick(Lengths);
}

// Draws the arguments, sorts the call into invalid, valid or neither, and records a buffer in the
// model only on success. The draws consume the input in order, so moving one changes what the kept
// corpus inputs do.
void CallGenerators::CreateVertexBuffer() {
  auto device = SomeDevice();
  // With eight buffers in the model nothing more is made until ReleaseBuffer drops one.
  if (device == nullptr || model_.buffers.size() >= 8) return;
  const UINT length = BufferLength();
  static constexpr std::array<DWORD, 6> Usages = {0u, 0u, D3DUSAGE_WRITEONLY, D3DUSAGE_DYNAMIC,
                                                  D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x80000000u};
  const DWORD usage = in_.Pick(Usages);
  DWORD fvf = 0;
  switch (in_.Byte() % 3) {
    case 0: break;
    case 1: fvf = KnownFormats[in_.Byte() % KnownFormats.size()].fvf; break;
    default: fvf = in_.Chance(2) ? InvalidFormats[in_.Byte() % InvalidFormats.size()] : in_.Word(); break;
  }
  static constexpr std::array<D3DPOOL, 6> Pools = {D3DPOOL_MANAGED, D3DPOOL_MANAGED, D3DPOOL_DEFAULT,
                                                   D3DPOOL_SYSTEMMEM, D3DPOOL_SCRATCH, static_cast<D3DPOOL>(9)};
  const D3DPOOL pool = in_.Pick(Pools);
  const bool noOut = in_.Chance(16);
  HANDLE sharing = nullptr;  // a shared resource is Direct3D 9Ex's; here the handle must be NULL
  HANDLE* shared = in_.Chance(16) ? &sharing : nullptr;
  const KnownFormat* format = FindFormat(fvf);

  // Not the opposite of `valid` below. A call in D3DPOOL_SCRATCH with nothing else wrong is
  // neither, and is held only to a documented code and to consistent results. For a format of size
  // 16, a length of 12 is invalid, while 16 passes the length test of `valid`.
  const bool invalid = noOut || shared != nullptr || length == 0 ||
                       ((usage & D3DUSAGE_DYNAMIC) != 0 && pool == D3DPOOL_MANAGED) ||
                       (format != nullptr && length < format->size);
  const bool valid = !noOut && shared == nullptr && length > 0 && (usage & 0x80000000u) == 0 &&
                     !((usage & D3DUSAGE_DYNAMIC) != 0 && pool == D3DPOOL_MANAGED) && format != nullptr &&
                     length >= format->size &&
                     (pool == D3DPOOL_MANAGED || pool == D3DPOOL_DEFAULT || pool == D3DPOOL_SYSTEMMEM);
  const int before = layer_testing::LiveObjects(layer_testing::ObjectKind::VertexBuffer);
  // A marker that is never dereferenced. Being neither NULL nor a real buffer, it tells an out
  // pointer left alone from one set to NULL.
  IDirect3DVertexBuffer9* const untouched = reinterpret_cast<IDirect3DVertexBuffer9*>(std::uintptr_t{0x5EED});
  IDirect3DVertexBuffer9* buffer = untouched;
  const HRESULT result =
      device->device->CreateVertexBuffer(length, usage, fvf, pool, noOut ? nullptr : &buffer, shared);
  REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_OUTOFVIDEOMEMORY, E_OUTOFMEMORY}),
          "CreateVertexBuffer returns a documented code");
  if (invalid) {
    REQUIRE(result == D3DERR_INVALIDCALL, "an invalid CreateVertexBuffer is refused with D3DERR_INVALIDCALL");
    REQUIRE(buffer == untouched, "a refused CreateVertexBuffer leaves the out pointer alone");
  }
  // An injected fault may make a valid call fail, so success is demanded only without one.
  if (valid && !model_.Faulted(layer_testing::Fault::CreateVertexBuffer)) {
    REQUIRE(result == D3D_OK, "a valid CreateVertexBuffer succeeds");
  }
  // Covers the calls that are neither valid nor invalid and the injected faults too, so NULL is
  // accepted here beside the untouched marker.
  if (FAILED(result)) {
    REQUIRE(buffer == untouched || buffer == nullptr, "a failed CreateVertexBuffer hands out no buffer");
    REQUIRE(layer_testing::LiveObjects(layer_testing::ObjectKind::VertexBuffer) == before,
            "a failed CreateVertexBuffer makes no buffer");
    return;
  }
  REQUIRE(buffer != nullptr && buffer != untouched, "CreateVertexBuffer hands out the buffer it made");
  D3DVERTEXBUFFER_DESC desc = {};
  REQUIRE(buffer->GetDesc(&desc) == D3D_OK && desc.Size == length && desc.Usage == usage && desc.FVF == fvf &&
              desc.Pool == pool && desc.Type == D3DRTYPE_VERTEXBUFFER,
          "a buffer describes itself as it was made");
  REQUIRE(buffer->GetDesc(nullptr) == D3DERR_INVALIDCALL, "GetDesc without a place for the answer is refused");
  auto state = std::make_shared<BufferState>();
  state->buffer = buffer;
  // The reference that creation hands out; ReleaseBuffer gives it back.
  state->references = 1;
  state->device = device;
  state->length = length;
  state->usage = usage;
  state->fvf = fvf;
  state->pool = pool;
  // -1 marks a byte of unknown content. It cannot be mistaken for a written one, which is 0 to
  // 255.
  state->written.assign(length, -1);
  model_.buffers.push_back(state);
}

// Null when the model has no buffers, which also keeps the remainder from dividing by zero.
std::shared_ptr<BufferState> CallGenerators::SomeBuffer() {
  if (model_.buffers.empty()) return nullptr;
  return model_.buffers[in_.Byte() % model_.buffers.size()];
}

// Locks a range, checks the answer, then fills the range and copies the same bytes into the model.
// Some calls compare the buffer's contents with the model instead and lock nothing here.
void CallGenerators::LockBuffer() {
  auto buffer = SomeBuffer();
  if (buffer == nullptr) return;
  BufferState& state = *buffer;
  if (in_.Chance(4)) {
    CheckContents(model_, state);
    return;
  }
  UINT offset = 0;
  UINT size = 0;
  if (!in_.Chance(3)) {
    // The + 1 lets the offset land exactly on the end of the buffer, and the size cover all of it.
    offset = in_.Chance(2) ? in_.Count() : in_.Byte() % (state.length + 1);
    size = in_.Chance(2) ? in_.Count() : in_.Byte() % (state.length + 1);
  }
  static constexpr std::array<DWORD, 8> Flags = {0u, 0u, 0u, D3DLOCK_READONLY, D3DLOCK_DISCARD, D3DLOCK_NOOVERWRITE,
                                                 D3DLOCK_NOSYSLOCK, 0x1u};
  const DWORD flags = in_.Pick(Flags);
  const bool noOut = in_.Chance(16);
  const bool dynamic = (state.usage & D3DUSAGE_DYNAMIC) != 0;

  // D3DLOCK_DISCARD and D3DLOCK_NOOVERWRITE lock a buffer that is not dynamic too, as on the platform.
  const bool invalid = noOut || offset > state.length || size > state.length - std::min(offset, state.length) ||
                       flags == 0x1u;
  // Testing the offset first keeps the subtraction from wrapping. With a length of 100 and an
  // offset of 60, a size of 40 is valid and 41 invalid. An offset of 100 with size 0 is neither,
  // so either documented code will do.
  const bool valid = !noOut && offset < state.length && size <= state.length - offset && flags != 0x1u;
  void* const untouched = reinterpret_cast<void*>(std::uintptr_t{0x5EED});
  void* data = untouched;
  const HRESULT result = state.buffer->Lock(offset, size, noOut ? nullptr : &data, flags);
  REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL}), "Lock returns a documented code");
  if (invalid) {
    REQUIRE(result == D3DERR_INVALIDCALL, "an invalid Lock is refused with D3DERR_INVALIDCALL");
    REQUIRE(data == untouched, "a refused Lock leaves the out pointer alone");
  }
  if (valid && !model_.Faulted(layer_testing::Fault::VertexBufferLock)) {
    REQUIRE(result == D3D_OK, "a valid Lock succeeds");
  }
  if (FAILED(result)) return;
  REQUIRE(data != nullptr && data != untouched, "a successful Lock hands out the locked memory");
  // Counted before the read-only return, because such a lock needs its Unlock as well.
  ++state.locks;
  if ((flags & D3DLOCK_READONLY) != 0) return;

  // Fill the whole locked range, and nothing else. Either wild floats from the input, then a byte
  // pattern; or small floats throughout, so that the vertices fall in and about the view and their lines
  // are clipped and drawn.
  const UINT range = size != 0 ? size : state.length - offset;
  auto* bytes = static_cast<std::uint8_t*>(data);
  const std::uint8_t seed = in_.Byte();
  const bool small = in_.Chance(2);
  UINT at = 0;
  // At most 48 floats, or 192 bytes, are drawn here, so a large buffer does not use up the input.
  for (int i = 0; i < 48 && at + 4 <= range; ++i, at += 4) {
    const float value = small ? static_cast<float>(in_.Byte() - 128) / 96.0f : in_.Float();
    std::memcpy(bytes + at, &value, sizeof value);
  }
  for (; small && at + 4 <= range; at += 4) {
    // The cast to int comes before the subtraction, which would wrap in unsigned arithmetic for
    // remainders under 128. With a seed of 10 at byte 192, the sum 7114 leaves 202, and 74 / 96
    // gives about 0.77.
    const float value = static_cast<float>(static_cast<int>((seed + at * 37u) % 256u) - 128) / 96.0f;
    std::memcpy(bytes + at, &value, sizeof value);
  }
  // After small floats this fills at most three odd bytes; otherwise it fills all that lies past
  // the drawn floats. A range of 200 leaves 8 bytes here in the wild case and none in the small
  // one.
  for (; at < range; ++at) bytes[at] = static_cast<std::uint8_t>(seed + at * 131u);
  // A discarding lock leaves the rest of a dynamic buffer undefined.
  if ((flags & D3DLOCK_DISCARD) != 0 && dynamic) std::fill(state.written.begin(), state.written.end(), std::int16_t{-1});
  // Must follow the discard step above, which would otherwise mark these fresh bytes unknown
  // again.
  for (UINT i = 0; i < range; ++i) state.written[offset + i] = bytes[i];
}

void CallGenerators::UnlockBuffer() {
  auto buffer = SomeBuffer();
  if (buffer == nullptr) return;
  const HRESULT result = buffer->buffer->Unlock();
  // As on the platform, an Unlock without a Lock succeeds too, and changes nothing.
  REQUIRE(result == D3D_OK, "Unlock succeeds");
  // Stops at 0, so surplus Unlocks do not upset the count for later Locks.
  if (buffer->locks > 0) --buffer->locks;
}

// Either takes one more reference through QueryInterface or gives one back, so a buffer may need
// several calls before it leaves the model.
void CallGenerators::ReleaseBuffer() {
  if (model_.buffers.empty()) return;
  const std::size_t index = in_.Byte() % model_.buffers.size();
  BufferState& state = *model_.buffers[index];
  if (in_.Chance(3)) {
    void* same = nullptr;
    REQUIRE(state.buffer->QueryInterface(IID_IDirect3DResource9, &same) == S_OK && same == state.buffer,
            "a buffer answers QueryInterface for the resource interface with itself");
    ++state.references;
    return;
  }
  state.buffer->Release();
  // `state` refers into the entry erased here, so nothing may use it afterwards. A device that has
  // the buffer bound keeps its own shared hold on the model's record.
  if (--state.references == 0) model_.buffers.erase(model_.buffers.begin() + static_cast<std::ptrdiff_t>(index));
}

void CallGenerators::SetStreamSource() {
  auto device = SomeDevice();
  if (device == nullptr) return;
  const UINT stream = in_.Chance(8) ? in_.Count() : 0u;
  std::shared_ptr<BufferState> buffer = in_.Chance(6) ? nullptr : SomeBuffer();
  const UINT offset = in_.Chance(2) ? 0u : in_.Count();
  static constexpr std::array<UINT, 8> Strides = {16u, 16u, 12u, 20u, 0u, 4u, 1024u, 0xFFFFFFFFu};
  const UINT stride = in_.Chance(4) ? in_.Count() : in_.Pick(Strides);
  // A stream number from 16 up, or a buffer made by another device, must be refused. Odd offsets
  // and strides are not judged, and a null buffer is no fault in itself.
  const bool invalid = stream >= 16 || (buffer != nullptr && buffer->device != device);
  const HRESULT result =
      device->device->SetStreamSource(stream, buffer != nullptr ? buffer->buffer : nullptr, offset, stride);
  REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL}), "SetStreamSource returns a documented code");
  if (invalid) REQUIRE(result == D3DERR_INVALIDCALL, "an invalid SetStreamSource is refused");
  // The model follows stream 0 alone; a binding on streams 1 to 15 has its answer checked and is
  // then forgotten.
  if (result != D3D_OK || stream != 0) return;
  device->stream0 = buffer;
  // Without a buffer the model holds 0 for offset and stride, whatever was passed.
  device->streamOffset = buffer != nullptr ? offset : 0;
  device->streamStride = buffer != nullptr ? stride : 0;
}

}  // namespace device_harness
