// The device a Direct3D test makes by hand, as the program makes its own: windowed, discarding, on the
// one adapter with software vertex processing, presenting on the window it was made for. Built against
// our layer and against the platform's SDK alike, through the seam only.
#pragma once

#include "platform/windows_api.h"

// Windowed, discard, presenting on `window`; the back buffer takes the client area (a size of 0) and the
// display's format (D3DFMT_UNKNOWN) unless asked otherwise. Every other field zero.
D3DPRESENT_PARAMETERS WindowedParameters(HWND window, UINT width = 0, UINT height = 0,
                                         D3DFORMAT format = D3DFMT_UNKNOWN);

// CreateDevice with those parameters, `window` as the focus window too; what it returns. The parameters
// come back as the runtime settled them.
HRESULT CreateWindowedDevice(IDirect3D9* direct3D, HWND window, D3DPRESENT_PARAMETERS* parameters,
                             IDirect3DDevice9** device);

// The same, with lighting off as every test that draws in vertex colours needs; false when either fails.
bool CreateUnlitDevice(IDirect3D9* direct3D, HWND window, D3DPRESENT_PARAMETERS* parameters,
                       IDirect3DDevice9** device);
