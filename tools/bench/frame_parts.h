// One frame on the software device without presenting it, its parts, and what the machine itself needs
// to fill the same back buffer.
#pragma once

#include <string>

struct FrameParts {
  int width = 0;
  int height = 0;
  double frameUs = 0;      // DrawFrame: the clear, the three figures built and uploaded, the lines drawn
  double coldFrameUs = 0;  // DrawFrame after other work has had the caches, as at the display's pace
  // The parts, each timed in place inside frames drawn one after another, as DrawFrame draws them:
  double clearUs = 0;      // the clear of the back buffer after the frame before
  double figuresUs = 0;    // the three figures built and uploaded into their buffers
  double linesUs = 0;      // the 83 lines drawn from those buffers, inside one scene
  double clearFullUs = 0;  // a clear that must write every pixel: to another colour than the last
  // The C library's fills of the back buffer itself, already mapped and warm: memset, the wide
  // wmemset, and the faster of the two, the limit.
  double memsetUs = 0;
  double wideFillUs = 0;
  double fillUs = 0;
};

// Measures a frame at that back-buffer size on a hidden window; false, with a reason, when the window or
// the device cannot be made at that size.
bool MeasureFrameParts(int width, int height, FrameParts* parts, std::string* error);
