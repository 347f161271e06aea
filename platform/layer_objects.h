// The objects of our layer alive now, of each kind: what the layer counts as it runs, for the tools and
// tests that watch it for leaks. The Windows SDK keeps no such count; there, only our layer answers.
#pragma once

namespace layer_objects {

enum class ObjectKind {
  Direct3D,      // IDirect3D9
  Device,        // IDirect3DDevice9
  VertexBuffer,  // IDirect3DVertexBuffer9
  Surface,       // IDirect3DSurface9
  Window,        // HWND
};

// How many objects of that kind are alive now (created and not yet finally released or destroyed).
int LiveObjects(ObjectKind kind);

}  // namespace layer_objects
