// For tests of the X11 presentation: which way a window's frames go, and what the server said of the
// retraces they were shown at. The program never uses it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win_types.h"

namespace x11_present_testing {

// "present-shared-memory", "present-put-image" or "surface" (also for a window that is not one).
std::string PathOf(HWND hwnd);

// Whether the pixmap that the window's last frame went out in holds all of that frame (a server that
// flips pixmaps shows all of it), not only the part that changed; false off the Present path.
bool LastPixmapHoldsFrame(HWND hwnd);

struct Retraces {
  std::uint64_t completed = 0;  // presentations shown
  std::uint64_t leftOut = 0;    // frames not presented: the one before had not completed in time
  std::uint64_t skipped = 0;    // left out by the server for a later one
  std::uint64_t doubled = 0;    // shown at a retrace no later than the one before
  std::uint64_t firstMsc = 0;   // the retrace counter at the first and the last shown
  std::uint64_t lastMsc = 0;
};
Retraces RetracesOf(HWND hwnd);

}  // namespace x11_present_testing
