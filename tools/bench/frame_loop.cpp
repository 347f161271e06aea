#include "tools/bench/frame_loop.h"

#include <chrono>

#include "render/frame_renderer.h"
#include "tools/bench/bench_device.h"

namespace {

// Frames before the clock starts: the first ones make textures and fill caches.
constexpr std::int64_t WarmUpFrames = 60;
// How often the clock is read, in frames: reading it is not free on every platform.
constexpr std::int64_t FramesPerClockRead = 8;

}  // namespace

bool RunFrameLoop(double seconds, LoopFigures* figures, std::string* error) {
  using Clock = std::chrono::steady_clock;
  *figures = LoopFigures{};
  if (!OpenBenchDevice(BenchWindowRequest{WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, true}, error)) return false;
  BenchBackBufferSize(&figures->width, &figures->height);

  bool quit = false;
  for (std::int64_t frame = 0; frame < WarmUpFrames && !quit; ++frame) {
    quit = DrainBenchMessages();
    if (!quit) RenderFrame();
  }
  const auto start = Clock::now();
  std::int64_t frames = 0;
  double elapsed = 0;
  while (!quit) {
    quit = DrainBenchMessages();
    if (quit) break;
    RenderFrame();
    ++frames;
    if (frames % FramesPerClockRead == 0) {
      elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      if (elapsed >= seconds) break;
    }
  }
  figures->frames = frames;
  figures->seconds = elapsed;
  CloseBenchDevice();
  if (quit) {
    *error = "the window was closed during the run";
    return false;
  }
  return true;
}
