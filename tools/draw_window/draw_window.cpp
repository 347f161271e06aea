/*
 * Opens a window and a Direct3D 9 device to draw on, and takes both down again. OpenDrawWindow
 * comes first, OpenDrawDevice then works on its window, and CloseDrawWindow ends both. The device
 * lives in the globals Device and Direct3D, not in anything returned here, so these functions
 * handle one device at a time.
 */
#include "tools/draw_window/draw_window.h"

#include "render/device_lifetime.h"
#include "render/frame_renderer.h"

namespace {

std::string SizeText(long long width, long long height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

bool RegisterDrawClass(const wchar_t* className, WNDPROC procedure, HINSTANCE instance) {
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof(existing);
  // Registering a name twice for one module would fail. The earlier class keeps its own window
  // procedure, and the one passed now has no effect.
  if (GetClassInfoExW(instance, className, &existing)) return true;
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = procedure != nullptr ? procedure : DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A class brush may be a system colour index plus one.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
  windowClass.lpszClassName = className;
  return RegisterClassExW(&windowClass) != 0;
}

HWND OpenDrawWindow(const DrawWindowRequest& request, std::string* error) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterDrawClass(request.className, request.procedure, instance)) {
    *error = "cannot register the window class to draw on";
    return nullptr;
  }
  const HWND window = CreateWindowExW(0, request.className, request.title, request.style, request.x, request.y,
                                      request.width, request.height, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    *error = "cannot create a " + SizeText(request.width, request.height) + " window to draw on";
    return nullptr;
  }
  if (request.show) {
    ShowWindow(window, SW_SHOWNORMAL);
    // Sends the paint message straight to the window procedure instead of leaving it for the
    // queue.
    UpdateWindow(window);
  }
  DrainDrawMessages();
  return window;
}

bool OpenDrawDevice(HWND window, UINT presentationInterval, std::string* error) {
  InitDirect3D(window, presentationInterval);
  // Success is judged by the global Device. The reason must be chosen before the release below,
  // since it depends on whether Direct3D was made.
  if (Device == nullptr) {
    *error = Direct3D == nullptr ? "Direct3D 9 is not available" : "cannot create a Direct3D 9 device";
    ReleaseDirect3D();
    return false;
  }
  ApplyClientProjection(window);
  return true;
}

void ApplyClientProjection(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  ApplyProjection(client.right - client.left, client.bottom - client.top);
}

bool DrawBackBufferSize(UINT* width, UINT* height) {
  *width = 0;
  *height = 0;
  if (Device == nullptr) return false;
  IDirect3DSurface9* target = nullptr;
  // Render target 0 is the back buffer as long as no other target has been set. GetRenderTarget
  // adds a reference, which is given back before the result is checked, so neither outcome keeps
  // the surface alive.
  if (FAILED(Device->GetRenderTarget(0, &target)) || target == nullptr) return false;
  D3DSURFACE_DESC desc = {};
  const bool known = SUCCEEDED(target->GetDesc(&desc));
  target->Release();
  if (!known) return false;
  *width = desc.Width;
  *height = desc.Height;
  return true;
}

bool DrainDrawMessages() {
  MSG message = {};
  bool quit = false;
  // Peeking never waits, so the loop ends when the queue is empty. The null window means messages
  // for any window of this thread are taken.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The quit message belongs to no window, so it is noted rather than dispatched, and the rest
      // of the queue is still emptied.
      quit = true;
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return quit;
}

void CloseDrawWindow(HWND* window) {
  // The order matters: the buffers belong to the device, and the device draws on the window. Both
  // are released even when *window is null, as it is on a second call.
  ReleaseFigureBuffers();
  ReleaseDirect3D();
  if (*window != nullptr) {
    DestroyWindow(*window);
    *window = nullptr;
    // A window whose procedure posts the quit message at its end: that message is taken here, not by
    // whoever opens the next window.
    DrainDrawMessages();
  }
}
