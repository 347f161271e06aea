/*
 * Opens a Direct3D 9 device on a window and closes it again, checking that nothing else still
 * refers to it. A test fills a parameter block, passes it to one of the opening calls and ends
 * with Close, the struct's two pointers carrying the state between them. The count of live objects
 * belongs after Close.
 */
#include "tests/devices/windowed_device.h"

#include <gtest/gtest.h>

#include "platform/tool_extras.h"

D3DPRESENT_PARAMETERS WindowedParameters(HWND window, UINT width, UINT height, D3DFORMAT format) {
  D3DPRESENT_PARAMETERS parameters = {};
  parameters.Windowed = TRUE;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = window;
  parameters.BackBufferWidth = width;
  parameters.BackBufferHeight = height;
  parameters.BackBufferFormat = format;
  return parameters;
}

HRESULT WindowedDevice::Open(HWND window, D3DPRESENT_PARAMETERS* parameters) {
  // A Direct3D object from an earlier call is reused, even if CreateDevice failed then.
  if (direct3D == nullptr) direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (direct3D == nullptr) return E_FAIL;
  return direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                parameters, &device);
}

bool WindowedDevice::OpenUnlit(HWND window, D3DPRESENT_PARAMETERS* parameters) {
  // False can leave objects held, so Close is still due.
  if (Open(window, parameters) != D3D_OK) return false;
  return device->SetRenderState(D3DRS_LIGHTING, FALSE) == D3D_OK;
}

void WindowedDevice::Close() {
  if (device != nullptr) {
    EXPECT_EQ(device->Release(), 0u) << "the device is still referenced";
  }
  // Cleared so that a second Close does nothing.
  device = nullptr;
  if (direct3D != nullptr) {
    EXPECT_EQ(direct3D->Release(), 0u) << "the Direct3D object is still referenced";
  }
  direct3D = nullptr;
}

#if !defined(_WIN32)
void ExpectNoDeviceObjectsAlive() {
  using layer_objects::LiveObjects;
  using layer_objects::ObjectKind;
  EXPECT_EQ(LiveObjects(ObjectKind::Direct3D), 0);
  EXPECT_EQ(LiveObjects(ObjectKind::Device), 0);
  EXPECT_EQ(LiveObjects(ObjectKind::VertexBuffer), 0);
  EXPECT_EQ(LiveObjects(ObjectKind::Surface), 0);
}
#endif
