#include "render/device_lifetime.h"

#include "scene/projection.h"

IDirect3D9* Direct3D = nullptr;
IDirect3DDevice9* Device = nullptr;

void InitDirect3D(HWND window, UINT presentationInterval) {
  Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (Direct3D == nullptr) return;

  D3DPRESENT_PARAMETERS parameters = {};
  parameters.Windowed = TRUE;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = window;
  parameters.PresentationInterval = presentationInterval;

  const HRESULT created = Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &Device);
  // A failed creation need not leave the out pointer alone; the device is trusted only on success.
  if (FAILED(created)) Device = nullptr;
  if (Device == nullptr) return;

  Device->SetRenderState(D3DRS_LIGHTING, FALSE);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

void ApplyProjection(INT width, INT height) {
  // The window's first size message comes while it is created and shown, before any device exists.
  if (Device == nullptr) return;
  const D3DXMATRIX projection = OrthoProjection(width, height);
  Device->SetTransform(D3DTS_PROJECTION, &projection);
}

void ReleaseDirect3D() {
  if (Device != nullptr) {
    Device->Release();
    Device = nullptr;
  }
  if (Direct3D != nullptr) {
    Direct3D->Release();
    Direct3D = nullptr;
  }
}
