// The device harness's call generators: each reads a call and its arguments from the input, makes it,
// holds the answer to what the device model says it must be, and brings the model up to date. Grouped
// by what they call, in the files named after it:
//   windows_and_presentation.cpp  the fake bridge's windows, Present and the window bridge
//   device_calls.cpp              CreateDevice and the device's references
//   buffer_calls.cpp              vertex buffers and stream sources
//   state_calls.cpp               vertex format, transforms, viewport, render states
//   draw_calls.cpp                scenes, draws, whole figures, clears
//   surface_calls.cpp             the back buffer, offscreen surfaces, locks, read-back
//   fault_calls.cpp               injected faults
#pragma once

#include <memory>

#include "tests/fuzz/device_model.h"
#include "tests/fuzz/fuzz_input.h"

namespace device_harness {

class CallGenerators {
 public:
  CallGenerators(Input* input, DeviceModel* model) : in_(*input), model_(*model) {}

  // Windows and presentation.
  void OpenWindow();
  void ChangeWindows();
  void Present();
  void PresentOn(const std::shared_ptr<DeviceState>& device);
  // Devices.
  void CreateDevice();
  // A device as the program makes one, on the first window, so that every input has one to work on.
  void CreateStandardDevice();
  void ReleaseDevice();
  // Vertex buffers.
  void CreateVertexBuffer();
  void LockBuffer();
  void UnlockBuffer();
  void ReleaseBuffer();
  void SetStreamSource();
  // States.
  void SetFVF();
  void SetTransform();
  void SetViewport();
  void SetRenderState();
  // Scenes, draws and clears.
  void Scene();
  void DrawPrimitive();
  void DrawFigure();
  void Clear();
  // Surfaces.
  void GetSurface();
  void CreateOffscreenSurface();
  void LockSurface();
  void ReadBack();
  void ReleaseSurface();
  // Faults.
  void InjectFault();

 private:
  // The arguments that name an object or a size, read from the input.
  int ClientSide();
  HWND SomeWindow();
  std::shared_ptr<DeviceState> SomeDevice();
  UINT BackBufferSide();
  UINT BufferLength();
  std::shared_ptr<BufferState> SomeBuffer();
  std::shared_ptr<SurfaceState> SomeSurface();

  Input& in_;
  DeviceModel& model_;
};

// What the window bridge says of a window's client area (windows_and_presentation.cpp).
bool WindowClientSize(HWND window, int* width, int* height);
// Closes every window of the fake bridge and forgets every picture presented.
void ForgetWindowsAndPictures();

}  // namespace device_harness
