// The program's main loop on a window like the program's, with Present not waiting for the retrace:
// drain the queue with PeekMessageW, draw and present a frame with RenderFrame, again and again.
#pragma once

#include <cstdint>
#include <string>

struct LoopFigures {
  int width = 0;  // the back buffer
  int height = 0;
  std::int64_t frames = 0;  // over the whole run
  double seconds = 0;
  double medianFramesPerSecond = 0;  // of the rounds the run is cut into
};

// Runs the loop for about `seconds` after a short warm-up, in five rounds whose median frame rate is the
// figure, so that a moment when the rest of the machine took the processor does not decide it. False,
// with a reason, when the window or the device cannot be made or the window went away during the run.
bool RunFrameLoop(double seconds, LoopFigures* figures, std::string* error);
