// How the Direct3D 9 device reaches our windows: their client size, and the presentation of its back
// buffer. A frame goes straight into the window's SDL surface, stretched with point sampling when the
// sizes differ: that is the one copy on our side. The display then shows the surface as it is (X11: a
// shared-memory image), with no renderer and no texture in between.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/user32/point_stretch.h"
#include "platform/hosts/sdl/retrace_pace.h"
#include "platform/hosts/sdl/window_records.h"
#include "platform/user32/user32_testing.h"
#include "platform/window_bridge.h"

namespace user32_layer {

namespace {

// A back buffer wider or taller than this is a mistake, not a picture.
constexpr int LargestSide = 16384;

bool Showing(const WindowRecord* window) {
  return window->visible && window->placement != Placement::Minimized && window->sdlWindow != nullptr;
}

// Whether the surface still holds the last frame: a resize gives the window a new surface.
bool HoldsFrame(const WindowRecord* window, const SDL_Surface* surface) {
  return window->framePresented && surface->pixels == window->frameSurfacePixels &&
         surface->w == window->frameSurfaceWidth && surface->h == window->frameSurfaceHeight;
}

// Makes the window's surface hold what the client area shows: the last frame, or before the first frame
// (and after a resize) the class background when it is a system colour (index + 1). Null when there is
// nothing to show.
SDL_Surface* DrawClientArea(WindowRecord* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window->sdlWindow);
  if (surface == nullptr) return nullptr;
  if (HoldsFrame(window, surface)) return surface;
  window->framePresented = false;
  const auto brush = reinterpret_cast<UINT_PTR>(window->windowClass->info.hbrBackground);
  if (brush == 0 || brush > COLOR_MENUBAR + 1) return nullptr;
  const COLORREF color = GetSysColor(static_cast<int>(brush - 1));
  if (SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, GetRValue(color), GetGValue(color), GetBValue(color))) != 0) {
    return nullptr;
  }
  return surface;
}

// Copies what lies under the target rectangle of a 32-bit X8R8G8B8 surface from the frame, point-sampled
// when the sizes differ.
void StretchInto(SDL_Surface* target, const SDL_Rect& area, const std::uint32_t* pixels, int width, int height,
                 std::size_t pitch) {
  point_stretch::StretchInto(static_cast<std::uint32_t*>(target->pixels),
                             static_cast<std::size_t>(target->pitch) / sizeof(std::uint32_t), target->w, target->h,
                             point_stretch::Area{area.x, area.y, area.w, area.h}, pixels, width, height, pitch,
                             point_stretch::AsTheyAre{});
}

// A surface of the frame's own format, whose pixels we write ourselves.
bool WrittenDirectly(const SDL_Surface* surface) {
  return surface->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(surface);
}

// Copies the frame into the window's surface, stretched with point sampling over the whole of it.
bool CopyFrame(SDL_Surface* target, const std::uint32_t* pixels, int width, int height, std::size_t pitch) {
  if (WrittenDirectly(target)) {
    StretchInto(target, SDL_Rect{0, 0, target->w, target->h}, pixels, width, height, pitch);
    return true;
  }
  // Any other surface: SDL converts the pixels as it copies them (its scaled copy samples the nearest pixel).
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                           static_cast<int>(pitch), SDL_PIXELFORMAT_RGB888);
  if (source == nullptr) return false;
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  const bool sameSize = width == target->w && height == target->h;
  const int copied = sameSize ? SDL_BlitSurface(source, nullptr, target, nullptr)
                              : SDL_BlitScaled(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  return copied == 0;
}

// Whether the window's surface shows the frame that `changes` is based on, so that only the changed
// parts need to go in: the same source, its frame before, the same sizes, and a surface we write ourselves.
bool ShowsBase(const WindowRecord* window, const SDL_Surface* surface, const window_bridge::FrameChanges& changes,
               int width, int height) {
  return changes.basedOn != 0 && HoldsFrame(window, surface) && window->frameSource == changes.source &&
         window->frameSerial == changes.basedOn && window->frameWidth == width && window->frameHeight == height &&
         WrittenDirectly(surface);
}

// Stretches the changed rectangles of the frame into the surface and hands the display the parts of them
// that the surface now shows differently.
bool PresentChanges(WindowRecord* window, SDL_Surface* surface, const std::uint32_t* pixels, int width, int height,
                    std::size_t pitch, const window_bridge::FrameChanges& changes) {
  static std::vector<SDL_Rect> areas;
  areas.clear();
  for (std::size_t index = 0; index < changes.count; ++index) {
    const RECT& changed = changes.rects[index];
    if (changed.left < 0 || changed.top < 0 || changed.left >= changed.right || changed.top >= changed.bottom ||
        changed.right > width || changed.bottom > height) {
      return false;
    }
    const point_stretch::Area area = point_stretch::TargetOf(changed, width, height, surface->w, surface->h);
    if (area.width <= 0 || area.height <= 0) continue;
    const RECT written = point_stretch::StretchChanged(
        static_cast<std::uint32_t*>(surface->pixels), static_cast<std::size_t>(surface->pitch) / sizeof(std::uint32_t),
        surface->w, surface->h, changed, area, pixels, width, height, pitch, &window->frameShown,
        point_stretch::AsTheyAre{});
    const point_stretch::Area sent = point_stretch::TargetOf(written, width, height, surface->w, surface->h);
    if (sent.width > 0 && sent.height > 0) areas.push_back(SDL_Rect{sent.x, sent.y, sent.width, sent.height});
  }
  if (areas.empty()) return true;
  return SDL_UpdateWindowSurfaceRects(window->sdlWindow, areas.data(), static_cast<int>(areas.size())) == 0;
}

// Keeps the pace of the display's retrace, as far as a timer can: the window surface has no retrace of
// its own to wait for.
void WaitForRetraceTime(const WindowRecord* window) {
  static Uint64 nextRetrace = 0;
  SDL_DisplayMode mode = {};
  const int index = SDL_GetWindowDisplayIndex(window->sdlWindow);
  const int rate = index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
  const retrace_pace::Wait wait = retrace_pace::Next(SDL_GetPerformanceCounter(), nextRetrace,
                                                     ticksPerSecond / static_cast<Uint64>(rate), ticksPerSecond);
  if (wait.milliseconds > 0) SDL_Delay(wait.milliseconds);
  nextRetrace = wait.nextRetrace;
}

}  // namespace

void Repaint(WindowRecord* window) {
  if (!Showing(window)) return;
  if (DrawClientArea(window) != nullptr) SDL_UpdateWindowSurface(window->sdlWindow);
}

}  // namespace user32_layer

using namespace user32_layer;

namespace window_bridge {

bool ClientSize(HWND hwnd, int* width, int* height) {
  const WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr || width == nullptr || height == nullptr) return false;
  const bool minimized = window->placement == Placement::Minimized;
  *width = minimized ? 0 : window->clientWidth;
  *height = minimized ? 0 : window->clientHeight;
  return true;
}

bool PresentPixels(HWND hwnd, const std::uint32_t* pixels, int width, int height, std::size_t pitch,
                   bool waitForRetrace, const FrameChanges& changes) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr || window->sdlWindow == nullptr || pixels == nullptr || width <= 0 || height <= 0 ||
      width > LargestSide || height > LargestSide || pitch < static_cast<std::size_t>(width) * 4 ||
      pitch % 4 != 0 || pitch > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return false;
  }
  // A window that another client destroyed takes no more frames; its end is on its way through the queue.
  if (window->goneFromDisplay) return false;
  if (waitForRetrace) WaitForRetraceTime(window);
  // Nothing on the screen to update: the last frame shown stays for when the window comes back.
  if (!Showing(window)) return true;
  SDL_Surface* surface = SDL_GetWindowSurface(window->sdlWindow);
  if (surface == nullptr) return false;
  bool shown = false;
  if (ShowsBase(window, surface, changes, width, height)) {
    shown = PresentChanges(window, surface, pixels, width, height, pitch, changes);
  } else {
    shown = CopyFrame(surface, pixels, width, height, pitch);
    // Only a surface that we write ourselves takes the next frame's changes.
    if (shown && WrittenDirectly(surface)) {
      point_stretch::KeepShown(&window->frameShown, pixels, width, height, pitch, surface->w, surface->h);
    } else {
      window->frameShown.Forget();
    }
    shown = shown && SDL_UpdateWindowSurface(window->sdlWindow) == 0;
  }
  // A frame that did not go in whole leaves the surface as nothing to build on.
  window->framePresented = shown;
  window->frameSurfacePixels = surface->pixels;
  window->frameSurfaceWidth = surface->w;
  window->frameSurfaceHeight = surface->h;
  window->frameSource = changes.source;
  window->frameSerial = changes.serial;
  window->frameWidth = width;
  window->frameHeight = height;
  return shown;
}

bool CanShowFrames(HWND hwnd, std::string* cause) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr || window->sdlWindow == nullptr) {
    *cause = "the window is gone";
    return false;
  }
  // SDL's offscreen and dummy drivers always can; their surface is left unmade until a frame needs it (a
  // capture never shows one, and its picture may be large).
  if (!DisplayIsWindowSystem()) return true;
  // SDL makes the surface the first time it is asked for, and fails for good where the display's format
  // or its way of showing surfaces is one it has not got: asking now tells that apart from a lost frame.
  SDL_Surface* surface = SDL_GetWindowSurface(window->sdlWindow);
  if (surface == nullptr) {
    *cause = std::string("the display cannot show the picture (") + SDL_GetError() + ")";
    return false;
  }
  return true;
}

int LiveWindows() { return LiveWindowCount(); }

}  // namespace window_bridge

namespace user32_testing {

bool ReadClientPixels(HWND hwnd, std::vector<std::uint32_t>* pixels, int* width, int* height) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr || pixels == nullptr || width == nullptr || height == nullptr || !Showing(window)) return false;
  SDL_Surface* surface = DrawClientArea(window);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return false;
  std::vector<std::uint32_t> read(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
  if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                        SDL_PIXELFORMAT_RGB888, read.data(), surface->w * 4) != 0) {
    return false;
  }
  for (std::uint32_t& p : read) p &= 0x00FFFFFFu;
  *pixels = std::move(read);
  *width = surface->w;
  *height = surface->h;
  return true;
}

std::uint32_t SdlWindowId(HWND hwnd) {
  const WindowRecord* window = LookUpWindow(hwnd);
  return window != nullptr ? window->sdlId : 0;
}

}  // namespace user32_testing
