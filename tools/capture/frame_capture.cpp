#include "tools/capture/frame_capture.h"

#include <cstdlib>

#include "platform/windows_api.h"
#include "render/device_lifetime.h"
#include "render/frame_renderer.h"
#include "scene/spin.h"

namespace {

HWND CaptureWindow = nullptr;
int CaptureWidth = 0;
int CaptureHeight = 0;
// How many times the spin clock has advanced since it stood at 0.
std::int64_t FramesAdvanced = 0;

constexpr wchar_t CaptureClassName[] = L"BrevandilCapture";

LRESULT CALLBACK CaptureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

void DrainMessages() {
  MSG message = {};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

std::string SizeText(long long width, long long height) { return std::to_string(width) + "x" + std::to_string(height); }

bool BackBufferSize(UINT* width, UINT* height) {
  IDirect3DSurface9* target = nullptr;
  if (FAILED(Device->GetRenderTarget(0, &target)) || target == nullptr) return false;
  D3DSURFACE_DESC desc = {};
  const bool known = SUCCEEDED(target->GetDesc(&desc));
  target->Release();
  *width = desc.Width;
  *height = desc.Height;
  return known;
}

}  // namespace

bool OpenCapture(int width, int height, std::string* error) {
#if !defined(_WIN32)
  // No display is needed: SDL's offscreen driver, unless the user chose a driver.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
#endif
  CloseCapture();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = CaptureWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = CaptureClassName;
  RegisterClassExW(&windowClass);  // a second capture in one process finds the class already there

  // A popup window has no frame, so its outer size is its client size; it is never shown.
  CaptureWindow = CreateWindowExW(0, CaptureClassName, L"Brevandil capture", WS_POPUP, 0, 0, width, height, nullptr,
                                  nullptr, instance, nullptr);
  if (CaptureWindow == nullptr) {
    *error = "cannot create a " + SizeText(width, height) + " window to draw on";
    return false;
  }
  DrainMessages();
  RECT client = {};
  if (!GetClientRect(CaptureWindow, &client) || client.right - client.left != width ||
      client.bottom - client.top != height) {
    *error = "the window to draw on got a client area of " +
             SizeText(client.right - client.left, client.bottom - client.top) + ", not " + SizeText(width, height);
    CloseCapture();
    return false;
  }

  InitDirect3D(CaptureWindow);
  if (Device == nullptr) {
    *error = Direct3D == nullptr ? "Direct3D 9 is not available" : "cannot create a Direct3D 9 device";
    CloseCapture();
    return false;
  }
  UINT bufferWidth = 0, bufferHeight = 0;
  if (!BackBufferSize(&bufferWidth, &bufferHeight) || bufferWidth != static_cast<UINT>(width) ||
      bufferHeight != static_cast<UINT>(height)) {
    *error = "the device's back buffer is " + SizeText(bufferWidth, bufferHeight) + ", not " + SizeText(width, height);
    CloseCapture();
    return false;
  }
  ApplyProjection(width, height);
  CaptureWidth = width;
  CaptureHeight = height;
  return true;
}

bool CaptureFrame(std::int64_t frame, FramePixels* pixels, std::string* error) {
  if (Device == nullptr || frame < 0) {
    *error = "no device to draw on";
    return false;
  }
  if (frame < FramesAdvanced) {
    SpinDegrees = 0;
    FramesAdvanced = 0;
  }
  for (; FramesAdvanced < frame; ++FramesAdvanced) AdvanceSpin();

  DrawFrame();
  FramePixels read;
  if (!ReadRenderTarget(Device, &read) || read.width != static_cast<UINT>(CaptureWidth) ||
      read.height != static_cast<UINT>(CaptureHeight)) {
    *error = "cannot read frame " + std::to_string(frame) + " back from the device";
    return false;
  }
  *pixels = std::move(read);
  return true;
}

void CloseCapture() {
  ReleaseFigureBuffers();
  ReleaseDirect3D();
  if (CaptureWindow != nullptr) {
    DestroyWindow(CaptureWindow);
    CaptureWindow = nullptr;
    DrainMessages();
  }
  CaptureWidth = 0;
  CaptureHeight = 0;
}
