// The window that the tools and the tests draw on, registered and made as the program makes its own, and
// the device on it made by the program's own InitDirect3D.
#pragma once

#include <string>

#include "platform/windows_api.h"

struct DrawWindowRequest {
  const wchar_t* className = L"BrevandilDrawWindow";
  WNDPROC procedure = nullptr;  // nullptr: DefWindowProcW
  const wchar_t* title = L"Brevandil";
  DWORD style = WS_POPUP;       // WS_POPUP has no frame, so the outer size is the client size
  int x = 0, y = 0;             // outer place
  int width = 0, height = 0;    // outer size
  bool show = false;            // a hidden window is drawn on but shows nothing
};

// Registers a window class as the program registers its own: redrawn whole on resizing, the arrow cursor
// and the menu colour as background. A class of that name registered earlier in the process is kept.
bool RegisterDrawClass(const wchar_t* className, WNDPROC procedure, HINSTANCE instance);

// From now on windows need no window system where that is a choice (our layer on Linux: SDL's offscreen
// driver, whatever SDL_VIDEODRIVER names). For programs whose windows are never shown.
void UseHeadlessDisplay();

// Registers the class and creates the window, shown when asked, with its first messages dispatched.
// NULL, with a one-line reason, when the window cannot be made.
HWND OpenDrawWindow(const DrawWindowRequest& request, std::string* error);

// InitDirect3D on the window with that presentation interval (D3DPRESENT_INTERVAL_IMMEDIATE: presenting never
// waits for the display's retrace), then the projection for the client size. False, with a one-line reason, when
// Direct3D or the device cannot be made; nothing of them is left then.
bool OpenDrawDevice(HWND window, UINT presentationInterval, std::string* error);

// The projection for the window's client size, as the program's first size message would set it: a device
// made on a window that exists already gets no size message of its own.
void ApplyClientProjection(HWND window);

// The size of the device's back buffer; false without a device.
bool DrawBackBufferSize(UINT* width, UINT* height);

// Takes every waiting message off the queue and dispatches it; true once the quit message came.
bool DrainDrawMessages();

// Releases the figure buffers, the device and the Direct3D object, then destroys the window (when there is
// one) and takes what its end posted off the queue, the quit message included.
void CloseDrawWindow(HWND* window);
