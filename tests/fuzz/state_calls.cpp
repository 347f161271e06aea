// Call generators: the device's states (vertex format, transforms, viewport, render states and scissor).
#include <array>
#include <cstdint>
#include <cstring>

#include "tests/fuzz/call_generators.h"
#include "tests/fuzz/harness_rules.h"

namespace device_harness {

// Draws a format that must be taken, one that must be refused, or an arbitrary word, then checks
// the answer and reads the format back. For an arbitrary word either answer may be right, and the
// read-back still shows whether the device did what it said.
void CallGenerators::SetFVF() {
  auto device = SomeDevice();
  if (device == nullptr) return;
  DWORD fvf = 0;
  bool invalid = false;
  switch (in_.Byte() % 4) {
    case 0:
    case 1: fvf = KnownFormats[in_.Byte() % KnownFormats.size()].fvf; break;
    case 2:
      fvf = InvalidFormats[in_.Byte() % InvalidFormats.size()];
      invalid = true;
      break;
    default: fvf = in_.Word(); break;
  }
  const HRESULT result = device->device->SetFVF(fvf);
  REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL}), "SetFVF returns a documented code");
  if (invalid) REQUIRE(result == D3DERR_INVALIDCALL, "an invalid vertex format is refused");
  // Looked up by value rather than by the case drawn, because an arbitrary word may happen to be a
  // known format too.
  if (FindFormat(fvf) != nullptr) REQUIRE(result == D3D_OK, "a valid vertex format is taken");
  // The model follows the layer's answer before the read-back, so the one comparison below covers
  // both outcomes: the new format after D3D_OK, the old one after a refusal.
  if (result == D3D_OK) device->fvf = fvf;
  // Filled beforehand so that a GetFVF that returns D3D_OK without writing does not pass as an
  // answer of 0.
  DWORD current = 0x5EED;
  REQUIRE(device->device->GetFVF(&current) == D3D_OK && current == device->fvf,
          "GetFVF tells the format last taken; a refused one changes nothing");
  REQUIRE(device->device->GetFVF(nullptr) == D3DERR_INVALIDCALL, "GetFVF without a place for the answer is refused");
}

// Reads the matrix before the call, sets it, and reads it again. The model keeps no transforms, so
// the value read beforehand is what a refused call is measured against.
void CallGenerators::SetTransform() {
  auto device = SomeDevice();
  if (device == nullptr) return;
  // Repeated entries weight the pick: 256 fills three of the eight places and D3DTS_PROJECTION
  // two.
  static constexpr std::array<std::uint32_t, 8> States = {256u, 256u, 256u, D3DTS_VIEW, D3DTS_PROJECTION,
                                                          D3DTS_PROJECTION, D3DTS_TEXTURE3, 511u};
  const std::uint32_t state = in_.Chance(4) ? in_.Enumerator() : in_.Pick(States);
  D3DMATRIX matrix = {};
  const bool plain = in_.Chance(2);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      // An ordinary matrix (the identity with a few entries changed) as often as a wild one.
      float value = row == column ? 1.0f : 0.0f;
      // With plain false the test stops at its first half, so all sixteen entries come from
      // in_.Float() and no Chance is drawn for them.
      if (!plain || in_.Chance(6)) value = in_.Float();
      matrix.m[row][column] = value;
    }
  }
  const bool noMatrix = in_.Chance(16);
  const auto type = static_cast<D3DTRANSFORMSTATETYPE>(state);
  D3DMATRIX before = {};
  const bool known = IsTransformState(state);
  if (known) REQUIRE(device->device->GetTransform(type, &before) == D3D_OK, "GetTransform of a transform state");
  const HRESULT result = device->device->SetTransform(type, noMatrix ? nullptr : &matrix);
  if (!known || noMatrix) {
    REQUIRE(result == D3DERR_INVALIDCALL, "SetTransform of no transform state or no matrix is refused");
    REQUIRE(device->device->GetTransform(type, nullptr) == D3DERR_INVALIDCALL,
            "GetTransform without a place for the answer is refused");
    // Reached with a known state only when the matrix was left out, so the refusal must have left
    // the earlier matrix in place. For an unknown state there is no matrix to compare.
    if (known) {
      D3DMATRIX after = {};
      device->device->GetTransform(type, &after);
      REQUIRE(std::memcmp(&after, &before, sizeof after) == 0, "a refused SetTransform changes nothing");
    }
    return;
  }
  REQUIRE(result == D3D_OK, "SetTransform of a transform state takes any matrix, NaN and infinities included");
  D3DMATRIX after = {};
  // Compared as bytes because a NaN entry is unequal to itself under ==, and because == would take
  // -0.0 for 0.0.
  REQUIRE(device->device->GetTransform(type, &after) == D3D_OK && std::memcmp(&after, &matrix, sizeof after) == 0,
          "GetTransform gives back the matrix set, bit for bit");
}

// Draws a viewport near the back buffer's bounds or an arbitrary one, and requires success only
// where valid is true. Other viewports may be taken or refused, and the model follows whichever
// answer came.
void CallGenerators::SetViewport() {
  auto device = SomeDevice();
  if (device == nullptr) return;
  D3DVIEWPORT9 viewport = {};
  if (in_.Chance(2)) {
    viewport.X = in_.Byte() % (device->width + 1);
    viewport.Y = in_.Byte() % (device->height + 1);
    // X is at most the width, so the subtraction cannot wrap. The remainder allows an empty
    // viewport and one that ends a pixel past the edge: with a width of 100 and X at 100, Width is
    // 0 or 1, and 1 ends at 101.
    viewport.Width = in_.Byte() % (device->width - viewport.X + 2);
    viewport.Height = in_.Byte() % (device->height - viewport.Y + 2);
  } else {
    viewport.X = in_.Count();
    viewport.Y = in_.Count();
    viewport.Width = in_.Count();
    viewport.Height = in_.Count();
  }
  viewport.MinZ = in_.Chance(2) ? 0.0f : in_.Float();
  viewport.MaxZ = in_.Chance(2) ? 1.0f : in_.Float();
  const bool noViewport = in_.Chance(16);
  // NaN fails both comparisons, so a NaN depth makes the viewport not valid here and no success is
  // demanded of it.
  const auto unit = [](float z) { return z >= 0.0f && z <= 1.0f; };
  const bool valid = !noViewport && viewport.Width > 0 && viewport.Height > 0 && unit(viewport.MinZ) &&
                     unit(viewport.MaxZ);
  const HRESULT result = device->device->SetViewport(noViewport ? nullptr : &viewport);
  REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL}), "SetViewport returns a documented code");
  if (noViewport) REQUIRE(result == D3DERR_INVALIDCALL, "SetViewport without a viewport is refused");
  if (valid) REQUIRE(result == D3D_OK, "a viewport of some size, depth range in [0, 1], is taken wherever it lies");
  if (result == D3D_OK) device->viewport = viewport;
  D3DVIEWPORT9 current = {};
  // The depths may be NaN if the layer took them, so the bytes are compared and not the floats.
  REQUIRE(device->device->GetViewport(&current) == D3D_OK &&
              std::memcmp(&current, &device->viewport, sizeof current) == 0,
          "GetViewport tells the viewport last taken; a refused one changes nothing");
}

// Keeps no list of which states exist or which values they take: the layer's own GetRenderState
// before the call is the measure. The rules tie reading and setting together, so a state must be
// readable to be settable, and a value must be either stored exactly or refused without effect.
void CallGenerators::SetRenderState() {
  auto device = SomeDevice();
  if (device == nullptr) return;
  static constexpr std::array<D3DRENDERSTATETYPE, 17> States = {
      D3DRS_LIGHTING,         D3DRS_CULLMODE,         D3DRS_SHADEMODE,
      D3DRS_LASTPIXEL,        D3DRS_AMBIENT,          D3DRS_COLORVERTEX,
      D3DRS_CLIPPING,         D3DRS_ZENABLE,          D3DRS_DIFFUSEMATERIALSOURCE,
      D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_COLORWRITEENABLE, D3DRS_SCISSORTESTENABLE,
      D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,         D3DRS_DESTBLEND,
      D3DRS_BLENDOP,          D3DRS_SEPARATEALPHABLENDENABLE};
  const auto state = in_.Chance(3) ? static_cast<D3DRENDERSTATETYPE>(in_.Enumerator()) : in_.Pick(States);
  // Half of the choices give a value from 0 to 3, the range where small enumerations and switches
  // lie; an arbitrary word would seldom fall there.
  const DWORD value = in_.Chance(2) ? in_.Byte() % 4u : in_.Word();
  DWORD before = 0;
  const HRESULT known = device->device->GetRenderState(state, &before);
  const HRESULT result = device->device->SetRenderState(state, value);
  REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL}), "SetRenderState returns a documented code");
  // Reads as an implication: if the first GetRenderState failed, the set must have been refused. A
  // readable state may still refuse a value.
  REQUIRE(known == D3D_OK || result == D3DERR_INVALIDCALL, "a state that cannot be read cannot be set either");
  DWORD current = 0;
  const HRESULT read = device->device->GetRenderState(state, &current);
  REQUIRE(read == known, "setting a state does not change whether it can be read");
  if (result == D3D_OK) {
    REQUIRE(current == value, "GetRenderState gives back the value set");
  } else if (read == D3D_OK) {
    REQUIRE(current == before, "a refused value leaves the state as it was");
  }
  // The rectangle is tried whenever this state was drawn, even if its value was refused. The
  // braces around the four words fix their order from left to right, so the same input always
  // builds the same rectangle.
  if (state == D3DRS_SCISSORTESTENABLE) {
    // Any rectangle is taken, on the target, beside it or inside out; drawing keeps to the target.
    const RECT scissor = {static_cast<LONG>(static_cast<std::int32_t>(in_.Word())), static_cast<LONG>(static_cast<std::int32_t>(in_.Word())),
                          static_cast<LONG>(static_cast<std::int32_t>(in_.Word())), static_cast<LONG>(static_cast<std::int32_t>(in_.Word()))};
    REQUIRE(device->device->SetScissorRect(&scissor) == D3D_OK, "SetScissorRect takes any rectangle");
    RECT taken = {};
    REQUIRE(device->device->GetScissorRect(&taken) == D3D_OK && std::memcmp(&taken, &scissor, sizeof taken) == 0,
            "GetScissorRect gives back the rectangle set");
    REQUIRE(device->device->SetScissorRect(nullptr) == D3DERR_INVALIDCALL, "SetScissorRect needs a rectangle");
  }
  // Asked of a state that exists, so that the missing out pointer is the only ground for refusal.
  REQUIRE(device->device->GetRenderState(D3DRS_LIGHTING, nullptr) == D3DERR_INVALIDCALL,
          "GetRenderState without a place for the answer is refused");
}

}  // namespace device_harness
