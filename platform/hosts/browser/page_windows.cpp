// The page host's half of top-level windows. The page holds one window at a time, and its client area is
// the page's canvas: the canvas fills the browser's viewport, so the client area is what the browser gives
// the page, as a window manager that fits windows to the screen gives a window its size. No frame is drawn
// around it: the outer rectangle is the client rectangle, at (0, 0). A window that asks for 800 × 600 in a
// viewport of 800 × 600 gets exactly that. The calls themselves are the layer's (platform/user32).

#include <memory>

#include "platform/hosts/browser/page_state.h"
#include "platform/layer_faults.h"
#include "platform/user32/window_host.h"
#include "platform/user32/window_table.h"

namespace page_host {

WindowRecord* LookUpWindow(HWND hwnd) { return static_cast<WindowRecord*>(window_host::LookUp(hwnd)); }

}  // namespace page_host

namespace window_host {

using namespace page_host;

std::unique_ptr<CommonRecord> OpenWindow(const WindowRequest& request) {
  // One page, one canvas: a second window has nowhere to be.
  if (LiveWindowCount() > 0) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return nullptr;
  }
  if (layer_faults::Strikes(layer_faults::Fault::CreateWindowExW) != nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto window = std::make_unique<WindowRecord>();
  window->handle = request.handle;
  window->windowClass = request.windowClass;
  if (!AttachCanvas(window.get())) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  ShowCanvas(false);
  return window;
}

RECT OuterRect(const CommonRecord* window) { return RECT{0, 0, window->clientWidth, window->clientHeight}; }

void ShowOnDisplay(CommonRecord*, bool) { ShowCanvas(true); }

void HideFromDisplay(CommonRecord*) { ShowCanvas(false); }

void PlaceOnDisplay(CommonRecord* record, Placement, const RECT&) {
  auto* window = static_cast<WindowRecord*>(record);
  window->minimizedByProgram = window->placement == Placement::Minimized;
  SettlePlacement(window);
}

// The browser, not the page, sizes and places the viewport: a window keeps the size and place the page
// gives it.
void MoveOnDisplay(CommonRecord*, const RECT&, bool, bool) {}

// The viewport is the screen: a maximised window takes what it already has.
Screen ScreenOf(const CommonRecord* window) {
  return Screen{RECT{0, 0, window->clientWidth, window->clientHeight}, POINT{window->clientWidth, window->clientHeight}};
}

void ReleaseWindow(HWND hwnd) {
  if (LookUp(hwnd) == nullptr) return;
  DetachCanvas();
  Remove(hwnd);
}

}  // namespace window_host
