// The Direct3D object and the device, from InitDirect3D to ReleaseDirect3D, and the projection they use.
#pragma once

#include "platform/windows_api.h"

extern IDirect3D9* Direct3D;
extern IDirect3DDevice9* Device;

// Creates Direct3D and Device on the window and sets the render states that the scene needs.
// Either global stays empty when the platform cannot make it. The program presents at the default
// interval; the bench asks for D3DPRESENT_INTERVAL_IMMEDIATE, so that its loop does not wait for the display.
void InitDirect3D(HWND window, UINT presentationInterval = D3DPRESENT_INTERVAL_DEFAULT);

// Sets the orthographic projection for a client size; does nothing while there is no device.
void ApplyProjection(INT width, INT height);

// Releases the device, then the Direct3D object, and empties both.
void ReleaseDirect3D();
