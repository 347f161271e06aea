#include "tools/bench/bench_device.h"

#include "app/window_proc.h"
#include "render/device_lifetime.h"
#include "render/frame_renderer.h"

HWND BenchWindow = nullptr;

namespace {

constexpr wchar_t BenchClassName[] = L"BrevandilBench";

void RegisterBenchClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
  windowClass.lpszClassName = BenchClassName;
  RegisterClassExW(&windowClass);  // a second window in one run finds the class already there
}

bool CreateBenchDevice(HWND window, const BenchWindowRequest& request, std::string* error) {
  Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (Direct3D == nullptr) {
    *error = "Direct3D 9 is not available";
    return false;
  }
  D3DPRESENT_PARAMETERS parameters = {};
  parameters.Windowed = TRUE;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = window;
  parameters.PresentationInterval = request.paced ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
  if (request.lockableBackBuffer) parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  if (FAILED(Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                    &parameters, &Device)) ||
      Device == nullptr) {
    Device = nullptr;
    *error = "cannot create a Direct3D 9 device";
    return false;
  }
  Device->SetRenderState(D3DRS_LIGHTING, FALSE);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  return true;
}

}  // namespace

bool OpenBenchDevice(const BenchWindowRequest& request, std::string* error) {
  CloseBenchDevice();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterBenchClass(instance);
  BenchWindow = CreateWindowExW(0, BenchClassName, L"Brevandil bench", request.style, request.x, request.y,
                                request.width, request.height, nullptr, nullptr, instance, nullptr);
  if (BenchWindow == nullptr) {
    *error = "cannot create a " + std::to_string(request.width) + "x" + std::to_string(request.height) + " window";
    return false;
  }
  if (request.show) {
    ShowWindow(BenchWindow, SW_SHOWNORMAL);
    UpdateWindow(BenchWindow);
  }
  DrainBenchMessages();

  if (!CreateBenchDevice(BenchWindow, request, error)) {
    CloseBenchDevice();
    return false;
  }
  RECT client = {};
  GetClientRect(BenchWindow, &client);
  ApplyProjection(client.right - client.left, client.bottom - client.top);
  return true;
}

void BenchBackBufferSize(int* width, int* height) {
  *width = 0;
  *height = 0;
  if (Device == nullptr) return;
  IDirect3DSurface9* target = nullptr;
  if (FAILED(Device->GetRenderTarget(0, &target)) || target == nullptr) return;
  D3DSURFACE_DESC desc = {};
  if (SUCCEEDED(target->GetDesc(&desc))) {
    *width = static_cast<int>(desc.Width);
    *height = static_cast<int>(desc.Height);
  }
  target->Release();
}

bool DrainBenchMessages() {
  MSG message = {};
  bool quit = false;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit = true;
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return quit;
}

void CloseBenchDevice() {
  ReleaseFigureBuffers();
  ReleaseDirect3D();
  if (BenchWindow != nullptr) {
    DestroyWindow(BenchWindow);
    BenchWindow = nullptr;
    // The window's end posts the quit message; it is taken here, not by whoever opens the next window.
    DrainBenchMessages();
  }
}
