// The registered class name as the display system's own window class: X11 keeps it in WM_CLASS, which
// window managers and tools (xprop, xdotool search --class) read. SDL names every window after the
// program, so the property is rewritten for each window before it is first mapped.

#include "platform/hosts/sdl/window_records.h"

#if defined(BREVANDIL_HAVE_X11)
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#endif

namespace sdl_host {

void SetDisplayWindowClass(SDL_Window* window, const std::wstring& className) {
#if defined(BREVANDIL_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  // WM_CLASS is a Latin-1 STRING property: characters outside it become '?'.
  std::string latin1;
  for (wchar_t c : className) latin1.push_back(c > 0 && c < 0x100 ? static_cast<char>(c) : '?');
  XClassHint hint;
  hint.res_name = latin1.data();
  hint.res_class = latin1.data();
  XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
  XFlush(info.info.x11.display);
#else
  (void)window;
  (void)className;
#endif
}

}  // namespace sdl_host
