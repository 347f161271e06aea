#include "tools/bench/frame_loop.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "render/frame_renderer.h"
#include "tools/bench/bench_device.h"

namespace {

// Frames before the clock starts: the first ones make surfaces and fill caches.
constexpr std::int64_t WarmUpFrames = 60;
// How often the clock is read, in frames: reading it is not free on every platform.
constexpr std::int64_t FramesPerClockRead = 8;
constexpr std::size_t Rounds = 5;

using Clock = std::chrono::steady_clock;

// One round of the loop, about `seconds` long; false when the quit message came.
bool RunRound(double seconds, std::int64_t* frames, double* elapsed) {
  const auto start = Clock::now();
  *frames = 0;
  *elapsed = 0;
  for (;;) {
    if (DrainBenchMessages()) return false;
    RenderFrame();
    ++*frames;
    if (*frames % FramesPerClockRead == 0) {
      *elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      if (*elapsed >= seconds) return true;
    }
  }
}

}  // namespace

bool RunFrameLoop(double seconds, LoopFigures* figures, std::string* error) {
  *figures = LoopFigures{};
  if (!OpenBenchDevice(BenchWindowRequest{WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, true}, error)) return false;
  BenchBackBufferSize(&figures->width, &figures->height);

  bool running = true;
  for (std::int64_t frame = 0; frame < WarmUpFrames && running; ++frame) {
    running = !DrainBenchMessages();
    if (running) RenderFrame();
  }
  std::array<double, Rounds> rates = {};
  for (std::size_t round = 0; round < Rounds && running; ++round) {
    std::int64_t frames = 0;
    double elapsed = 0;
    running = RunRound(seconds / Rounds, &frames, &elapsed);
    figures->frames += frames;
    figures->seconds += elapsed;
    rates[round] = elapsed > 0 ? static_cast<double>(frames) / elapsed : 0;
  }
  CloseBenchDevice();
  if (!running) {
    *error = "the window was closed during the run";
    return false;
  }
  std::sort(rates.begin(), rates.end());
  figures->medianFramesPerSecond = rates[Rounds / 2];
  return true;
}
