// The bench's two SDL peers of the program, each a window as large as the program's on the same X server,
// paced by a timer at 60 frames a second as SDL leaves a window surface:
//   brevandil-sdl-peer floor   a window surface that changes one pixel a frame: what any SDL window costs
//   brevandil-sdl-peer lines   SDL's software renderer drawing the program's 83 lines (the cone's rim of 80,
//                              its two sides and the axis) each frame
// Either runs until its window is closed or it is ended.

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int Width = 800;
constexpr int Height = 600;
constexpr double Pi = 3.14159265358979323846;

// Sleeps until the next of the frames that come 1/60 s apart from the first.
void KeepPace(Uint64* next) {
  const Uint64 period = SDL_GetPerformanceFrequency() / 60;
  const Uint64 now = SDL_GetPerformanceCounter();
  if (*next == 0 || now > *next + period) *next = now;
  if (*next > now) SDL_Delay(static_cast<Uint32>((*next - now) * 1000 / SDL_GetPerformanceFrequency()));
  *next += period;
}

bool Closed() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) return true;
  }
  return false;
}

int Floor(SDL_Window* window) {
  Uint64 next = 0;
  for (Uint32 frame = 0; !Closed(); ++frame) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return 1;
    const SDL_Rect pixel{static_cast<int>(frame % Width), Height / 2, 1, 1};
    SDL_FillRect(surface, &pixel, (frame & 1) != 0 ? 0xFFFFFFFFu : 0u);
    if (SDL_UpdateWindowSurfaceRects(window, &pixel, 1) != 0) return 1;
    KeepPace(&next);
  }
  return 0;
}

int Lines(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) return 1;
  Uint64 next = 0;
  for (int frame = 0; !Closed(); ++frame) {
    const double turn = frame * Pi / 180;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 255, 255, 0, 255);
    SDL_FPoint rim[81];
    for (int i = 0; i <= 80; ++i) {
      const double a = 2 * Pi * i / 80;
      rim[i] = SDL_FPoint{static_cast<float>(400 + 150 * std::cos(a + turn)), static_cast<float>(380 + 60 * std::sin(a))};
    }
    SDL_RenderDrawLinesF(renderer, rim, 81);
    SDL_RenderDrawLineF(renderer, 400, 100, rim[0].x, rim[0].y);
    SDL_RenderDrawLineF(renderer, 400, 100, rim[40].x, rim[40].y);
    SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
    SDL_RenderDrawLineF(renderer, 0, 0, Width, Height);
    SDL_RenderPresent(renderer);
    KeepPace(&next);
  }
  SDL_DestroyRenderer(renderer);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool floor = argc == 2 && std::strcmp(argv[1], "floor") == 0;
  const bool lines = argc == 2 && std::strcmp(argv[1], "lines") == 0;
  if (!floor && !lines) {
    std::fprintf(stderr, "usage: brevandil-sdl-peer floor|lines\n");
    return 2;
  }
  // The window surface as SDL shows it without a GL renderer behind it (shared-memory images on X11), as
  // the program's surface path has it; the software renderer draws into that surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "brevandil-sdl-peer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Brevandil SDL peer", 100, 100, Width, Height, 0);
  const int status = window == nullptr ? 1 : floor ? Floor(window) : Lines(window);
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
