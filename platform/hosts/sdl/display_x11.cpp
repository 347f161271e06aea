// What our layer does about the X server itself, under SDL's X11 driver: the visual our windows are made
// with, Xlib's errors, and a window that another client destroyed.
//
// SDL shows a window's surface through an image in the window's own visual and knows only some visuals'
// formats: a 30-bit deep-colour or an 8-bit screen would leave it without a surface, and every frame
// would fail. So the first window's visual is looked at on SDL's own connection: it is kept when SDL can
// draw into it (on a plain 24-bit desktop: no conversion on the way), and otherwise the window is made
// again with a TrueColor visual that SDL can draw into. Xlib's own error handling would print protocol text and end
// the process; ours turns an error about a window of ours into that window's end, and a lost connection
// into one line.

#include <cstdlib>
#include <string>

#include "platform/failure_report.h"
#include "platform/hosts/sdl/window_records.h"

#if defined(BREVANDIL_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define BREVANDIL_X11_HOST 1
#endif

namespace sdl_host {

#if defined(BREVANDIL_X11_HOST)

namespace {

// The SDL format of a visual's pixels as SDL itself reads it, or SDL_PIXELFORMAT_UNKNOWN.
Uint32 SurfaceFormatOf(Display* display, const XVisualInfo& visual) {
  if (visual.c_class != TrueColor) return SDL_PIXELFORMAT_UNKNOWN;
  int bitsPerPixel = visual.depth;
  int formats = 0;
  if (XPixmapFormatValues* listed = XListPixmapFormats(display, &formats); listed != nullptr) {
    for (int i = 0; i < formats; ++i) {
      if (listed[i].depth == visual.depth) bitsPerPixel = listed[i].bits_per_pixel;
    }
    XFree(listed);
  }
  // SDL takes a 32-bit visual's spare bits for alpha and reads a 24-bit one by its pixmap format.
  const unsigned long color = visual.red_mask | visual.green_mask | visual.blue_mask;
  const Uint32 alpha = visual.depth == 32 ? static_cast<Uint32>(~color) : 0;
  if (visual.depth != 24 && visual.depth != 32) bitsPerPixel = visual.depth;
  const Uint32 format = SDL_MasksToPixelFormatEnum(bitsPerPixel, static_cast<Uint32>(visual.red_mask),
                                                   static_cast<Uint32>(visual.green_mask),
                                                   static_cast<Uint32>(visual.blue_mask), alpha);
  if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format) || SDL_BYTESPERPIXEL(format) < 2) {
    return SDL_PIXELFORMAT_UNKNOWN;
  }
  return format;
}

// Better visuals first: 8 bits a channel without alpha, then with alpha (the frame's pixels are opaque),
// then fewer bits.
int Rank(Uint32 format) {
  if (SDL_BITSPERPIXEL(format) == 24) return 3;
  if (SDL_BITSPERPIXEL(format) == 32) return 2;
  return 1;
}

const char* ClassName(int visualClass) {
  switch (visualClass) {
    case StaticGray: return "StaticGray";
    case GrayScale: return "GrayScale";
    case StaticColor: return "StaticColor";
    case PseudoColor: return "PseudoColor";
    case TrueColor: return "TrueColor";
    case DirectColor: return "DirectColor";
    default: return "unknown";
  }
}

// SDL's own connection, known once a window has been made on it.
Display* SdlDisplay = nullptr;

// Whether the first window on this start of the display has had its visual looked at.
bool VisualChosen = false;

// Marks the window of ours with that X id, if any, as one the X server no longer has.
void NoteGone(unsigned long id) {
  for (HWND hwnd : AllWindows()) {
    WindowRecord* window = LookUpWindow(hwnd);
    if (window != nullptr && window->displayWindowId == id) window->goneFromDisplay = true;
  }
}

// Xlib calls this for every error the server reports; returning goes on as if the request had done
// nothing. The errors that matter here are about windows of ours that are gone (BadWindow, BadDrawable
// from the image that shows a frame); the window's end is then taken from the queue, as a close is.
int OnXError(Display*, XErrorEvent* error) {
  NoteGone(error->resourceid);
  return 0;
}

// The connection is gone (the server ended, or a client killed ours): nothing more can be shown. Xlib
// ends the process once this returns, so the line is written and the process ends here.
int OnConnectionLost(Display* display) {
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  failure_report::Tell(std::string("lost the connection to the display") + (name != nullptr ? std::string(" ") + name : ""));
  std::_Exit(1);
}

}  // namespace

void PrepareX11Display() {
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnConnectionLost);
  // The window's end is read from the X server's own notice (DestroyNotify), which SDL passes on as a
  // window-system event only when asked to.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_ResetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
  VisualChosen = false;
}

VisualCheck CheckWindowVisual(SDL_Window* sdlWindow, std::string* cause) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (VisualChosen || SDL_GetWindowWMInfo(sdlWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return VisualCheck::Kept;
  }
  VisualChosen = true;
  // The visuals come with the connection's setup: reading them asks the server nothing.
  Display* display = info.info.x11.display;
  const int screen = DefaultScreen(display);
  const VisualID defaultId = XVisualIDFromVisual(DefaultVisual(display, screen));
  XVisualInfo wanted = {};
  wanted.screen = screen;
  int count = 0;
  XVisualInfo* visuals = XGetVisualInfo(display, VisualScreenMask, &wanted, &count);
  const XVisualInfo* defaultVisual = nullptr;
  const XVisualInfo* best = nullptr;
  int bestRank = 0;
  bool defaultUsable = false;
  for (int i = 0; i < count; ++i) {
    const XVisualInfo& visual = visuals[i];
    if (visual.visualid == defaultId) defaultVisual = &visual;
    const Uint32 format = SurfaceFormatOf(display, visual);
    if (format == SDL_PIXELFORMAT_UNKNOWN) continue;
    if (visual.visualid == defaultId) defaultUsable = true;
    if (best == nullptr || Rank(format) > bestRank || (Rank(format) == bestRank && visual.visualid < best->visualid)) {
      best = &visual;
      bestRank = Rank(format);
    }
  }
  VisualCheck check = VisualCheck::Kept;
  if (defaultUsable) {
    // SDL's own choice stands (a DirectColor visual of the same depth, where the screen has one).
  } else if (best != nullptr) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(best->visualid).c_str());
    check = VisualCheck::Remade;
  } else {
    *cause = "the screen of display " + std::string(DisplayString(display)) +
             " offers no visual that can show the picture";
    if (defaultVisual != nullptr) {
      *cause += std::string(" (its own is ") + std::to_string(defaultVisual->depth) + "-bit " +
                ClassName(defaultVisual->c_class) + ")";
    }
    check = VisualCheck::Unusable;
  }
  if (visuals != nullptr) XFree(visuals);
  return check;
}

void FollowDisplayWindow(WindowRecord* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window->sdlWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  window->displayWindowId = info.info.x11.window;
  SdlDisplay = info.info.x11.display;
}

void BeforeReleasingGoneWindow(const WindowRecord* window) {
  if (SdlDisplay == nullptr || window->displayWindowId == 0) return;
  // SDL hides a window before destroying it and, on X11, waits for the server's notice that it is unmapped;
  // a window that is gone may never get one. The notice is put in the queue for it; if SDL does not wait,
  // the notice later names a window SDL no longer knows, and is dropped.
  XEvent unmapped = {};
  unmapped.xunmap.type = UnmapNotify;
  unmapped.xunmap.send_event = True;
  unmapped.xunmap.display = SdlDisplay;
  unmapped.xunmap.event = window->displayWindowId;
  unmapped.xunmap.window = window->displayWindowId;
  XPutBackEvent(SdlDisplay, &unmapped);
}

void SettleDisplayErrors() {
  if (SdlDisplay != nullptr) XSync(SdlDisplay, False);
}

void ForgetDisplayConnection() { SdlDisplay = nullptr; }

void OnDisplaySystemEvent(const SDL_SysWMmsg* message) {
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message->msg.x11.event;
  if (event.type == DestroyNotify) NoteGone(event.xdestroywindow.window);
}

#else

void PrepareX11Display() {}
VisualCheck CheckWindowVisual(SDL_Window*, std::string*) { return VisualCheck::Kept; }
void FollowDisplayWindow(WindowRecord*) {}
void BeforeReleasingGoneWindow(const WindowRecord*) {}
void SettleDisplayErrors() {}
void ForgetDisplayConnection() {}
void OnDisplaySystemEvent(const SDL_SysWMmsg*) {}

#endif

}  // namespace sdl_host
