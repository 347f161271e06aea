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

// The program's own loop as it runs for a user: Present waits for the display's retrace. Maximised or
// at the program's size, on whatever display there is.
struct PacedFigures {
  int clientWidth = 0;
  int clientHeight = 0;
  std::int64_t frames = 0;
  double seconds = 0;
  double programMsPerFrame = 0;  // this process's processor time per presented frame
  double serverMsPerFrame = 0;   // that of the display's processes, the ids in BREVANDIL_BENCH_SERVER_PIDS
  int servers = 0;               // how many of them could be read
};

// Runs the paced loop for about `seconds` after a warm-up. False, with a reason, when the window or the
// device cannot be made, the window would not be maximised or it went away during the run.
bool RunPacedLoop(double seconds, bool maximised, PacedFigures* figures, std::string* error);
