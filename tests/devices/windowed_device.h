// The device a Direct3D test makes by hand, as the program makes its own: windowed, discarding, on the
// one adapter with software vertex processing, presenting on the window it was made for. Built against
// our layer and against the platform's SDK alike, through the seam only.
#pragma once

#include "platform/windows_api.h"

// Windowed, discard, presenting on `window`; the back buffer takes the client area (a size of 0) and the
// display's format (D3DFMT_UNKNOWN) unless asked otherwise. Every other field zero.
D3DPRESENT_PARAMETERS WindowedParameters(HWND window, UINT width = 0, UINT height = 0,
                                         D3DFORMAT format = D3DFMT_UNKNOWN);

// A Direct3D object and a device on a window.
struct WindowedDevice {
  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;

  // Direct3DCreate9 (once), then CreateDevice on the window with the parameters, `window` the focus window
  // too. What CreateDevice returns (E_FAIL when there is no Direct3D object); the parameters come back as
  // the runtime settled them.
  HRESULT Open(HWND window, D3DPRESENT_PARAMETERS* parameters);
  // The same with lighting switched off, as every test that draws in vertex colours needs; false when any
  // step fails.
  bool OpenUnlit(HWND window, D3DPRESENT_PARAMETERS* parameters);
  // Releases the device, then the Direct3D object, expecting each release to be the last.
  void Close();
};

#if !defined(_WIN32)
// On our layer: that no Direct3D object, device, vertex buffer or surface is left alive.
void ExpectNoDeviceObjectsAlive();
#endif
