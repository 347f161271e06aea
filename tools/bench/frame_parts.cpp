#include "tools/bench/frame_parts.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/windows_api.h"
#include "render/device_lifetime.h"
#include "render/frame_renderer.h"
#include "render/frame_values.h"
#include "scene/figures.h"
#include "scene/spin.h"
#include "tools/bench/bench_device.h"
#include "tools/bench/timing.h"

namespace {

void UploadFigures() {
  UploadFigure(BuildAxisLine(AxisColor), &AxisBuffer);
  UploadFigure(BuildRimCircle(FigureRadius, RimSegments, ConeColor), &RimBuffer);
  UploadFigure(BuildConeLines(FigureRadius, ConeLineCount, ConeColor), &ConeBuffer);
}

// The draws of a frame, as DrawFrame makes them, from the buffers already filled.
void DrawLines() {
  Device->BeginScene();
  Device->SetFVF(LineVertexFormat);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  Device->SetTransform(D3DTS_WORLD, &identity);
  Device->SetStreamSource(0, AxisBuffer, 0, sizeof(LineVertex));
  Device->DrawPrimitive(D3DPT_LINELIST, 0, 1);
  const D3DXMATRIX spin = SpinWorldMatrix();
  Device->SetTransform(D3DTS_WORLD, &spin);
  Device->SetStreamSource(0, RimBuffer, 0, sizeof(LineVertex));
  Device->DrawPrimitive(D3DPT_LINESTRIP, 0, RimSegments);
  Device->SetStreamSource(0, ConeBuffer, 0, sizeof(LineVertex));
  Device->DrawPrimitive(D3DPT_LINELIST, 0, ConeLineCount);
  Device->EndScene();
}

}  // namespace

bool MeasureFrameParts(int width, int height, FrameParts* parts, std::string* error) {
  if (!OpenBenchDevice(BenchWindowRequest{WS_POPUP, 0, 0, width, height, false}, error)) return false;
  int bufferWidth = 0;
  int bufferHeight = 0;
  BenchBackBufferSize(&bufferWidth, &bufferHeight);
  if (bufferWidth != width || bufferHeight != height) {
    *error = "the back buffer came out " + std::to_string(bufferWidth) + "x" + std::to_string(bufferHeight);
    CloseBenchDevice();
    return false;
  }
  parts->width = width;
  parts->height = height;

  // Every frame turns the cone on by a degree, so that the lines go through all their lengths and slopes.
  SpinDegrees = 0;
  parts->frameUs = MicrosecondsPerCall([] {
    DrawFrame();
    AdvanceSpin();
  });
  parts->figuresUs = MicrosecondsPerCall(UploadFigures);
  parts->clearUs = MicrosecondsPerCall([] { Device->Clear(0, nullptr, D3DCLEAR_TARGET, ClearColor, 1.0f, 0); });
  parts->linesUs = MicrosecondsPerCall([] {
    DrawLines();
    AdvanceSpin();
  });
  CloseBenchDevice();
  SpinDegrees = 0;

  const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint32_t> source(pixelCount, 0xFF102030u);
  std::vector<std::uint32_t> target(pixelCount, 0);
  // The C library's fill: the machine's speed of writing memory, whatever the value.
  parts->fillUs = MicrosecondsPerCall([&] {
    std::memset(target.data(), 0, pixelCount * sizeof(std::uint32_t));
    KeepMemory(target.data());
  });
  parts->copyUs = MicrosecondsPerCall([&] {
    std::memcpy(target.data(), source.data(), pixelCount * sizeof(std::uint32_t));
    KeepMemory(target.data());
  });
  return true;
}
