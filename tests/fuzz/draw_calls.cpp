// Call generators: scenes, draws of any primitives, whole figures as the program draws them, and clears.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "tests/fuzz/call_generators.h"
#include "tests/fuzz/harness_rules.h"
#include "tests/fuzz/model_checks.h"

namespace device_harness {

// Opens and closes scenes, draws and clears on a device from SomeDevice, doing nothing when there
// is none. Before a call the generators judge it by the DeviceState: inScene, the lock on back
// buffer 0, the bound stream and the vertex format. A call known to be invalid must be refused and
// leave the picture's digest as it was, and one known to be valid must succeed. State carries over
// between calls: a scene opened here serves later draws, and the buffer and format DrawFigure
// binds are what DrawPrimitive may draw from next.
void CallGenerators::Scene() {
  auto device = SomeDevice();
  if (device == nullptr) return;
  if (in_.Chance(2)) {
    const HRESULT result = device->device->BeginScene();
    REQUIRE(result == (device->inScene ? D3DERR_INVALIDCALL : D3D_OK), "BeginScene inside a scene is refused");
    device->inScene = true;
  } else {
    const HRESULT result = device->device->EndScene();
    REQUIRE(result == (device->inScene ? D3D_OK : D3DERR_INVALIDCALL), "EndScene outside a scene is refused");
    device->inScene = false;
  }
}

// Sorts each draw into invalid, valid or neither. Triangles, points or a format unknown to the
// account may fall into neither, and then either documented code is accepted.
void CallGenerators::DrawPrimitive() {
  auto device = SomeDevice();
  if (device == nullptr) return;
  // Half the draws made outside a scene open one first; otherwise most would be refused for that
  // alone and the other checks seldom reached.
  if (!device->inScene && in_.Chance(2)) {
    REQUIRE(device->device->BeginScene() == D3D_OK, "BeginScene outside a scene succeeds");
    device->inScene = true;
  }
  static constexpr std::array<std::uint32_t, 8> Types = {D3DPT_LINELIST,  D3DPT_LINELIST,      D3DPT_LINESTRIP,
                                                         D3DPT_LINESTRIP, D3DPT_TRIANGLELIST, D3DPT_POINTLIST,
                                                         0u,              7u};
  const auto type = static_cast<D3DPRIMITIVETYPE>(in_.Chance(8) ? in_.Enumerator() : in_.Pick(Types));
  const UINT start = in_.Chance(2) ? in_.Byte() % 8u : in_.Count();
  const UINT count = in_.Chance(2) ? in_.Byte() % 64u : in_.Count();

  const KnownFormat* format = FindFormat(device->fvf);
  // A plain pointer is enough, since the device's stream0 keeps the state alive throughout this
  // call.
  const BufferState* buffer = device->stream0.get();
  const bool isLine = type == D3DPT_LINELIST || type == D3DPT_LINESTRIP;
  const bool badType = static_cast<std::uint32_t>(type) == 0 || static_cast<std::uint32_t>(type) > 6;
  bool beyond = false;  // reads past the end of the buffer
  bool fits = false;
  // The stride must hold a whole vertex, which also keeps it from being zero in the division
  // below.
  if (format != nullptr && buffer != nullptr && device->streamStride >= format->size && count > 0) {
    // A list takes two vertices a line, a strip one more than its lines: 5 lines need 10 or 6.
    const std::uint64_t vertices = type == D3DPT_LINELIST ? std::uint64_t{count} * 2 : std::uint64_t{count} + 1;
    const std::uint64_t last = std::uint64_t{start} + vertices - 1;  // below 2^34, so no product overflows
    // The first test comes before the product so that last times the stride stays small enough for
    // 64 bits. With 160 bytes, stride and size 16, a list of 5 lines from 0 has last = 9 and ends
    // at 160, which fits; 6 lines have last = 11, pass the first test and fail the second, at 192.
    beyond = last > buffer->length / device->streamStride + 1 ||
             device->streamOffset + last * device->streamStride + format->size > buffer->length;
    fits = !beyond;
  }
  const bool invalid = !device->inScene || badType || count == 0 || buffer == nullptr ||
                       (buffer != nullptr && buffer->locks > 0) || beyond ||
                       (format != nullptr && device->streamStride < format->size) || device->backBuffersLocked[0];
  const bool valid = device->inScene && isLine && count > 0 && count <= 0xFFFFFu && format != nullptr &&
                     format->drawable && fits && buffer->locks == 0 && !device->backBuffersLocked[0];

  std::uint64_t before = 0;
  // The digest is taken only for draws that must be refused, and compared only if it could be read
  // both before and after.
  const bool digested = invalid && BackBufferDigest(*device, &before);
  const HRESULT result = device->device->DrawPrimitive(type, start, count);
  REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL}), "DrawPrimitive returns a documented code");
  if (invalid) {
    REQUIRE(result == D3DERR_INVALIDCALL,
            "a draw outside a scene, of no primitives, from no buffer, a locked one or past its end is refused");
    std::uint64_t after = 0;
    if (digested && BackBufferDigest(*device, &after)) REQUIRE(after == before, "a refused draw draws nothing");
  }
  if (valid) REQUIRE(result == D3D_OK, "a draw of lines within an unlocked buffer, inside a scene, succeeds");
}

// A whole figure as the program draws one: a buffer of XYZ | DIFFUSE vertices made, filled and bound,
// its format and a world transform set, drawn as lines inside a scene, perhaps presented. The input
// chooses the vertices (mostly in and about the view, so that lines are clipped and rasterised), their
// colours, the transform, the number and the kind of lines.
void CallGenerators::DrawFigure() {
  auto device = SomeDevice();
  if (device == nullptr || model_.buffers.size() >= 8) return;
  constexpr DWORD Format = D3DFVF_XYZ | D3DFVF_DIFFUSE;
  constexpr UINT Stride = 16;
  const bool strip = in_.Chance(2);
  const UINT lines = 1u + in_.Byte() % 40u;
  // At most 40 lines, so 80 vertices or 1280 bytes; 3 lines take 4 vertices as a strip and 6 as a
  // list.
  const UINT vertices = strip ? lines + 1 : lines * 2;
  IDirect3DVertexBuffer9* buffer = nullptr;
  const HRESULT created =
      device->device->CreateVertexBuffer(vertices * Stride, 0, Format, D3DPOOL_MANAGED, &buffer, nullptr);
  // A noted fault stays noted for the rest of the run, so after one of this kind a failure here is
  // always accepted, whether or not the fault is still due.
  if (!model_.Faulted(layer_testing::Fault::CreateVertexBuffer)) {
    REQUIRE(created == D3D_OK, "a buffer for a figure can be made");
  }
  if (FAILED(created)) return;
  auto state = std::make_shared<BufferState>();
  state->buffer = buffer;
  state->references = 1;
  state->device = device;
  state->length = vertices * Stride;
  state->fvf = Format;
  state->pool = D3DPOOL_MANAGED;
  state->written.assign(state->length, -1);
  // Entered before the lock, so that ReleaseEverything still gives the buffer back if the lock
  // fails and the method returns early.
  model_.buffers.push_back(state);

  void* data = nullptr;
  // Offset and size both zero lock the whole buffer. The account's lock count stays at zero
  // because the lock is undone within this method.
  const HRESULT locked = buffer->Lock(0, 0, &data, 0);
  if (!model_.Faulted(layer_testing::Fault::VertexBufferLock)) {
    REQUIRE(locked == D3D_OK, "a new buffer can be locked whole");
  }
  if (FAILED(locked)) return;
  const bool wild = in_.Chance(4);
  auto* bytes = static_cast<std::uint8_t*>(data);
  for (UINT vertex = 0; vertex < vertices; ++vertex) {
    float position[3];
    for (float& coordinate : position) {
      // Bytes map to -2.0 (0), 0.0 (128) and about 1.98 (255). A wild figure takes about half its
      // coordinates from Float instead, with NaN and infinities among them.
      coordinate = wild && in_.Chance(2) ? in_.Float() : static_cast<float>(in_.Byte() - 128) / 64.0f;
    }
    const D3DCOLOR color = in_.Chance(2) ? D3DCOLOR{0x00FFFF00u} : in_.Word();
    std::uint8_t* at = bytes + vertex * Stride;
    std::memcpy(at, position, sizeof position);
    std::memcpy(at + sizeof position, &color, sizeof color);
    // Recorded byte by byte, so that later reads through a lock can be compared at any offset.
    for (UINT i = 0; i < Stride; ++i) state->written[vertex * Stride + i] = at[i];
  }
  REQUIRE(buffer->Unlock() == D3D_OK, "unlocking a locked buffer succeeds");

  REQUIRE(device->device->SetStreamSource(0, buffer, 0, Stride) == D3D_OK, "a buffer of the device can be bound");
  // The account must follow each successful binding at once, since later draws are judged by these
  // fields. Buffer state and device state now own each other until the stream is replaced or
  // cleared.
  device->stream0 = state;
  device->streamOffset = 0;
  device->streamStride = Stride;
  REQUIRE(device->device->SetFVF(Format) == D3D_OK, "the figure's format can be set");
  device->fvf = Format;
  if (in_.Chance(2)) {
    // A scale and a shift, now and then a wild entry: the spin and projection of a picture, or worse.
    D3DMATRIX world = {};
    // Scales run from -4 to about 3.97 and can be zero or mirror the figure; the shifts below run
    // from -2 to about 1.98.
    world._11 = static_cast<float>(in_.Byte() - 128) / 32.0f;
    world._22 = static_cast<float>(in_.Byte() - 128) / 32.0f;
    world._33 = 1.0f;
    world._44 = 1.0f;
    world._41 = static_cast<float>(in_.Byte() - 128) / 64.0f;
    world._42 = static_cast<float>(in_.Byte() - 128) / 64.0f;
    world._12 = in_.Chance(4) ? in_.Float() : 0.0f;
    world._14 = in_.Chance(8) ? in_.Float() : 0.0f;
    world._24 = in_.Chance(8) ? in_.Float() : 0.0f;
    // Replaces the 1.0 set above one time in eight; together with _14 and _24 this can make w
    // zero, negative or not a number.
    world._44 = in_.Chance(8) ? in_.Float() : 1.0f;
    REQUIRE(device->device->SetTransform(D3DTS_WORLD, &world) == D3D_OK, "a world transform can be set");
  }
  if (!device->inScene) {
    REQUIRE(device->device->BeginScene() == D3D_OK, "BeginScene outside a scene succeeds");
    device->inScene = true;
  }
  const HRESULT drawn = device->device->DrawPrimitive(strip ? D3DPT_LINESTRIP : D3DPT_LINELIST, 0, lines);
  // The draw is otherwise known to be valid, so a locked render target is the one reason left for
  // a refusal.
  REQUIRE(drawn == (device->backBuffersLocked[0] ? D3DERR_INVALIDCALL : D3D_OK),
          "a figure's lines inside a scene are drawn, unless the back buffer is locked");
  if (in_.Chance(2)) {
    REQUIRE(device->device->EndScene() == D3D_OK, "EndScene inside a scene succeeds");
    device->inScene = false;
    if (in_.Chance(2)) PresentOn(device);
  }
  if (in_.Chance(2)) {
    // As the program does with the buffer of an earlier frame; the binding keeps it until replaced.
    buffer->Release();
    // The entry was added last, and taking it off keeps ReleaseEverything from releasing the
    // buffer again. The device's stream0 still holds the state, so a later DrawPrimitive can check
    // its length.
    model_.buffers.pop_back();
  }
}

void CallGenerators::Clear() {
  auto device = SomeDevice();
  if (device == nullptr) return;
  std::array<D3DRECT, 4> rects = {};
  // Corners are read independently, so rectangles may be empty, inverted or far outside the
  // target.
  for (D3DRECT& rect : rects) {
    rect.x1 = in_.Coordinate();
    rect.y1 = in_.Coordinate();
    rect.x2 = in_.Coordinate();
    rect.y2 = in_.Coordinate();
  }
  // The count never exceeds the four rectangles in the array, so a matching pointer is not read
  // past its end.
  DWORD count = in_.Byte() % 5u;
  const D3DRECT* pointer = count > 0 ? rects.data() : nullptr;
  // Gives either a count with no rectangles or rectangles with a count of zero.
  if (in_.Chance(8)) pointer = pointer == nullptr ? rects.data() : nullptr;  // the two disagree
  static constexpr std::array<DWORD, 6> Flags = {D3DCLEAR_TARGET, D3DCLEAR_TARGET, D3DCLEAR_TARGET,
                                                 D3DCLEAR_ZBUFFER, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0u};
  const DWORD flags = in_.Pick(Flags);
  const D3DCOLOR color = in_.Word();
  // Flags of zero are neither invalid nor valid here, so the result is then left open.
  const bool invalid = (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 || device->backBuffersLocked[0];
  const bool valid = flags == D3DCLEAR_TARGET && !device->backBuffersLocked[0];
  // Rectangles counted as none: the count decides, and nothing is cleared.
  const bool clearsNothing = invalid || (count == 0 && pointer != nullptr);
  std::uint64_t before = 0;
  const bool digested = clearsNothing && BackBufferDigest(*device, &before);
  const HRESULT result = device->device->Clear(count, pointer, flags, color, in_.Float(), 0);
  if (invalid) {
    REQUIRE(result == D3DERR_INVALIDCALL,
            "a clear of a missing depth or stencil buffer, or of a locked target, is refused");
  }
  // This includes a count above zero with a null pointer.
  if (valid) REQUIRE(result == D3D_OK, "a clear of the target, with any rectangles and count, succeeds");
  std::uint64_t after = 0;
  if (digested && BackBufferDigest(*device, &after)) {
    REQUIRE(after == before, "a refused clear, or one of rectangles counted as none, clears nothing");
  }
}

}  // namespace device_harness
