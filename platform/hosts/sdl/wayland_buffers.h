// How frames reach a window under SDL's Wayland driver: through shared-memory buffers of the host's own,
// attached to a sub-surface of the host's own over SDL's wl_surface and paced by the compositor's frame
// callbacks. SDL 2.26 has no window
// framebuffer on Wayland, and its window surface would reach the compositor through a GL texture (drawn
// by llvmpipe where there is no GPU). SDL keeps the toplevel, its decorations and the events.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window_bridge.h"

namespace sdl_host {

struct WindowRecord;

// A window's buffers, its picture and its outstanding frame callback (opaque outside wayland_buffers.cpp).
struct WaylandBuffers;
struct WaylandBuffersEnd {
  void operator()(WaylandBuffers* buffers) const;
};
using WaylandBuffersOf = std::unique_ptr<WaylandBuffers, WaylandBuffersEnd>;

// Whether the window's frames go through our buffers. The first ask sets them up; where that cannot be
// (not a Wayland window, no shared memory in XRGB8888, no sub-surfaces, no answer) or once they have
// failed, the window keeps SDL's own window surface for good, without a word.
bool UsesWaylandBuffers(WindowRecord* window);

// Shows the frame, or before the first frame and after a size change the class background. `paced`:
// first waits for the compositor's frame callback of the frame before, at most a tenth of a second (a
// surface that is not seen gets none), after which the frame goes out with a callback of its own. Failed when the buffers failed: the window has gone over to SDL's surface, to be shown there.
// Refused when the frame's list of changes is not within it, or the window has no size.
enum class WaylandShow { Shown, Refused, Failed };
WaylandShow ShowOnWaylandBuffers(WindowRecord* window, const window_bridge::Frame* frame, bool paced);

// The pixels of the buffer that the compositor was given last, at the window's current size in buffer
// pixels (the class background is given first where no frame was yet at that size); false when none was.
bool ReadWaylandBuffer(WindowRecord* window, std::vector<std::uint32_t>* pixels, int* width, int* height);

// SDL's surface is committed with the next frame: the window's state changed (focus, maximised, restored),
// and the decoration that libdecor redraws for it is shown only with a commit of SDL's surface.
void CommitWaylandWindow(WindowRecord* window);

// Lets go of the window's buffers (before SDL destroys its surface).
void EndWaylandBuffers(WindowRecord* window);

}  // namespace sdl_host
