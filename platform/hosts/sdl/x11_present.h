// Frames shown on X11 through the Present extension, on SDL's own connection and window: the frame goes
// into a pixmap the server is done with, and PresentPixmap shows its changed rectangles at the retrace
// after the last one completed. The loop then waits for that completion instead of a timer, so that
// frames follow the display's own clock. Where the server lacks what this needs (Present, XFixes, a
// visual we can write) or refuses a request, the window falls back, once and silently, to its SDL surface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/hosts/sdl/x11_present_testing.h"
#include "platform/window_bridge.h"

namespace sdl_host {

struct WindowRecord;
class X11Presenter;

struct X11PresenterRelease {
  void operator()(X11Presenter* presenter) const;
};
using X11PresenterHandle = std::unique_ptr<X11Presenter, X11PresenterRelease>;

enum class X11Shown {
  Shown,       // on its way to the screen (or, with no pixmap free for long, left out: the next one catches up)
  Refused,     // the frame is not one (its changes lie outside it)
  NotThisWay,  // the window shows frames through its SDL surface: this one too
};

// Shows the frame in the showing window, waiting for the retrace when asked.
X11Shown PresentOnX11(WindowRecord* window, const window_bridge::Frame& frame, bool waitForRetrace);
// Shows the last frame again, whole (the screen may have lost it), when the picture holds it at the
// window's size; false when the window's frames go through its SDL surface. At another size the next
// frame, which comes at once, shows the window: the surface, which would be made at that size and kept,
// is left alone.
bool RepresentOnX11(WindowRecord* window);
// Reads back what the window shows once its presentations are done: Shown when read, Refused when it
// cannot be read, NotThisWay when the window's surface shows it.
X11Shown ReadBackOnX11(WindowRecord* window, std::vector<std::uint32_t>* pixels, int* width, int* height);
// Lets go of the pixmaps and the events before the window goes.
void ReleaseX11Presenter(WindowRecord* window);

// For tests: how the window's frames go, and what the server said of their retraces.
const char* X11PresentationPath(WindowRecord* window);
bool X11LastPixmapHoldsPicture(WindowRecord* window);
using X11Retraces = x11_present_testing::Retraces;
X11Retraces X11RetracesOf(WindowRecord* window);

}  // namespace sdl_host
