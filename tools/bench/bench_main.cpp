// brevandil-bench: how fast the frame is drawn and shown, against what the machine can do, and whether
// a long run holds its buffers and memory. Every figure goes to stdout as one `name=value` line;
// scripts/bench.sh gathers them from the runs it makes and judges the goals.
//
//   brevandil-bench [--parts] [--long-run FRAMES] [--loop SECONDS | --paced SECONDS [--maximised]] [--label NAME]
//     --parts          a frame without presenting and its parts, and the fill and copy limits, at
//                      784x562, 1920x1080 and 3840x2160, on hidden windows
//     --long-run N     N frames of RenderFrame presenting without waiting: live buffers, resident memory
//                      and the object counts after release
//     --loop S         the program's main loop for S seconds on the display, presenting without waiting
//     --paced S        the program's own loop, Present waiting for the display, for S seconds: processor
//                      time per presented frame of this process and of the display's processes (their
//                      ids in BREVANDIL_BENCH_SERVER_PIDS), at the program's size or --maximised
//     --label NAME     names the loop's figures, loop_fps_NAME_WxH, paced_..._NAME_default (default:
//                      linux, or windows)
//   With none of --parts, --long-run, --loop and --paced: --parts --long-run 1000000. --loop and --paced
//   go alone: the first two draw on SDL's offscreen driver, the loops on the real display.
//   --parts and --long-run need our own platform layer (its object counts); the Windows build loops only.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/bench/frame_loop.h"

#if BREVANDIL_BENCH_OWN_LAYER
#include "tools/bench/frame_parts.h"
#include "tools/bench/long_run.h"
#endif

namespace {

void Figure(const std::string& name, double value, int decimals) {
  std::printf("%s=%.*f\n", name.c_str(), decimals, value);
  std::fflush(stdout);
}

void Figure(const std::string& name, long long value) {
  std::printf("%s=%lld\n", name.c_str(), value);
  std::fflush(stdout);
}

// "name_WxH", built by appending (GCC 12 warns wrongly about a chain of operator+ on strings here).
std::string AtSize(const char* name, int width, int height) {
  std::string text(name);
  text.append("_").append(std::to_string(width)).append("x").append(std::to_string(height));
  return text;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "brevandil-bench: %s\n", what.c_str());
  return 1;
}

int Usage() {
  std::fprintf(stderr, "usage: brevandil-bench [--parts] [--long-run FRAMES] [--loop SECONDS | --paced SECONDS [--maximised]] [--label NAME]\n");
  return 2;
}

bool ParseCount(const char* text, long long* value) {
  char* end = nullptr;
  *value = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && *value > 0;
}

bool ParseSeconds(const char* text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text, &end);
  return end != text && *end == '\0' && *value > 0 && *value < 3600;
}

#if BREVANDIL_BENCH_OWN_LAYER
int RunParts() {
  constexpr int Sizes[][2] = {{784, 562}, {1920, 1080}, {3840, 2160}};
  for (const auto& size : Sizes) {
    FrameParts parts;
    std::string error;
    if (!MeasureFrameParts(size[0], size[1], &parts, &error)) return Fail(error);
    Figure(AtSize("frame_us", parts.width, parts.height), parts.frameUs, 2);
    Figure(AtSize("clear_us", parts.width, parts.height), parts.clearUs, 2);
    Figure(AtSize("figures_us", parts.width, parts.height), parts.figuresUs, 2);
    Figure(AtSize("lines_us", parts.width, parts.height), parts.linesUs, 2);
    Figure(AtSize("clear_full_us", parts.width, parts.height), parts.clearFullUs, 1);
    Figure(AtSize("memset_us", parts.width, parts.height), parts.memsetUs, 1);
    Figure(AtSize("wmemset_us", parts.width, parts.height), parts.wideFillUs, 1);
    Figure(AtSize("fill_us", parts.width, parts.height), parts.fillUs, 1);
  }
  return 0;
}

int RunLong(long long frames) {
  LongRunPlan plan;
  plan.frames = frames;
  LongRunReport report;
  std::string error;
  if (!RunLongRun(plan, &report, &error)) return Fail(error);
  const std::string warm = std::to_string(plan.warmUpFrames);
  Figure("long_run_frames", report.framesDrawn);
  Figure("long_run_s", report.seconds, 1);
  Figure("live_buffers_max", report.mostLiveBuffers);
  Figure("rss_kib_start", report.residentStartKib);
  Figure("rss_kib_after_" + warm, report.residentAfterWarmUpKib);
  Figure("rss_kib_after_" + std::to_string(report.framesDrawn), report.residentEndKib);
  Figure("rss_kib_highest_after_" + warm, report.residentHighestAfterWarmUpKib);
  const char* kinds[] = {"direct3d", "device", "vertex_buffer", "surface"};
  for (std::size_t kind = 0; kind < report.liveAfterRelease.size(); ++kind) {
    Figure(std::string("live_after_release_") + kinds[kind], report.liveAfterRelease[kind]);
  }
  Figure("windows_left", report.windowsLeft);
  return 0;
}
#endif

// Processor time per presented frame at the display's pace, and what share of one core that is at 60
// frames a second (a virtual display's rate), so that the share does not depend on the rate reached.
int RunPaced(double seconds, bool maximised, const std::string& label) {
  PacedFigures figures;
  std::string error;
  if (!RunPacedLoop(seconds, maximised, &figures, &error)) return Fail(error);
  const std::string suffix = label + (maximised ? "_maximised" : "_default");
  Figure("paced_client_width_" + suffix, figures.clientWidth);
  Figure("paced_client_height_" + suffix, figures.clientHeight);
  Figure("paced_frames_" + suffix, figures.frames);
  Figure("paced_fps_" + suffix, static_cast<double>(figures.frames) / figures.seconds, 1);
  Figure("paced_program_ms_per_frame_" + suffix, figures.programMsPerFrame, 3);
  Figure("paced_servers_read_" + suffix, figures.servers);
  Figure("paced_server_ms_per_frame_" + suffix, figures.serverMsPerFrame, 3);
  Figure("paced_core_percent_" + suffix, (figures.programMsPerFrame + figures.serverMsPerFrame) * 60.0 / 10.0, 2);
  return 0;
}

int RunLoop(double seconds, const std::string& label) {
  LoopFigures figures;
  std::string error;
  if (!RunFrameLoop(seconds, &figures, &error)) return Fail(error);
  const std::string fps = "loop_fps_" + label;
  const std::string frames = "loop_frames_" + label;
  Figure(AtSize(fps.c_str(), figures.width, figures.height), figures.medianFramesPerSecond, 0);
  Figure(AtSize(frames.c_str(), figures.width, figures.height), figures.frames);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool parts = false;
  long long longRunFrames = 0;
  double loopSeconds = 0;
  double pacedSeconds = 0;
  bool maximised = false;
#if defined(_WIN32)
  std::string label = "windows";
#else
  std::string label = "linux";
#endif
  for (int index = 1; index < argc; ++index) {
    const char* option = argv[index];
    const char* value = index + 1 < argc ? argv[index + 1] : nullptr;
    if (std::strcmp(option, "--parts") == 0) {
      parts = true;
    } else if (std::strcmp(option, "--long-run") == 0 && value != nullptr && ParseCount(value, &longRunFrames)) {
      ++index;
    } else if (std::strcmp(option, "--loop") == 0 && value != nullptr && ParseSeconds(value, &loopSeconds)) {
      ++index;
    } else if (std::strcmp(option, "--paced") == 0 && value != nullptr && ParseSeconds(value, &pacedSeconds)) {
      ++index;
    } else if (std::strcmp(option, "--maximised") == 0) {
      maximised = true;
    } else if (std::strcmp(option, "--label") == 0 && value != nullptr && *value != '\0') {
      label = value;
      ++index;
    } else {
      return Usage();
    }
  }
  const bool onDisplay = loopSeconds > 0 || pacedSeconds > 0;
  if ((onDisplay && (parts || longRunFrames > 0)) || (loopSeconds > 0 && pacedSeconds > 0)) return Usage();
  if (maximised && pacedSeconds == 0) return Usage();
  if (!parts && longRunFrames == 0 && !onDisplay) {
    parts = true;
    longRunFrames = 1000000;
  }

#if BREVANDIL_BENCH_OWN_LAYER
  if (parts || longRunFrames > 0) {
    // The hidden windows and the long run need no display: SDL's offscreen driver, unless one was chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
  if (parts && RunParts() != 0) return 1;
  if (longRunFrames > 0 && RunLong(longRunFrames) != 0) return 1;
#else
  if (parts || longRunFrames > 0) return Fail("--parts and --long-run need the platform layer's object counts");
#endif
  if (loopSeconds > 0 && RunLoop(loopSeconds, label) != 0) return 1;
  if (pacedSeconds > 0 && RunPaced(pacedSeconds, maximised, label) != 0) return 1;
  return 0;
}
