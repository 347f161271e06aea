// The frame that an X window manager will draw around a window, asked for before the window is mapped,
// and waits on the X connection that end as soon as the server has something to say.
//
// The outer rectangle a program asks for includes the frame, so the client area is the request less the
// frame. Learned only after the map, the frame costs a resize that the window manager has to carry out
// before the first frame can be shown at its size. EWMH lets a client ask first: it sends
// _NET_REQUEST_FRAME_EXTENTS for its unmapped window, and a window manager that lists that atom in
// _NET_SUPPORTED sets _NET_FRAME_EXTENTS on the window to the frame it would draw. The window is then
// made the right size while it is still unmapped, which the server carries out at once.

#include <algorithm>

#include "platform/hosts/sdl/window_records.h"

#if defined(BREVANDIL_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#define BREVANDIL_X11_FRAME 1
#endif

namespace sdl_host {

#if defined(BREVANDIL_X11_FRAME)

namespace {

bool X11WindowOf(SDL_Window* window, Display** display, Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}

// Whether the window manager says it answers the request: _NET_SUPPORTED on the root window lists it.
bool AnswersFrameRequest(Display* display, Atom request) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 1024, False, XA_ATOM, &type, &format, &count,
                         &after, &data) != Success) {
    return false;
  }
  bool listed = false;
  if (data != nullptr && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    listed = std::find(atoms, atoms + count, request) != atoms + count;
  }
  if (data != nullptr) XFree(data);
  return listed;
}

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom), once the window manager has set it.
bool ReadFrameProperty(Display* display, Window xwindow, Atom extents, FrameExtents* frame) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, xwindow, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
      Success) {
    return false;
  }
  const bool set = data != nullptr && type == XA_CARDINAL && format == 32 && count == 4;
  if (set) {
    // Xlib hands 32-bit items back as longs.
    const auto* values = reinterpret_cast<const long*>(data);
    frame->left = static_cast<int>(values[0]);
    frame->right = static_cast<int>(values[1]);
    frame->top = static_cast<int>(values[2]);
    frame->bottom = static_cast<int>(values[3]);
  }
  if (data != nullptr) XFree(data);
  return set;
}

// Waits until the server sends something (an event or a reply) or the time is up. What Xlib has already
// read is not waited for: a caller that may have left news in Xlib's queue waits in short slices.
void AwaitServer(Display* display, Uint32 milliseconds) {
  pollfd connection = {ConnectionNumber(display), POLLIN, 0};
  poll(&connection, 1, static_cast<int>(milliseconds));
}

}  // namespace

bool AskFrameExtents(SDL_Window* window, Uint32 milliseconds, FrameExtents* frame) {
  Display* display = nullptr;
  Window xwindow = None;
  if (!X11WindowOf(window, &display, &xwindow)) return false;
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  if (!AnswersFrameRequest(display, request)) return false;
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XEvent message = {};
  message.xclient.type = ClientMessage;
  message.xclient.window = xwindow;
  message.xclient.message_type = request;
  message.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(display);
  const Uint32 deadline = SDL_GetTicks() + milliseconds;
  for (;;) {
    // The notice of the property may come in one read with the reply that found it unset: a queue that
    // grew during the round trip holds news, and the property is read again at once.
    const int queued = XQLength(display);
    if (ReadFrameProperty(display, xwindow, extents, frame)) return true;
    const Uint32 now = SDL_GetTicks();
    if (SDL_TICKS_PASSED(now, deadline)) return false;
    if (XQLength(display) == queued) AwaitServer(display, deadline - now);
  }
}

void AwaitDisplayInput(SDL_Window* window, Uint32 milliseconds) {
  Display* display = nullptr;
  Window xwindow = None;
  if (X11WindowOf(window, &display, &xwindow)) {
    AwaitServer(display, milliseconds);
  } else {
    SDL_Delay(milliseconds);
  }
}

#else

bool AskFrameExtents(SDL_Window*, Uint32, FrameExtents*) { return false; }
void AwaitDisplayInput(SDL_Window*, Uint32 milliseconds) { SDL_Delay(milliseconds); }

#endif

}  // namespace sdl_host
