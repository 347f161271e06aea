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

#include "platform/user32/window_records.h"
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

// Point sampling: the source pixel under the centre of target pixel `at`, exactly, of `to` pixels
// stretched from `from`.
int SourceUnderCentre(int at, int from, int to) {
  return static_cast<int>((2 * std::int64_t{at} + 1) * from / (2 * std::int64_t{to}));
}

// Copies the frame over the whole of a 32-bit X8R8G8B8 surface: row by row when the sizes agree, else
// point-sampled, each target row from the source row under its centre, a target row that repeats the row
// above it copied whole.
void StretchFrame(SDL_Surface* target, const std::uint32_t* pixels, int width, int height, std::size_t pitch) {
  auto* const targetBytes = static_cast<std::uint8_t*>(target->pixels);
  const auto targetPitch = static_cast<std::size_t>(target->pitch);
  const auto rowBytes = static_cast<std::size_t>(target->w) * sizeof(std::uint32_t);
  const auto* const sourceBytes = reinterpret_cast<const std::uint8_t*>(pixels);
  std::vector<int> columns;
  if (width != target->w) {
    columns.resize(static_cast<std::size_t>(target->w));
    for (int x = 0; x < target->w; ++x) columns[static_cast<std::size_t>(x)] = SourceUnderCentre(x, width, target->w);
  }
  int previousSourceRow = -1;
  for (int y = 0; y < target->h; ++y) {
    auto* const row = reinterpret_cast<std::uint32_t*>(targetBytes + static_cast<std::size_t>(y) * targetPitch);
    const int sourceRow = height == target->h ? y : SourceUnderCentre(y, height, target->h);
    if (sourceRow == previousSourceRow) {
      std::memcpy(row, targetBytes + static_cast<std::size_t>(y - 1) * targetPitch, rowBytes);
      continue;
    }
    const auto* const from = reinterpret_cast<const std::uint32_t*>(sourceBytes + static_cast<std::size_t>(sourceRow) * pitch);
    if (columns.empty()) {
      std::memcpy(row, from, rowBytes);
    } else {
      for (std::size_t x = 0; x < columns.size(); ++x) row[x] = from[columns[x]];
    }
    previousSourceRow = sourceRow;
  }
}

// Copies the frame into the window's surface, stretched with point sampling over the whole of it.
bool CopyFrame(SDL_Surface* target, const std::uint32_t* pixels, int width, int height, std::size_t pitch) {
  if (target->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(target)) {
    StretchFrame(target, pixels, width, height, pitch);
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

// Copies into a surface that shows the last frame, of the same size, only the parts of the new frame that
// differ from it, compared a run of pixels at a time; the rectangle around them is what the display needs
// to take again (empty when nothing changed).
SDL_Rect CopyChanges(SDL_Surface* target, const std::uint32_t* pixels, int width, int height, std::size_t pitch) {
  constexpr int Run = 64;
  int left = width;
  int right = 0;
  int top = height;
  int bottom = 0;
  auto* const targetBytes = static_cast<std::uint8_t*>(target->pixels);
  const auto* const sourceBytes = reinterpret_cast<const std::uint8_t*>(pixels);
  for (int y = 0; y < height; ++y) {
    const auto* const from = reinterpret_cast<const std::uint32_t*>(sourceBytes + static_cast<std::size_t>(y) * pitch);
    auto* const to = reinterpret_cast<std::uint32_t*>(targetBytes + static_cast<std::size_t>(y) * static_cast<std::size_t>(target->pitch));
    for (int x = 0; x < width; x += Run) {
      const std::size_t bytes = static_cast<std::size_t>(std::min(Run, width - x)) * sizeof(std::uint32_t);
      if (std::memcmp(to + x, from + x, bytes) == 0) continue;
      std::memcpy(to + x, from + x, bytes);
      left = std::min(left, x);
      right = std::max(right, x + Run);
      top = std::min(top, y);
      bottom = y + 1;
    }
  }
  if (left >= right) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{left, top, std::min(right, width) - left, bottom - top};
}

// Keeps the pace of the display's retrace, as far as a timer can: the window surface has no retrace of
// its own to wait for.
void WaitForRetraceTime(const WindowRecord* window) {
  static Uint64 nextRetrace = 0;
  SDL_DisplayMode mode = {};
  const int index = SDL_GetWindowDisplayIndex(window->sdlWindow);
  const int rate = index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  const Uint64 period = SDL_GetPerformanceFrequency() / static_cast<Uint64>(rate);
  const Uint64 now = SDL_GetPerformanceCounter();
  if (nextRetrace > now && nextRetrace - now <= period) {
    SDL_Delay(static_cast<Uint32>((nextRetrace - now) * 1000 / SDL_GetPerformanceFrequency()));
    nextRetrace += period;
  } else {
    nextRetrace = now + period;
  }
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
                   bool waitForRetrace) {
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
  // While the surface shows the last frame at the same size, only what changed goes in, and out again.
  if (HoldsFrame(window, surface) && width == surface->w && height == surface->h &&
      surface->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(surface)) {
    const SDL_Rect changed = CopyChanges(surface, pixels, width, height, pitch);
    return changed.w == 0 || SDL_UpdateWindowSurfaceRects(window->sdlWindow, &changed, 1) == 0;
  }
  if (!CopyFrame(surface, pixels, width, height, pitch)) return false;
  window->framePresented = true;
  window->frameSurfacePixels = surface->pixels;
  window->frameSurfaceWidth = surface->w;
  window->frameSurfaceHeight = surface->h;
  return SDL_UpdateWindowSurface(window->sdlWindow) == 0;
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
