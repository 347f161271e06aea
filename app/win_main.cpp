// The program's entry: the window, the device and the main loop, which draws whenever no message waits.

#include "app/window_proc.h"
#include "render/device_lifetime.h"
#include "render/frame_renderer.h"

namespace {

constexpr int ExitNoDevice = 1;

ATOM RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(WNDCLASSEXW);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A class brush may be a system colour index plus one.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
  windowClass.lpszClassName = L"WindowClass1";
  return RegisterClassExW(&windowClass);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  RegisterWindowClass(instance);
  const HWND window = CreateWindowExW(0, L"WindowClass1", L"Brevandil", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600,
                                      nullptr, nullptr, instance, nullptr);
  ShowWindow(window, showCommand);

  InitDirect3D(window);
  if (Device == nullptr) {
    // Nothing can be drawn without a device: give back what was made and end at once.
    ReleaseDirect3D();
    if (window != nullptr) DestroyWindow(window);
    return ExitNoDevice;
  }
  // The outer size, as the window was made; the first real size message replaces it.
  ApplyProjection(800, 600);

  MSG message = {};
  for (;;) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (message.message == WM_QUIT) break;
    RenderFrame();
  }

  ReleaseFigureBuffers();
  ReleaseDirect3D();
  return static_cast<int>(message.wParam);
}
