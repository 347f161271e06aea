// What SDL's own software renderer costs to show the program's picture: a window of the program's size
// on which SDL_RenderDrawLines draws the same 83 lines as the program, turning a degree a frame, presented
// at the display's pace. Runs on X11 or Wayland (SDL_VIDEODRIVER), for the bench to set the program
// against. Prints the processor time per presented frame of this process and of the display's processes
// (their ids in BREVANDIL_BENCH_SERVER_PIDS), one name=value line a figure.
//
// Usage: sdl_renderer_peer SECONDS LABEL

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "render/frame_values.h"
#include "scene/figures.h"
#include "scene/projection.h"
#include "scene/spin.h"
#include "tools/bench/processor_time.h"

namespace {

constexpr int Width = 800;
constexpr int Height = 600;

// The display's processes, and the seconds of processor time they have taken together.
double ServerSeconds(const std::vector<long>& pids) {
  double total = 0;
  for (long pid : pids) {
    double seconds = 0;
    if (ProcessorSecondsOf(pid, &seconds)) total += seconds;
  }
  return total;
}

std::vector<SDL_FPoint> OnScreen(const std::vector<LineVertex>& vertices, const D3DXMATRIX& world,
                                 const D3DXMATRIX& projection) {
  std::vector<SDL_FPoint> points;
  for (const LineVertex& v : vertices) {
    float p[4];
    float w[4];
    for (int column = 0; column < 4; ++column) {
      w[column] = v.x * world.m[0][column] + v.y * world.m[1][column] + v.z * world.m[2][column] + world.m[3][column];
    }
    for (int column = 0; column < 4; ++column) {
      p[column] = w[0] * projection.m[0][column] + w[1] * projection.m[1][column] + w[2] * projection.m[2][column] +
                  w[3] * projection.m[3][column];
    }
    points.push_back(SDL_FPoint{(p[0] / p[3] + 1) * Width / 2, (1 - p[1] / p[3]) * Height / 2});
  }
  return points;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sdl_renderer_peer SECONDS LABEL\n");
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  const std::string label = argv[2];
  std::vector<long> servers;
  if (const char* text = std::getenv("BREVANDIL_BENCH_SERVER_PIDS")) {
    std::istringstream words(text);
    for (long pid = 0; words >> pid;) servers.push_back(pid);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_renderer_peer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("SDL renderer peer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, Width,
                                        Height, 0);
  SDL_Renderer* renderer =
      window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "sdl_renderer_peer: %s\n", SDL_GetError());
    return 1;
  }
  const D3DXMATRIX projection = OrthoProjection(Width, Height);
  D3DXMATRIX identity = {};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1;
  const std::vector<LineVertex> axis = BuildAxisLine(AxisColor);
  const std::vector<LineVertex> rim = BuildRimCircle(FigureRadius, RimSegments, ConeColor);
  const std::vector<LineVertex> cone = BuildConeLines(FigureRadius, ConeLineCount, ConeColor);
  // The first second goes to the window's making and showing.
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 start = SDL_GetPerformanceCounter();
  Uint64 measuredFrom = 0;
  double ownAtStart = 0;
  double serversAtStart = 0;
  long frames = 0;
  for (bool running = true; running;) {
    for (SDL_Event event; SDL_PollEvent(&event) != 0;) running = running && event.type != SDL_QUIT;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const D3DXMATRIX spin = SpinWorldMatrix();
    SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
    const std::vector<SDL_FPoint> axisPoints = OnScreen(axis, identity, projection);
    SDL_RenderDrawLinesF(renderer, axisPoints.data(), 2);
    SDL_SetRenderDrawColor(renderer, 255, 255, 0, 255);
    const std::vector<SDL_FPoint> rimPoints = OnScreen(rim, spin, projection);
    SDL_RenderDrawLinesF(renderer, rimPoints.data(), static_cast<int>(rimPoints.size()));
    const std::vector<SDL_FPoint> conePoints = OnScreen(cone, spin, projection);
    for (std::size_t i = 0; i + 1 < conePoints.size(); i += 2) SDL_RenderDrawLinesF(renderer, &conePoints[i], 2);
    SDL_RenderPresent(renderer);
    AdvanceSpin();
    const Uint64 now = SDL_GetPerformanceCounter();
    if (measuredFrom == 0 && now - start >= frequency) {
      measuredFrom = now;
      ownAtStart = OwnProcessorSeconds();
      serversAtStart = ServerSeconds(servers);
    } else if (measuredFrom != 0) {
      ++frames;
      if (static_cast<double>(now - measuredFrom) / static_cast<double>(frequency) >= seconds) running = false;
    }
  }
  const double own = OwnProcessorSeconds() - ownAtStart;
  const double server = ServerSeconds(servers) - serversAtStart;
  const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - measuredFrom) / static_cast<double>(frequency);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  if (frames == 0) return 1;
  std::printf("peer_sdl_renderer_fps_%s=%.1f\n", label.c_str(), static_cast<double>(frames) / elapsed);
  std::printf("peer_sdl_renderer_program_ms_per_frame_%s=%.3f\n", label.c_str(), own * 1000 / static_cast<double>(frames));
  std::printf("peer_sdl_renderer_ms_per_frame_%s=%.3f\n", label.c_str(), (own + server) * 1000 / static_cast<double>(frames));
  return 0;
}
