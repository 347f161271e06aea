/*
 * Finds the X11 display and window behind an SDL window id, copies the client area out of the
 * server in one XGetImage call and unpacks it pixel by pixel; the outputs are written only once
 * that image is in hand, so after false a caller can still fill them from another source.
 */
#include "tests/longrun/x_window_pixels.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool ReadXWindowPixels(std::uint32_t sdlWindowId, std::vector<std::uint32_t>* rgb, int* width, int* height) {
  SDL_Window* window = SDL_GetWindowFromID(sdlWindowId);
  SDL_SysWMinfo info;
  // SDL reads this version to learn which layout of the structure the caller was built with, so it
  // must be set before SDL_GetWindowWMInfo.
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return false;
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  rgb->resize(static_cast<std::size_t>(attributes.width) * static_cast<std::size_t>(attributes.height));
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      (*rgb)[static_cast<std::size_t>(y) * static_cast<std::size_t>(attributes.width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0x00FFFFFFu;
    }
  }
  XDestroyImage(image);
  *width = attributes.width;
  *height = attributes.height;
  return true;
}
