// How the Direct3D 9 device reaches our windows: their client size, and the presentation of its back
// buffer. Each window owns one SDL renderer and one streaming texture of the back buffer's size; a frame
// is copied into the texture (our only copy) and drawn stretched over the whole client area with point
// sampling.

#include <cstdint>
#include <limits>

#include "platform/user32/layer_state.h"
#include "platform/user32/user32_testing.h"
#include "platform/window_bridge.h"

namespace user32_layer {

namespace {

// A back buffer wider or taller than this is a mistake, not a picture.
constexpr int LargestSide = 16384;

bool Showing(const WindowRecord* window) {
  return window->visible && window->placement != Placement::Minimized && window->renderer != nullptr;
}

bool EnsureTexture(WindowRecord* window, int width, int height) {
  if (window->frameTexture != nullptr && window->textureWidth == width && window->textureHeight == height) return true;
  if (window->frameTexture != nullptr) SDL_DestroyTexture(window->frameTexture);
  window->framePresented = false;
  window->textureWidth = 0;
  window->textureHeight = 0;
  // SDL's RGB888 is a 32-bit word with red in bits 16-23 and the top byte unused: X8R8G8B8 exactly.
  window->frameTexture =
      SDL_CreateTexture(window->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (window->frameTexture == nullptr) return false;
  SDL_SetTextureScaleMode(window->frameTexture, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(window->frameTexture, SDL_BLENDMODE_NONE);
  window->textureWidth = width;
  window->textureHeight = height;
  return true;
}

// Draws what the client area shows into the renderer's back buffer; false when there is nothing to show.
bool DrawClientArea(WindowRecord* window) {
  if (window->framePresented && window->frameTexture != nullptr) {
    return SDL_RenderCopy(window->renderer, window->frameTexture, nullptr, nullptr) == 0;
  }
  // Before the first frame: the class background, when it is a system colour (index + 1).
  const auto brush = reinterpret_cast<UINT_PTR>(window->windowClass->info.hbrBackground);
  if (brush == 0 || brush > COLOR_MENUBAR + 1) return false;
  const COLORREF color = GetSysColor(static_cast<int>(brush - 1));
  SDL_SetRenderDrawColor(window->renderer, GetRValue(color), GetGValue(color), GetBValue(color), 255);
  return SDL_RenderClear(window->renderer) == 0;
}

// A window that shows nothing still keeps the pace of a display's retrace when asked to.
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
  if (DrawClientArea(window)) SDL_RenderPresent(window->renderer);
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
  if (window == nullptr || window->renderer == nullptr || pixels == nullptr || width <= 0 || height <= 0 ||
      width > LargestSide || height > LargestSide || pitch < static_cast<std::size_t>(width) * 4 ||
      pitch % 4 != 0 || pitch > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return false;
  }
  if (!Showing(window)) {
    // Nothing on the screen to update; the last frame shown stays for when the window comes back.
    if (waitForRetrace) WaitForRetraceTime(window);
    return true;
  }
  if (window->vsync != waitForRetrace) {
    // Where the renderer cannot wait for the retrace itself, SDL keeps its pace by the display's rate.
    SDL_RenderSetVSync(window->renderer, waitForRetrace ? 1 : 0);
    window->vsync = waitForRetrace;
  }
  if (!EnsureTexture(window, width, height)) return false;
  if (SDL_UpdateTexture(window->frameTexture, nullptr, pixels, static_cast<int>(pitch)) != 0) return false;
  window->framePresented = true;
  if (!DrawClientArea(window)) return false;
  SDL_RenderPresent(window->renderer);
  return true;
}

int LiveWindows() { return LiveWindowCount(); }

}  // namespace window_bridge

namespace user32_testing {

bool ReadClientPixels(HWND hwnd, std::vector<std::uint32_t>* pixels, int* width, int* height) {
  WindowRecord* window = LookUpWindow(hwnd);
  if (window == nullptr || pixels == nullptr || width == nullptr || height == nullptr || !Showing(window)) return false;
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(window->renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  if (!DrawClientArea(window)) return false;
  std::vector<std::uint32_t> read(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  if (SDL_RenderReadPixels(window->renderer, nullptr, SDL_PIXELFORMAT_RGB888, read.data(), w * 4) != 0) return false;
  for (std::uint32_t& p : read) p &= 0x00FFFFFFu;
  *pixels = std::move(read);
  *width = w;
  *height = h;
  return true;
}

std::uint32_t SdlWindowId(HWND hwnd) {
  const WindowRecord* window = LookUpWindow(hwnd);
  return window != nullptr ? window->sdlId : 0;
}

}  // namespace user32_testing
