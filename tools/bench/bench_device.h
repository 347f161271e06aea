// The window and device that the bench draws on: made as the program makes its own, except that Present
// does not wait for the display's retrace unless asked to, so that a loop runs as fast as the device can draw.
#pragma once

#include <string>

#include "platform/windows_api.h"

struct BenchWindowRequest {
  DWORD style;         // WS_POPUP: no frame, so the outer size is the client size
  int x, y;            // outer place
  int width, height;   // outer size
  bool show;           // a hidden window is drawn for but shows nothing
  bool paced = false;  // Present waits for the display's retrace, as the program's does
  bool lockableBackBuffer = false;  // for the bench's own writes into the back buffer
};

// The bench's window, while it is open.
extern HWND BenchWindow;

// Creates the window (with the program's window procedure), then Direct3D and Device on it through the
// program's InitDirect3D, with the immediate presentation interval, and the projection for the client size. False, with a one-line reason, when any of them cannot be
// made; nothing is left open then.
bool OpenBenchDevice(const BenchWindowRequest& request, std::string* error);

// The size of the device's back buffer, the picture every frame draws; zeros without a device.
void BenchBackBufferSize(int* width, int* height);

// Takes every waiting message off the queue and dispatches it; true once the quit message came.
bool DrainBenchMessages();

// Releases the figure buffers, the device and the Direct3D object, then destroys the window.
void CloseBenchDevice();
