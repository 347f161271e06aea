#include "tools/bench/frame_parts.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <limits>
#include <vector>

#include "platform/windows_api.h"
#include "render/device_lifetime.h"
#include "render/frame_renderer.h"
#include "render/frame_values.h"
#include "scene/figures.h"
#include "scene/spin.h"
#include "tools/bench/bench_device.h"
#include "tools/capture/frame_capture.h"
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

// The bench's timed frames are checked against the same frames drawn as brevandil-capture draws them: a
// bench whose device were set up otherwise (another projection, say) would time another picture, or none.
constexpr std::int64_t CheckedFrames[] = {0, 90, 185, 300};

bool ReadTimedFrames(std::vector<FramePixels>* frames, std::string* error) {
  frames->assign(std::size(CheckedFrames), FramePixels{});
  for (std::size_t index = 0; index < frames->size(); ++index) {
    SetSpinAfterSteps(CheckedFrames[index]);
    DrawFrame();
    if (!ReadRenderTarget(Device, &(*frames)[index])) {
      *error = "cannot read the timed frame back";
      return false;
    }
  }
  return true;
}

// Frames as the program meets them at the display's pace: between two of them the rest of the machine
// (the display server, a browser's own work on its animation frame) has had the caches. A write through
// more memory than any processor's last-level cache holds stands for that, before each frame of a whole
// turn; the figure is their mean.
double ColdFrameMicroseconds() {
  using Clock = std::chrono::steady_clock;
  constexpr std::size_t EvictBytes = std::size_t{64} << 20;
  constexpr std::size_t CacheLine = 64;
  constexpr int Turn = 360;
  std::vector<std::uint8_t> other(EvictBytes);
  double total = 0;
  for (int frame = 0; frame < Turn; ++frame) {
    for (std::size_t at = 0; at < other.size(); at += CacheLine) ++other[at];
    KeepMemory(other.data());
    const auto start = Clock::now();
    DrawFrame();
    AdvanceSpin();
    total += std::chrono::duration<double>(Clock::now() - start).count() * 1e6;
  }
  return total / Turn;
}

// The parts of frames drawn one after another, timed one by one inside the same sequence of frames: each
// clear takes back what the frame before it drew. A round is a whole turn of the cone, so that every
// round draws every angle: a frame's cost swings with the angle, and a round of part of a turn would count
// only its cheaper ones. Each part keeps its best round, over these and any before.
void TimeParts(int rounds, FrameParts* parts) {
  using Clock = std::chrono::steady_clock;
  const auto since = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count() * 1e6;
  };
  constexpr int FramesPerRound = 360;
  for (int round = 0; round < rounds; ++round) {
    double clear = 0;
    double figures = 0;
    double lines = 0;
    for (int frame = 0; frame < FramesPerRound; ++frame) {
      const auto start = Clock::now();
      Device->Clear(0, nullptr, D3DCLEAR_TARGET, ClearColor, 1.0f, 0);
      const auto cleared = Clock::now();
      UploadFigures();
      const auto uploaded = Clock::now();
      DrawLines();
      const auto drawn = Clock::now();
      AdvanceSpin();
      clear += since(start, cleared);
      figures += since(cleared, uploaded);
      lines += since(uploaded, drawn);
    }
    parts->clearUs = std::min(parts->clearUs, clear / FramesPerRound);
    parts->figuresUs = std::min(parts->figuresUs, figures / FramesPerRound);
    parts->linesUs = std::min(parts->linesUs, lines / FramesPerRound);
  }
}

// A clear that must write every pixel (two colours in turn: the device can know nothing that spares it
// one) and the C library's fills of the same back buffer, the machine's speed of writing memory, each
// keeping its best over this time and any before. False when the back buffer cannot be locked. The lock
// leaves the device unsure of the picture: the next clear fills every pixel.
bool TimeFills(IDirect3DSurface9* backBuffer, int height, D3DCOLOR* color, FrameParts* parts) {
  parts->clearFullUs = std::min(parts->clearFullUs, MicrosecondsPerCall(
                                                        [color] {
                                                          *color ^= 1u;
                                                          Device->Clear(0, nullptr, D3DCLEAR_TARGET, *color, 1.0f, 0);
                                                        },
                                                        0.02, 3));
  D3DLOCKED_RECT locked = {};
  if (backBuffer == nullptr || FAILED(backBuffer->LockRect(&locked, nullptr, 0))) return false;
  const std::size_t bytes = static_cast<std::size_t>(locked.Pitch) * static_cast<std::size_t>(height);
  parts->memsetUs = std::min(parts->memsetUs, MicrosecondsPerCall(
                                                  [&] {
                                                    std::memset(locked.pBits, 0, bytes);
                                                    KeepMemory(locked.pBits);
                                                  },
                                                  0.02, 3));
  // Its wide fill takes another road for large sizes (through the caches, where memset may go round
  // them), and it is the faster one on some machines: the limit is the faster of the two.
  auto* const wide = static_cast<wchar_t*>(locked.pBits);
  parts->wideFillUs = std::min(parts->wideFillUs, MicrosecondsPerCall(
                                                      [&] {
                                                        std::wmemset(wide, 0, bytes / sizeof(wchar_t));
                                                        KeepMemory(wide);
                                                      },
                                                      0.02, 3));
  backBuffer->UnlockRect();
  return true;
}

// With the bench's device closed.
bool AreTheProgramsFrames(int width, int height, const std::vector<FramePixels>& frames, std::string* error) {
  bool same = OpenCapture(width, height, error);
  for (std::size_t index = 0; same && index < frames.size(); ++index) {
    FramePixels drawn;
    same = CaptureFrame(CheckedFrames[index], &drawn, error);
    if (same && drawn.argb != frames[index].argb) {
      *error = "the bench's frame " + std::to_string(CheckedFrames[index]) + " at " + std::to_string(width) + "x" +
               std::to_string(height) + " is not the program's";
      same = false;
    }
  }
  CloseCapture();
  return same;
}

}  // namespace

bool MeasureFrameParts(int width, int height, FrameParts* parts, std::string* error) {
  BenchWindowRequest request{WS_POPUP, 0, 0, width, height, false};
  request.lockableBackBuffer = true;  // the fill goes into the back buffer itself
  if (!OpenBenchDevice(request, error)) return false;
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
  parts->coldFrameUs = ColdFrameMicroseconds();
  IDirect3DSurface9* backBuffer = nullptr;
  if (FAILED(Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) backBuffer = nullptr;
  // The warm figures are taken in turns, each figure once a turn and its best over all of them: on a
  // shared machine the rest of it can slow everything by a third for seconds at a time, and a frame and
  // a fill timed seconds apart would be set against each other from different moments.
  constexpr double Infinite = std::numeric_limits<double>::infinity();
  parts->frameUs = parts->clearUs = parts->figuresUs = parts->linesUs = Infinite;
  parts->clearFullUs = parts->memsetUs = parts->wideFillUs = Infinite;
  D3DCOLOR color = ClearColor;
  constexpr int Turns = 8;
  for (int turn = 0; turn < Turns; ++turn) {
    if (!TimeFills(backBuffer, height, &color, parts)) {
      *error = "cannot lock the back buffer";
      if (backBuffer != nullptr) backBuffer->Release();
      CloseBenchDevice();
      return false;
    }
    // The lock left the device unsure of the picture, and the first clear after it fills every pixel:
    // that frame goes before the timed ones.
    DrawFrame();
    AdvanceSpin();
    parts->frameUs = std::min(parts->frameUs, MicrosecondsPerCall(
                                                  [] {
                                                    DrawFrame();
                                                    AdvanceSpin();
                                                  },
                                                  0.02, 3));
    TimeParts(3, parts);
  }
  backBuffer->Release();
  std::vector<FramePixels> timedFrames;
  if (!ReadTimedFrames(&timedFrames, error)) {
    CloseBenchDevice();
    return false;
  }
  CloseBenchDevice();
  SpinDegrees = 0;
  if (!AreTheProgramsFrames(width, height, timedFrames, error)) return false;
  parts->fillUs = std::min(parts->memsetUs, parts->wideFillUs);
  return true;
}
