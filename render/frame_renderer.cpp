#include "render/frame_renderer.h"

#include <cstring>
#include <utility>

#include "render/device_lifetime.h"
#include "render/frame_values.h"
#include "scene/figures.h"
#include "scene/spin.h"

IDirect3DVertexBuffer9* AxisBuffer = nullptr;
IDirect3DVertexBuffer9* RimBuffer = nullptr;
IDirect3DVertexBuffer9* ConeBuffer = nullptr;

namespace {

constexpr UINT VertexStride = sizeof(LineVertex);
// About one frame of a 60 Hz display: how long the loop rests after a presentation fails.
constexpr DWORD FailedPresentPauseMs = 16;

void StoreInSlot(IDirect3DVertexBuffer9** slot, IDirect3DVertexBuffer9* buffer) {
  if (*slot != nullptr) (*slot)->Release();
  *slot = buffer;
}

void DrawFigure(IDirect3DVertexBuffer9* buffer, D3DPRIMITIVETYPE type, UINT primitives) {
  Device->SetStreamSource(0, buffer, 0, VertexStride);
  Device->DrawPrimitive(type, 0, primitives);
}

}  // namespace

bool UploadFigure(std::vector<LineVertex> figure, IDirect3DVertexBuffer9** slot) {
  const UINT length = static_cast<UINT>(figure.size() * sizeof(LineVertex));
  IDirect3DVertexBuffer9* buffer = nullptr;
  if (FAILED(Device->CreateVertexBuffer(length, 0, LineVertexFormat, D3DPOOL_MANAGED, &buffer, nullptr)) ||
      buffer == nullptr) {
    StoreInSlot(slot, nullptr);
    return false;
  }

  void* vertices = nullptr;
  if (FAILED(buffer->Lock(0, 0, &vertices, 0)) || vertices == nullptr) {
    buffer->Release();
    StoreInSlot(slot, nullptr);
    return false;
  }
  std::memcpy(vertices, figure.data(), length);
  buffer->Unlock();

  StoreInSlot(slot, buffer);
  return true;
}

void DrawFrame() {
  Device->Clear(0, nullptr, D3DCLEAR_TARGET, ClearColor, 1.0f, 0);
  Device->BeginScene();
  Device->SetFVF(LineVertexFormat);

  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  Device->SetTransform(D3DTS_WORLD, &identity);
  if (UploadFigure(BuildAxisLine(AxisColor), &AxisBuffer)) DrawFigure(AxisBuffer, D3DPT_LINELIST, 1);

  const D3DXMATRIX spin = SpinWorldMatrix();
  const bool rimReady = UploadFigure(BuildRimCircle(FigureRadius, RimSegments, ConeColor), &RimBuffer);
  Device->SetTransform(D3DTS_WORLD, &spin);
  if (rimReady) DrawFigure(RimBuffer, D3DPT_LINESTRIP, RimSegments);

  if (UploadFigure(BuildConeLines(FigureRadius, ConeLineCount, ConeColor), &ConeBuffer)) {
    DrawFigure(ConeBuffer, D3DPT_LINELIST, ConeLineCount);
  }

  Device->EndScene();
}

void RenderFrame() {
  DrawFrame();
  // A presentation paces the loop by waiting for the display. One that fails, as on a lost device, comes
  // back at once, and the loop would redraw as fast as the processor goes: rest for a frame instead, and
  // try again with the next frame.
  if (FAILED(Device->Present(nullptr, nullptr, nullptr, nullptr))) Sleep(FailedPresentPauseMs);
  AdvanceSpin();
}

void ReleaseFigureBuffers() {
  StoreInSlot(&AxisBuffer, nullptr);
  StoreInSlot(&RimBuffer, nullptr);
  StoreInSlot(&ConeBuffer, nullptr);
}
