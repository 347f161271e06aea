// How frames reach a window on the desktop: straight into the window's SDL surface, stretched with point
// sampling when the sizes differ, which is the one copy on our side. The display then shows the surface as
// it is (X11: a shared-memory image), with no renderer and no texture in between.
//
// What the surface holds is known here alone (WindowRecord::shown). SDL remakes the surface when the
// window's size changes, even back to the same size, often at the same address: so every size change SDL
// hears of forgets it, and what uncovers or shows the window again sends the next frame whole.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/hosts/sdl/retrace_pace.h"
#include "platform/hosts/sdl/window_records.h"
#include "platform/user32/user32_testing.h"
#include "platform/user32/window_host.h"

namespace sdl_host {

namespace {

bool Showing(const WindowRecord* window) {
  return window->visible && window->placement != Placement::Minimized && window->sdlWindow != nullptr;
}

// A surface of the frame's own format, whose pixels we write ourselves.
bool WrittenDirectly(const SDL_Surface* surface) {
  return surface->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(surface);
}

TargetView PixelsOf(SDL_Surface* surface) {
  return TargetView{static_cast<std::uint32_t*>(surface->pixels), static_cast<std::size_t>(surface->pitch), surface->w,
                      surface->h};
}

}  // namespace

bool ClassBackground(const WindowRecord* window, COLORREF* color) {
  const auto brush = reinterpret_cast<UINT_PTR>(window->windowClass->info.hbrBackground);
  if (brush == 0 || brush > COLOR_MENUBAR + 1) return false;
  *color = GetSysColor(static_cast<int>(brush - 1));
  return true;
}

namespace {

// Makes the window's surface hold what the client area shows: the last frame, or before the first frame
// (and after a resize) the class background when it is a system colour (index + 1). Null when there is
// nothing to show.
SDL_Surface* DrawClientArea(WindowRecord* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window->sdlWindow);
  if (surface == nullptr) {
    window->shown.Forget();
    return nullptr;
  }
  if (window->shown.Holds(surface->w, surface->h)) return surface;
  window->shown.Forget();
  COLORREF color = 0;
  if (!ClassBackground(window, &color)) return nullptr;
  if (SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, GetRValue(color), GetGValue(color), GetBValue(color))) != 0) {
    return nullptr;
  }
  return surface;
}

// Any surface not of the frame's format: SDL converts the pixels as it copies them (its scaled copy
// samples the nearest pixel). Nothing is kept to build the next frame on.
bool ConvertFrame(SDL_Surface* target, const FrameView& frame) {
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(frame.pixels), frame.width,
                                                           frame.height, 32, static_cast<int>(frame.pitch),
                                                           SDL_PIXELFORMAT_RGB888);
  if (source == nullptr) return false;
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  const bool sameSize = frame.width == target->w && frame.height == target->h;
  const int copied = sameSize ? SDL_BlitSurface(source, nullptr, target, nullptr)
                              : SDL_BlitScaled(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  return copied == 0;
}

// Puts the frame into the window's surface and hands the display what changed of it.
bool ShowOnSurface(WindowRecord* window, SDL_Surface* surface, const window_bridge::Frame& frame) {
  if (!WrittenDirectly(surface)) {
    window->shown.Forget();
    return ConvertFrame(surface, frame.pixels) && SDL_UpdateWindowSurface(window->sdlWindow) == 0;
  }
  static std::vector<point_stretch::Area> sent;
  static std::vector<SDL_Rect> areas;
  bool whole = false;
  window->shown.Take(frame, PixelsOf(surface), point_stretch::AsTheyAre{}, &sent, &whole);
  if (whole) return SDL_UpdateWindowSurface(window->sdlWindow) == 0;
  if (sent.empty()) return true;
  areas.clear();
  for (const point_stretch::Area& area : sent) areas.push_back(SDL_Rect{area.x, area.y, area.width, area.height});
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

int OnFrameEvent(void*, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT) return 0;
  WindowRecord* window = LookUpWindowBySdlId(event->window.windowID);
  if (window == nullptr) return 0;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      window->shown.Forget();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      window->shown.NextWhole();
      CommitWaylandWindow(window);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      CommitWaylandWindow(window);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

void WatchFrameEvents() { SDL_AddEventWatch(OnFrameEvent, nullptr); }

void Repaint(WindowRecord* window) {
  if (!Showing(window)) return;
  if (UsesWaylandBuffers(window) && ShowOnWaylandBuffers(window, nullptr, false) != WaylandShow::Failed) return;
  if (RepresentOnX11(window)) return;
  if (DrawClientArea(window) != nullptr) SDL_UpdateWindowSurface(window->sdlWindow);
}

}  // namespace sdl_host

using namespace sdl_host;

namespace window_host {

bool ShowFrame(HWND hwnd, const window_bridge::Frame& frame, bool waitForRetrace) {
  WindowRecord* window = LookUpWindow(hwnd);
  // A window that another client destroyed takes no more frames; its end is on its way through the queue.
  if (window == nullptr || window->sdlWindow == nullptr || window->goneFromDisplay) return false;
  // Under Wayland our own buffers take the frame, at the compositor's pace; if they fail, SDL's surface
  // takes this frame and the next. On X11, Present keeps the display's own pace; a window not on the
  // screen has none and keeps the timer's.
  if (Showing(window) && UsesWaylandBuffers(window)) {
    const WaylandShow shown = ShowOnWaylandBuffers(window, &frame, waitForRetrace);
    if (shown != WaylandShow::Failed) return shown == WaylandShow::Shown;
  } else {
    if (Showing(window)) {
      switch (PresentOnX11(window, frame, waitForRetrace)) {
        case X11Shown::Shown: return !window->goneFromDisplay;
        case X11Shown::Refused: return false;
        case X11Shown::NotThisWay: break;
      }
    }
    if (waitForRetrace) WaitForRetraceTime(window);
  }
  // Nothing on the screen to update: what the window showed last stays for when it comes back.
  if (!Showing(window)) return true;
  SDL_Surface* surface = SDL_GetWindowSurface(window->sdlWindow);
  if (surface == nullptr) {
    window->shown.Forget();
    return false;
  }
  const bool shown = ShowOnSurface(window, surface, frame);
  window->shown.Shown(shown);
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
  if (!DisplayIsWindowSystem() || UsesWaylandBuffers(window)) return true;
  // Frames through Present need no surface (one made now would be kept at this size).
  if (window->presenter != nullptr) return true;
  // SDL makes the surface the first time it is asked for, and fails for good where the display's format
  // or its way of showing surfaces is one it has not got: asking now tells that apart from a lost frame.
  if (SDL_GetWindowSurface(window->sdlWindow) == nullptr) {
    *cause = std::string("the display cannot show the picture (") + SDL_GetError() + ")";
    return false;
  }
  return true;
}

}  // namespace window_host

namespace user32_testing {

bool ReadClientPixels(HWND hwnd, std::vector<std::uint32_t>* pixels, int* width, int* height) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr || pixels == nullptr || width == nullptr || height == nullptr || !Showing(window)) return false;
  if (UsesWaylandBuffers(window)) return ReadWaylandBuffer(window, pixels, width, height);
  switch (ReadBackOnX11(window, pixels, width, height)) {
    case X11Shown::Shown: return true;
    case X11Shown::Refused: return false;
    case X11Shown::NotThisWay: break;
  }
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
