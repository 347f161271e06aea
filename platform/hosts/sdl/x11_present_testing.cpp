/*
 * Looks up a window's record by its handle at each question and passes it to the X11 presenter,
 * answering with a plain default when there is no record.
 */
#include "platform/hosts/sdl/x11_present_testing.h"

#include "platform/hosts/sdl/window_records.h"
#include "platform/hosts/sdl/x11_present.h"

namespace x11_present_testing {

// A record whose sdlWindow is still null also gives "surface", without asking the presenter.
std::string PathOf(HWND hwnd) {
  sdl_host::WindowRecord* window = sdl_host::LookUpWindow(hwnd);
  return window != nullptr && window->sdlWindow != nullptr ? sdl_host::X11PresentationPath(window) : "surface";
}

bool LastPixmapHoldsFrame(HWND hwnd) {
  sdl_host::WindowRecord* window = sdl_host::LookUpWindow(hwnd);
  return window != nullptr && sdl_host::X11LastPixmapHoldsPicture(window);
}

// An unknown handle gives all zeros, not an error.
Retraces RetracesOf(HWND hwnd) {
  sdl_host::WindowRecord* window = sdl_host::LookUpWindow(hwnd);
  if (window == nullptr) return {};
  return sdl_host::X11RetracesOf(window);
}

}  // namespace x11_present_testing
