// The long run: the real RenderFrame over and over on a shown window that presents without waiting,
// watching the live vertex buffers after every frame and the resident memory as it goes, then every
// object count after the figure buffers and the device are released. The bench runs it for a million
// frames; the test suite runs a shorter one through the same code.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "tools/bench/bench_device.h"

struct LongRunPlan {
  std::int64_t frames = 0;
  std::int64_t warmUpFrames = 1000;  // the resident memory after these is the base that growth is judged by
  BenchWindowRequest window{WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, true};  // the program's window
  // Runs after every frame, before the live buffers are counted; tests plant faults through it.
  std::function<void(std::int64_t frame)> afterFrame;
};

struct LongRunReport {
  std::int64_t framesDrawn = 0;
  int mostLiveBuffers = 0;                 // the most vertex buffers alive between two frames
  std::int64_t firstFrameOverThree = -1;   // the first frame after which more than three were alive
  std::int64_t residentStartKib = 0;       // with the window and device made, before the first frame
  std::int64_t residentAfterWarmUpKib = 0;
  std::int64_t residentHighestAfterWarmUpKib = 0;  // of samples taken every thousand frames after warm-up
  std::int64_t residentEndKib = 0;         // after the last frame, before anything is released
  // Objects alive after ReleaseFigureBuffers and ReleaseDirect3D: Direct3D, Device, VertexBuffer, Surface.
  std::array<int, 4> liveAfterRelease = {};
  int windowsLeft = 0;                     // windows alive at the end beyond those alive at the start
  double seconds = 0;
};

// False, with a reason, when the window or the device cannot be made.
bool RunLongRun(const LongRunPlan& plan, LongRunReport* report, std::string* error);
