/*
 * Draws chosen frames on a window of its own and reads the pixels back. OpenCapture must succeed
 * before CaptureFrame is called; it records the size that each frame read back is then checked
 * against. The window and that size are shared by the whole process, so one capture is open at a
 * time.
 */
#include "tools/capture/frame_capture.h"

#include "platform/windows_api.h"
#include "render/device_lifetime.h"
#include "render/frame_renderer.h"
#include "scene/spin.h"
#include "tools/draw_window/draw_window.h"

namespace {

HWND CaptureWindow = nullptr;
UINT CaptureWidth = 0;
UINT CaptureHeight = 0;

std::string SizeText(long long width, long long height) { return std::to_string(width) + "x" + std::to_string(height); }

bool OutOfMemory(HRESULT result) { return result == E_OUTOFMEMORY || result == D3DERR_OUTOFVIDEOMEMORY; }

}  // namespace

bool OpenCapture(int width, int height, std::string* error) {
  // Drops an earlier capture first, so that its window handle is not overwritten and lost.
  CloseCapture();
  UseHeadlessDisplay();
  DrawWindowRequest request;
  request.className = L"BrevandilCapture";
  request.title = L"Brevandil capture";
  request.width = width;
  request.height = height;
  CaptureWindow = OpenDrawWindow(request, error);
  if (CaptureWindow == nullptr) return false;
  // Zeroed so that the message below has numbers to print should GetClientRect fail.
  RECT client = {};
  if (!GetClientRect(CaptureWindow, &client) || client.right - client.left != width ||
      client.bottom - client.top != height) {
    *error = "the window to draw on got a client area of " +
             SizeText(client.right - client.left, client.bottom - client.top) + ", not " + SizeText(width, height);
    CloseCapture();
    return false;
  }
  if (!OpenDrawDevice(CaptureWindow, D3DPRESENT_INTERVAL_DEFAULT, error)) {
    CloseCapture();
    return false;
  }
  UINT bufferWidth = 0, bufferHeight = 0;
  if (!DrawBackBufferSize(&bufferWidth, &bufferHeight) || bufferWidth != static_cast<UINT>(width) ||
      bufferHeight != static_cast<UINT>(height)) {
    *error = "the device's back buffer is " + SizeText(bufferWidth, bufferHeight) + ", not " + SizeText(width, height);
    CloseCapture();
    return false;
  }
  // Recorded only once window and back buffer both match the request.
  CaptureWidth = bufferWidth;
  CaptureHeight = bufferHeight;
  return true;
}

bool CaptureFrame(std::int64_t frame, FramePixels* pixels, std::string* error) {
  if (Device == nullptr || frame < 0) {
    *error = "no device to draw on";
    return false;
  }
  SetSpinAfterSteps(frame);
  DrawFrame();
  const HRESULT read = CopyRenderTarget(Device, pixels);
  // These codes are failures too, so they must be tested before the general check below, which
  // would hide the reason.
  if (OutOfMemory(read)) {
    *error = "not enough memory to read a " + SizeText(CaptureWidth, CaptureHeight) + " frame back from the device";
    return false;
  }
  if (FAILED(read) || pixels->width != CaptureWidth || pixels->height != CaptureHeight) {
    *error = "cannot read frame " + std::to_string(frame) + " back from the device";
    return false;
  }
  return true;
}

void CloseCapture() {
  CloseDrawWindow(&CaptureWindow);
  CaptureWidth = 0;
  CaptureHeight = 0;
}
