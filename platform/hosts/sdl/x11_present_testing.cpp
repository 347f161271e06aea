#include "platform/hosts/sdl/x11_present_testing.h"

#include "platform/hosts/sdl/window_records.h"
#include "platform/hosts/sdl/x11_present.h"

namespace x11_present_testing {

std::string PathOf(HWND hwnd) {
  user32_layer::WindowRecord* window = user32_layer::LookUpWindow(hwnd);
  return window != nullptr && window->sdlWindow != nullptr ? user32_layer::X11PresentationPath(window) : "surface";
}

bool LastPixmapHoldsFrame(HWND hwnd) {
  user32_layer::WindowRecord* window = user32_layer::LookUpWindow(hwnd);
  return window != nullptr && user32_layer::X11LastPixmapHoldsPicture(window);
}

Retraces RetracesOf(HWND hwnd) {
  user32_layer::WindowRecord* window = user32_layer::LookUpWindow(hwnd);
  if (window == nullptr) return {};
  return user32_layer::X11RetracesOf(window);
}

}  // namespace x11_present_testing
