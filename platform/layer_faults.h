// Where a test build reaches into our layer to make one of its calls fail as the platform's can: no
// Direct3D, no device, no memory, a lost device, a display that refuses the window or a request. Only the testing
// library (platform/testing) sets the hook; without one, as in the shipped program, every call goes on.
#pragma once

namespace layer_faults {

enum class Fault {
  Direct3DCreate9,     // returns NULL
  CreateDevice,        // returns D3DERR_NOTAVAILABLE and no device
  CreateVertexBuffer,  // returns D3DERR_OUTOFVIDEOMEMORY and no buffer
  VertexBufferLock,    // IDirect3DVertexBuffer9::Lock returns D3DERR_INVALIDCALL and no pointer
  Present,             // returns D3DERR_DEVICELOST and shows nothing
  CreateWindowExW,     // returns NULL, as when the display refuses the window
  WaylandBuffers,      // a frame finds no shared-memory buffer for the compositor, as when memory runs out
  ShowWindow,          // a gate, not a failure: the process stops itself (SIGSTOP) as the display is about
                       // to show the window, so that a test can act on the display while it is being shown
  PresentExtension,    // X11: the server offers no Present extension (Xvfb cannot be started without it)
  ShmAttach,           // X11: the server cannot attach our shared memory, as on a remote display
  PresentPixmap,       // X11: the server refuses the presentation of a frame
};

// Decides one call: nullptr when it goes on, else the cause its failure is reported with.
using Hook = const char* (*)(Fault fault);

void SetHook(Hook hook);

// Takes one call of that kind: nullptr when it goes on (always, without a hook), else the cause.
const char* Strikes(Fault fault);

}  // namespace layer_faults
