#include "tools/bench/bench_device.h"

#include "app/window_proc.h"
#include "tools/draw_window/draw_window.h"

HWND BenchWindow = nullptr;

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
  if (!OpenDrawDevice(BenchWindow, D3DPRESENT_INTERVAL_IMMEDIATE, error)) {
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
