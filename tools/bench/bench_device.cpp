#include "tools/bench/bench_device.h"

#include "app/window_proc.h"
#include "render/device_lifetime.h"
#include "tools/draw_window/draw_window.h"

HWND BenchWindow = nullptr;

namespace {

// The bench's own writes into the back buffer (the fill it is measured against) need a device whose back
// buffer can be locked: the program's never can, so this one device is made here, as InitDirect3D makes
// the program's, with that flag added.
bool CreateLockableDevice(HWND window, std::string* error) {
  Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (Direct3D == nullptr) {
    *error = "Direct3D 9 is not available";
    return false;
  }
  D3DPRESENT_PARAMETERS parameters = {};
  parameters.Windowed = TRUE;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = window;
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  if (FAILED(Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                    &parameters, &Device)) ||
      Device == nullptr) {
    Device = nullptr;
    *error = "cannot create a Direct3D 9 device with a lockable back buffer";
    return false;
  }
  Device->SetRenderState(D3DRS_LIGHTING, FALSE);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  ApplyClientProjection(window);
  return true;
}

}  // namespace

bool OpenBenchDevice(const BenchWindowRequest& request, std::string* error) {
  CloseBenchDevice();
  DrawWindowRequest window;
  window.className = L"BrevandilBench";
  window.procedure = WindowProc;  // the program's own: WM_SIZE sets the projection, WM_DESTROY posts the quit
  window.title = L"Brevandil bench";
  window.style = request.style;
  window.x = request.x;
  window.y = request.y;
  window.width = request.width;
  window.height = request.height;
  window.show = request.show;
  BenchWindow = OpenDrawWindow(window, error);
  if (BenchWindow == nullptr) return false;
  const bool opened = request.lockableBackBuffer
                          ? CreateLockableDevice(BenchWindow, error)
                          : OpenDrawDevice(BenchWindow,
                                           request.paced ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE,
                                           error);
  if (!opened) {
    CloseBenchDevice();
    return false;
  }
  return true;
}

void BenchBackBufferSize(int* width, int* height) {
  UINT bufferWidth = 0, bufferHeight = 0;
  DrawBackBufferSize(&bufferWidth, &bufferHeight);
  *width = static_cast<int>(bufferWidth);
  *height = static_cast<int>(bufferHeight);
}

bool DrainBenchMessages() { return DrainDrawMessages(); }

void CloseBenchDevice() { CloseDrawWindow(&BenchWindow); }
