// One frame on the software device without presenting it, its parts, and what the machine itself needs
// to fill a back buffer of the same size.
#pragma once

#include <string>

struct FrameParts {
  int width = 0;
  int height = 0;
  double frameUs = 0;      // DrawFrame: the clear, the three figures built and uploaded, the lines drawn
  // The parts, each timed in place inside frames drawn one after another, as DrawFrame draws them:
  double clearUs = 0;      // the clear of the back buffer after the frame before
  double figuresUs = 0;    // the three figures built and uploaded into their buffers
  double linesUs = 0;      // the 83 lines drawn from those buffers, inside one scene
  double clearFullUs = 0;  // a clear that must write every pixel: to another colour than the last
  double fillUs = 0;       // memset of width x height 32-bit pixels, into memory already mapped and warm
};

// Measures a frame at that back-buffer size on a hidden window; false, with a reason, when the window or
// the device cannot be made at that size.
bool MeasureFrameParts(int width, int height, FrameParts* parts, std::string* error);
