/*
 * Keeps, for each SDL window id, a copy of the pixels last sent, and lets a test read it back. The
 * two functions at the end carry SDL's own names, so the window layer's updates arrive in Update,
 * which copies from the window's surface. Window events reach OnEvent between Start and Stop and
 * overwrite the copy with LostPixel, which stays until an update covers it. The map and the
 * refusing flag are shared by all of this without a lock.
 */
#include "tests/user32/fake_screen.h"

#include <algorithm>
#include <map>

#include "platform/user32/user32_testing.h"

namespace fake_screen {

namespace {

struct Shown {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

std::map<Uint32, Shown> screen;  // by SDL window id
bool refusing = false;

// A window not yet sent gets an empty entry here, which Read treats as nothing sent.
void Lose(Uint32 id) {
  Shown& shown = screen[id];
  std::fill(shown.pixels.begin(), shown.pixels.end(), LostPixel);
}

// SDL calls a watch while the event is being added to the queue, so the pixels are lost before the
// program takes the event.
int OnEvent(void*, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT) return 0;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      Lose(event->window.windowID);
      break;
    default:
      break;
  }
  return 0;
}

// Copies the rectangles of the window's surface to the screen, each cut to the surface.
int Update(SDL_Window* window, const SDL_Rect* rects, int count) {
  if (refusing) return SDL_SetError("the screen refused the update");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return -1;
  if (surface->format->format != SDL_PIXELFORMAT_RGB888) return SDL_SetError("not a surface of X8R8G8B8 pixels");
  Shown& shown = screen[SDL_GetWindowID(window)];
  // A new size starts wholly lost, so whatever the rectangles leave out shows. Going from 100x100
  // to 120x100 with one 10x10 update leaves 11900 lost pixels.
  if (shown.width != surface->w || shown.height != surface->h) {
    shown.width = surface->w;
    shown.height = surface->h;
    shown.pixels.assign(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h), LostPixel);
  }
  const SDL_Rect all = {0, 0, surface->w, surface->h};
  for (int i = 0; i < count; ++i) {
    SDL_Rect cut = {};
    if (SDL_IntersectRect(&rects[i], &all, &cut) == SDL_FALSE) continue;
    for (int y = cut.y; y < cut.y + cut.h; ++y) {
      // The pitch is in bytes and may exceed four times the width, while the copy's rows have no
      // padding.
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                               static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch));
      for (int x = cut.x; x < cut.x + cut.w; ++x) {
        // The unused top byte is dropped, so that pixels compare equal by colour alone.
        shown.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(shown.width) + static_cast<std::size_t>(x)] =
            row[x] & 0x00FFFFFFu;
      }
    }
  }
  return 0;
}

}  // namespace

void Start() { SDL_AddEventWatch(OnEvent, nullptr); }

// Clears the refusal too, so that one test's setting does not reach the next.
void Stop() {
  SDL_DelEventWatch(OnEvent, nullptr);
  screen.clear();
  refusing = false;
}

bool Read(HWND hwnd, std::vector<std::uint32_t>* pixels, int* width, int* height) {
  const auto found = screen.find(user32_testing::SdlWindowId(hwnd));
  if (found == screen.end() || found->second.pixels.empty()) return false;
  *pixels = found->second.pixels;
  *width = found->second.width;
  *height = found->second.height;
  return true;
}

void RefuseUpdates(bool refuse) { refusing = refuse; }

bool RaiseWindowEvent(HWND hwnd, Uint8 event) {
  SDL_Event raised = {};
  raised.type = SDL_WINDOWEVENT;
  raised.window.event = event;
  raised.window.windowID = user32_testing::SdlWindowId(hwnd);
  // Id 0 names no window in SDL, and SDL_PushEvent gives 1 when the event was queued, 0 when it
  // was filtered out.
  return raised.window.windowID != 0 && SDL_PushEvent(&raised) == 1;
}

}  // namespace fake_screen

// In place of SDL's own, for the window layer linked with this file.
extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const SDL_Rect whole = {0, 0, width, height};
  return fake_screen::Update(window, &whole, 1);
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int numrects) {
  if (rects == nullptr || numrects < 0) return SDL_InvalidParamError("rects");
  return fake_screen::Update(window, rects, numrects);
}
