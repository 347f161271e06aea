// What the first frame of an SDL window costs at best, for the program's own to be set against: a window
// made at the program's size and shown at once, which fills its surface and presents that one frame, then
// ends. Whoever measures times it from outside (from exec to the first present); it prints nothing.
//
// Usage: sdl_first_frame_peer

#include <SDL.h>

#include <cstdio>

namespace {

constexpr int Width = 800;
constexpr int Height = 600;

}  // namespace

int main(int, char**) {
  // The surface the program shows its frames through: SDL's own image of the window, not a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_first_frame_peer: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  SDL_Window* window = SDL_CreateWindow("sdl_first_frame_peer", 100, 100, Width, Height, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr || SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255)) != 0 ||
      SDL_UpdateWindowSurface(window) != 0) {
    std::fprintf(stderr, "sdl_first_frame_peer: %s\n", SDL_GetError());
    status = 1;
  }
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
