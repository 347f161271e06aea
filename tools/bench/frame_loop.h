// The program's main loop on a window like the program's, with Present not waiting for the retrace:
// drain the queue with PeekMessageW, draw and present a frame with RenderFrame, again and again.
#pragma once

#include <cstdint>
#include <string>

struct LoopFigures {
  int width = 0;  // the back buffer
  int height = 0;
  std::int64_t frames = 0;
  double seconds = 0;
  double FramesPerSecond() const { return seconds > 0 ? static_cast<double>(frames) / seconds : 0; }
};

// Runs the loop for about `seconds` after a short warm-up; false, with a reason, when the window or the
// device cannot be made or the window went away during the run.
bool RunFrameLoop(double seconds, LoopFigures* figures, std::string* error);
