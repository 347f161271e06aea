// The testing interface of our platform layer: live-object counts and injected faults.
// Tests and tools use it; scene/, render/ and app/ never do, so that they build unchanged on Windows.
#pragma once

namespace layer_testing {

enum class ObjectKind {
  Direct3D,      // IDirect3D9
  Device,        // IDirect3DDevice9
  VertexBuffer,  // IDirect3DVertexBuffer9
  Surface,       // IDirect3DSurface9
  Window,        // HWND
};

// How many objects of that kind are alive now (created and not yet finally released or destroyed).
int LiveObjects(ObjectKind kind);

enum class Fault {
  Direct3DCreate9,     // returns NULL
  CreateDevice,        // returns D3DERR_NOTAVAILABLE and no device
  CreateVertexBuffer,  // returns D3DERR_OUTOFVIDEOMEMORY and no buffer
  VertexBufferLock,    // IDirect3DVertexBuffer9::Lock returns D3DERR_INVALIDCALL and no pointer
  Present,             // returns D3DERR_DEVICELOST and shows nothing
};

// From now on, let the next `skip` calls of that kind succeed, then make the `times` calls after them
// fail (every later call when `times` is negative). A new call for the same fault replaces the old plan.
void InjectFault(Fault fault, int skip, int times);

// Every call succeeds again.
void ClearFaults();

}  // namespace layer_testing
