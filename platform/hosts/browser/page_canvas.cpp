// The page's side of the window: the canvas that is its client area, the page's title and cursor, and the
// page's events (resize, visibility, leaving). The browser calls back only between tasks, while the program
// waits; so its event handlers just note what happened and wake the program, and the program reads the
// page's state when it next pumps its messages (PumpPageEvents), as a desktop program hears its window
// manager.
//
// The canvas is sized in CSS pixels, not device pixels: one back-buffer pixel is one CSS pixel, so the
// picture is the one the desktop build draws for the same client size, its one-pixel lines stay one CSS
// pixel wide, and a frame costs the same on a HiDPI screen. There the browser enlarges the canvas
// (image-rendering: pixelated keeps it sharp-edged) as it enlarges everything else on the page.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/hosts/browser/page_library.h"
#include "platform/hosts/browser/page_state.h"
#include "platform/hosts/common/shown_frame.h"
#include "platform/kernel32/kernel32.h"
#include "platform/user32/layer_calls.h"
#include "platform/user32/window_host.h"
#include "platform/window_bridge.h"

namespace page_host {

namespace {

// The window whose client area the canvas is.
HWND CanvasWindow = nullptr;
// What the canvas shows, as RGBA rows of the client area's size, and which frame that is.
std::vector<std::uint8_t> Shown;
int ShownWidth = 0;
int ShownHeight = 0;
shown_frame::ShownFrame ShownFrame;
// How often the canvas's context was lost or given back when the canvas last took a frame: either blanks it.
int CanvasLossesSeen = 0;
int EventsRead = -1;
// Whether the page's layout of the canvas has been told to its window yet.
bool LayoutTold = false;

bool Showing(const WindowRecord* window) {
  return window->handle == CanvasWindow && window->visible && PlacementOf(window) != Placement::Minimized;
}

// An X8R8G8B8 pixel (in memory B, G, R, X) as the canvas's RGBA (in memory R, G, B, A), opaque.
constexpr std::uint32_t Rgba(std::uint32_t p) {
  return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

// The frame stretched with point sampling over the canvas's RGBA picture of the client area's size, and
// shown: only what changed when the canvas shows the frame before it.
bool ShowStretched(const window_bridge::Frame& frame, int targetWidth, int targetHeight) {
  const int losses = brevandil_canvas_losses();
  if (losses != CanvasLossesSeen || targetWidth != ShownWidth || targetHeight != ShownHeight) ShownFrame.Forget();
  CanvasLossesSeen = losses;
  Shown.resize(static_cast<std::size_t>(targetWidth) * static_cast<std::size_t>(targetHeight) * 4);
  ShownWidth = targetWidth;
  ShownHeight = targetHeight;
  const TargetView target{reinterpret_cast<std::uint32_t*>(Shown.data()), static_cast<std::size_t>(targetWidth) * 4,
                            targetWidth, targetHeight};
  static std::vector<point_stretch::Area> sent;
  static std::vector<int> areas;
  bool whole = false;
  ShownFrame.Take(frame, target, Rgba, &sent, &whole);
  areas.clear();
  for (const point_stretch::Area& area : sent) areas.insert(areas.end(), {area.x, area.y, area.width, area.height});
  const int count = whole ? 0 : areas.empty() ? -1 : static_cast<int>(areas.size() / 4);
  brevandil_show_frame(Shown.data(), ShownWidth, ShownHeight, areas.data(), count, 1);
  ShownFrame.Shown(true);
  return true;
}

// Before the first frame, and after a resize until the next one, the client area shows the class
// background when it is a system colour (index + 1).
void ShowBackground(const WindowRecord* window, int width, int height) {
  const auto brush = reinterpret_cast<UINT_PTR>(window->windowClass->info.hbrBackground);
  if (brush == 0 || brush > COLOR_MENUBAR + 1 || width <= 0 || height <= 0) return;
  const COLORREF color = GetSysColor(static_cast<int>(brush - 1));
  Shown.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < Shown.size(); i += 4) {
    Shown[i] = GetRValue(color);
    Shown[i + 1] = GetGValue(color);
    Shown[i + 2] = GetBValue(color);
    Shown[i + 3] = 0xFF;
  }
  ShownWidth = width;
  ShownHeight = height;
  ShownFrame.Forget();
  brevandil_show_frame(Shown.data(), width, height, nullptr, 0, 0);
}

}  // namespace

bool AttachCanvas(WindowRecord* window) {
  if (CanvasWindow != nullptr) return false;
  if (brevandil_attach_canvas(CssCursorOf(window->windowClass->info.hCursor)) == 0) {
    std::fputs("brevandil: cannot open a window: the page has no canvas to draw on\n", stderr);
    return false;
  }
  CanvasWindow = window->handle;
  EventsRead = brevandil_page_events();
  LayoutTold = false;
  CanvasSize(&window->clientWidth, &window->clientHeight);
  return true;
}

void DetachCanvas() {
  CanvasWindow = nullptr;
  brevandil_detach_canvas();
  Shown.clear();
  Shown.shrink_to_fit();
  ShownWidth = ShownHeight = 0;
  ShownFrame.Forget();
}

void ShowCanvas(bool shown) {
  brevandil_show_canvas(shown ? 1 : 0);
  WindowRecord* window = LookUpWindow(CanvasWindow);
  if (shown && window != nullptr && ShownWidth == 0) ShowBackground(window, window->clientWidth, window->clientHeight);
}

void SetPageTitle(const std::wstring& title) { brevandil_set_title(ToUtf8(title).c_str()); }

void CanvasSize(int* width, int* height) {
  *width = std::max(0, brevandil_canvas_width());
  *height = std::max(0, brevandil_canvas_height());
}

bool PageLeaving() { return brevandil_page_leaving() != 0; }

void PumpPageEvents() {
  WindowRecord* window = LookUpWindow(CanvasWindow);
  if (window == nullptr || window->destroying) return;
  const int events = brevandil_page_events();
  if (events == EventsRead && LayoutTold) return;
  EventsRead = events;
  const HWND hwnd = window->handle;
  // The page laid the canvas out before the window existed. Its layout reaches the window with the
  // program's first look at its queue, even at the size the window was made with, as a window manager
  // reports a newly shown window's frame: so a device made after the window still hears its size.
  const bool first = !LayoutTold;
  LayoutTold = true;
  if (PageLeaving()) {
    // Once: the page goes, and with it the window.
    if (!window->destroying) PostMessageW(hwnd, WM_CLOSE, 0, 0);
    return;
  }
  window->minimizedByPage = brevandil_page_hidden() != 0;
  SettlePlacement(window);
  CanvasSize(&window->clientWidth, &window->clientHeight);
  TellPlacement(hwnd, first);
}

void NoteQueueEmpty() { brevandil_note_queue_empty(); }

void AwaitPageEvent() {
  if (!PageLeaving()) brevandil_await_page_event();
}

}  // namespace page_host

using namespace page_host;

namespace window_host {

// The canvas takes any frame as RGBA.
bool CanShowFrames(HWND, std::string*) { return true; }

bool ShowFrame(HWND hwnd, const window_bridge::Frame& frame, bool waitForRetrace) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr) return false;
  if (Showing(window) && window->clientWidth > 0 && window->clientHeight > 0) {
    brevandil_note_presenting();
    if (!ShowStretched(frame, window->clientWidth, window->clientHeight)) return false;
  }
  brevandil_note_presented();
  // The browser's turn: until its next animation frame (one frame a display refresh), or, for an
  // immediate presentation, only until it has run what waits.
  if (PageLeaving()) return true;
  if (waitForRetrace) {
    brevandil_await_frame();
  } else {
    Sleep(0);
  }
  return true;
}

}  // namespace window_host
