#include "tests/devices/windowed_device.h"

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

HRESULT CreateWindowedDevice(IDirect3D9* direct3D, HWND window, D3DPRESENT_PARAMETERS* parameters,
                             IDirect3DDevice9** device) {
  return direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                parameters, device);
}

bool CreateUnlitDevice(IDirect3D9* direct3D, HWND window, D3DPRESENT_PARAMETERS* parameters,
                       IDirect3DDevice9** device) {
  if (CreateWindowedDevice(direct3D, window, parameters, device) != D3D_OK) return false;
  return (*device)->SetRenderState(D3DRS_LIGHTING, FALSE) == D3D_OK;
}
