#include "tools/bench/frame_loop.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "render/frame_renderer.h"
#include "tools/bench/bench_device.h"
#include "tools/bench/processor_time.h"

namespace {

// Frames before the clock starts: the first ones make surfaces and fill caches.
constexpr std::int64_t WarmUpFrames = 60;
// How often the clock is read, in frames: reading it is not free on every platform.
constexpr std::int64_t FramesPerClockRead = 8;
constexpr std::size_t Rounds = 5;

using Clock = std::chrono::steady_clock;

// One round of the loop, about `seconds` long; false when the quit message came.
bool RunRound(double seconds, std::int64_t* frames, double* elapsed) {
  const auto start = Clock::now();
  *frames = 0;
  *elapsed = 0;
  for (;;) {
    if (DrainBenchMessages()) return false;
    RenderFrame();
    ++*frames;
    if (*frames % FramesPerClockRead == 0) {
      *elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      if (*elapsed >= seconds) return true;
    }
  }
}

}  // namespace

bool RunFrameLoop(double seconds, LoopFigures* figures, std::string* error) {
  *figures = LoopFigures{};
  if (!OpenBenchDevice(BenchWindowRequest{WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, true}, error)) return false;
  BenchBackBufferSize(&figures->width, &figures->height);

  bool running = true;
  for (std::int64_t frame = 0; frame < WarmUpFrames && running; ++frame) {
    running = !DrainBenchMessages();
    if (running) RenderFrame();
  }
  std::array<double, Rounds> rates = {};
  for (std::size_t round = 0; round < Rounds && running; ++round) {
    std::int64_t frames = 0;
    double elapsed = 0;
    running = RunRound(seconds / Rounds, &frames, &elapsed);
    figures->frames += frames;
    figures->seconds += elapsed;
    rates[round] = elapsed > 0 ? static_cast<double>(frames) / elapsed : 0;
  }
  CloseBenchDevice();
  if (!running) {
    *error = "the window was closed during the run";
    return false;
  }
  std::sort(rates.begin(), rates.end());
  figures->medianFramesPerSecond = rates[Rounds / 2];
  return true;
}

namespace {

// The ids of the display's processes that the bench was given.
std::vector<long> ServerIds() {
  std::vector<long> ids;
  const char* text = std::getenv("BREVANDIL_BENCH_SERVER_PIDS");
  if (text == nullptr) return ids;
  std::istringstream list(text);
  long id = 0;
  while (list >> id) ids.push_back(id);
  return ids;
}

// Processor seconds of the display's processes together; `read` counts those that could be read.
double ServerSeconds(const std::vector<long>& ids, int* read) {
  double total = 0;
  *read = 0;
  for (const long id : ids) {
    double seconds = 0;
    if (ProcessorSecondsOf(id, &seconds)) {
      total += seconds;
      ++*read;
    }
  }
  return total;
}

// Draws frames for about `seconds` or until `done` says so; false when the quit message came.
template <typename Done>
bool DrawFor(double seconds, Done done) {
  const auto start = Clock::now();
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
    if (DrainBenchMessages()) return false;
    if (done()) return true;
    RenderFrame();
  }
  return true;
}

}  // namespace

bool RunPacedLoop(double seconds, bool maximised, PacedFigures* figures, std::string* error) {
  *figures = PacedFigures{};
  BenchWindowRequest request{WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, true};
  request.paced = true;
  if (!OpenBenchDevice(request, error)) return false;
  RECT before = {};
  GetClientRect(BenchWindow, &before);
  bool running = true;
  if (maximised) {
    // The window manager takes its time: frames go on meanwhile, as the program's would. Once in about
    // thirty runs it let a maximise asked for just after the window was first shown go unheeded: a
    // request unanswered after three seconds is made again, from the restored window.
    const auto grown = [&before] {
      RECT now = {};
      GetClientRect(BenchWindow, &now);
      return IsZoomed(BenchWindow) && (now.right > before.right || now.bottom > before.bottom);
    };
    for (int attempt = 0; attempt < 3 && running && !grown(); ++attempt) {
      if (attempt > 0) ShowWindow(BenchWindow, SW_RESTORE);
      ShowWindow(BenchWindow, SW_MAXIMIZE);
      running = DrawFor(attempt < 2 ? 3.0 : 4.0, grown);
    }
    if (running && !grown()) {
      CloseBenchDevice();
      *error = "the window was not maximised within 10 s";
      return false;
    }
  }
  // A second for the window manager to settle and the caches to fill.
  running = running && DrawFor(1.0, [] { return false; });
  const std::vector<long> servers = ServerIds();
  int serversRead = 0;
  const double programStart = OwnProcessorSeconds();
  const double serverStart = ServerSeconds(servers, &serversRead);
  const auto start = Clock::now();
  std::int64_t frames = 0;
  while (running) {
    if (DrainBenchMessages()) {
      running = false;
      break;
    }
    RenderFrame();
    ++frames;
    if (std::chrono::duration<double>(Clock::now() - start).count() >= seconds) break;
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double programSeconds = OwnProcessorSeconds() - programStart;
  const double serverSeconds = ServerSeconds(servers, &figures->servers) - serverStart;
  RECT client = {};
  GetClientRect(BenchWindow, &client);
  CloseBenchDevice();
  if (!running || frames == 0) {
    *error = "the window was closed during the run";
    return false;
  }
  if (figures->servers != serversRead) figures->servers = 0;  // one of them went: its share is unknown
  figures->clientWidth = client.right - client.left;
  figures->clientHeight = client.bottom - client.top;
  figures->frames = frames;
  figures->seconds = elapsed;
  figures->programMsPerFrame = programSeconds * 1e3 / static_cast<double>(frames);
  figures->serverMsPerFrame = figures->servers > 0 ? serverSeconds * 1e3 / static_cast<double>(frames) : 0;
  return true;
}
