// The testing interface of our platform layer: live-object counts, injected faults and the time slept.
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
  CreateWindowExW,     // returns NULL, as when the display refuses the window
};

// From now on, let the next `skip` calls of that kind succeed, then make the `times` calls after them
// fail (every later call when `times` is negative). A new call for the same fault replaces the old plan.
void InjectFault(Fault fault, int skip, int times);

// Every call succeeds again.
void ClearFaults();

// Injects the faults that a plan text names, as a program run from outside gets them from the
// environment variable BREVANDIL_LAYER_FAULTS. The text is a comma-separated list of
//   Name[:skip[:times]]
// with Name one of Direct3DCreate9, CreateDevice, CreateVertexBuffer, VertexBufferLock, Present,
// CreateWindowExW; skip (a count of at least 0) defaults to 0 and times (a count, or -1 for every call
// from then on) to -1. Example: "Present:100:50" makes presentations 100 to 149 fail.
// A malformed text injects nothing and returns false; a good one replaces the plans of the faults it names.
bool InjectFaultsFrom(const char* plans);

// How long Sleep was asked to wait, in milliseconds, since the process started.
unsigned long long SleptMilliseconds();

}  // namespace layer_testing
