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
//   The command line follows the rules of tools/command_line.
//   With none of --parts, --long-run, --loop and --paced: --parts --long-run 1000000. --loop and --paced
//   go alone: the first two draw on SDL's offscreen driver, the loops on the real display.
//   --parts and --long-run need our own platform layer (its object counts); the Windows build loops only.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "tools/bench/frame_loop.h"
#include "tools/command_line/command_line.h"
#include "tools/command_line/tool_output.h"
#include "tools/draw_window/draw_window.h"

#if BREVANDIL_BENCH_OWN_LAYER
#include "tools/bench/frame_parts.h"
#include "tools/bench/long_run.h"
#endif

namespace {

constexpr const char* Tool = "brevandil-bench";
constexpr const char* Usage =
    "Usage: brevandil-bench [--parts] [--long-run FRAMES]\n"
    "  or:  brevandil-bench --loop SECONDS [--label NAME]\n"
    "  or:  brevandil-bench --paced SECONDS [--maximised] [--label NAME]\n"
    "  or:  brevandil-bench --help | --version\n"
    "\n"
    "Prints how fast the frame is drawn and shown, one name=value line a figure.\n"
    "With none of --parts, --long-run, --loop and --paced: --parts --long-run 1000000.\n"
    "\n"
    "Options:\n"
    "  --parts            a frame without presenting and its parts, and the fill and copy limits, at\n"
    "                     784x562, 1920x1080 and 3840x2160, on hidden windows\n"
    "  --long-run FRAMES  FRAMES frames (1 to 2147483647) presenting without waiting: live buffers,\n"
    "                     resident memory and the object counts after release\n"
    "  --loop SECONDS     the program's main loop on the display for SECONDS (more than 0, less than 3600,\n"
    "                     decimals allowed), presenting without waiting; not with --parts, --long-run or\n"
    "                     --paced\n"
    "  --paced SECONDS    the program's own loop for SECONDS (as --loop), presenting at the display's pace:\n"
    "                     processor time per presented frame of this process and of the display's\n"
    "                     processes (their ids in BREVANDIL_BENCH_SERVER_PIDS); not with --parts,\n"
    "                     --long-run or --loop\n"
    "  --maximised        with --paced only: the window maximised, not at the program's size\n"
    "  --label NAME       names the loop's figures, loop_fps_NAME_WxH and paced_..._NAME_default\n"
    "                     (default: " BREVANDIL_BENCH_LABEL ")\n"
    "  -h, --help         print this text and exit\n"
    "  --version          print the name and version and exit\n"
    "\n"
    "Each option is given at most once, as --name VALUE or --name=VALUE; numbers are plain decimal digits\n"
    "(no sign, no exponent), and a word starting with -- is never taken as a value. --help and --version\n"
    "win over everything else.\n"
    "\n"
    "Exit status: 0 done; 1 a measurement or the output failed; 2 bad arguments.\n";
constexpr std::int64_t MaxLongRunFrames = 2147483647;
constexpr double MaxLoopSeconds = 3600;

constexpr OptionSpec BenchOptions[] = {{"--parts", false}, {"--long-run", true}, {"--loop", true},
                                       {"--paced", true},  {"--maximised", false}, {"--label", true}};

// Why stdout could not be written, once it could not; the figures after it are not tried.
std::string OutputError;

void Print(const std::string& line) {
  if (OutputError.empty()) WriteStandardOutput(line + "\n", &OutputError);
}

void Figure(const std::string& name, double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  Print(name + "=" + text);
}

void Figure(const std::string& name, long long value) { Print(name + "=" + std::to_string(value)); }

// "name_WxH", built by appending (GCC 12 warns wrongly about a chain of operator+ on strings here).
std::string AtSize(const char* name, int width, int height) {
  std::string text(name);
  text.append("_").append(std::to_string(width)).append("x").append(std::to_string(height));
  return text;
}

int Fail(const std::string& what) { return ReportFailure(Tool, ExitFailed, what); }

// Seconds as plain decimal digits with an optional fraction ("2", "0.5"); nothing otherwise.
std::optional<double> ParseSeconds(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (point != std::string_view::npos && fraction.empty()) return std::nullopt;
  const auto seconds = ParseWhole(whole, 0, static_cast<std::int64_t>(MaxLoopSeconds));
  if (!seconds || fraction.size() > 9) return std::nullopt;
  double value = static_cast<double>(*seconds);
  if (!fraction.empty()) {
    const auto digits = ParseWhole(fraction, 0, 999999999);
    if (!digits) return std::nullopt;
    double scale = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i) scale *= 10;
    value += static_cast<double>(*digits) / scale;
  }
  if (value <= 0 || value >= MaxLoopSeconds) return std::nullopt;
  return value;
}

#if BREVANDIL_BENCH_OWN_LAYER
int RunParts() {
  constexpr int Sizes[][2] = {{784, 562}, {1920, 1080}, {3840, 2160}};
  for (const auto& size : Sizes) {
    FrameParts parts;
    std::string error;
    if (!MeasureFrameParts(size[0], size[1], &parts, &error)) return Fail(error);
    Figure(AtSize("frame_us", parts.width, parts.height), parts.frameUs, 2);
    Figure(AtSize("frame_cold_us", parts.width, parts.height), parts.coldFrameUs, 2);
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
  // After the warm-up when the run got that far, and at the end when that came later: each name once.
  const bool warmedUp = report.framesDrawn >= plan.warmUpFrames;
  if (warmedUp) Figure("rss_kib_after_" + warm, report.residentAfterWarmUpKib);
  if (report.framesDrawn != plan.warmUpFrames) {
    Figure("rss_kib_after_" + std::to_string(report.framesDrawn), report.residentEndKib);
  }
  if (warmedUp) Figure("rss_kib_highest_after_" + warm, report.residentHighestAfterWarmUpKib);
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
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(CommandLineArguments(argc, argv), BenchOptions, &line, &error)) {
    return ReportFailure(Tool, ExitUsage, error + " (see --help)");
  }
  if (line.request == CommandRequest::Help) {
    return WriteStandardOutput(Usage, &error) ? ExitDone : ReportFailure(Tool, ExitFailed, error);
  }
  if (line.request == CommandRequest::Version) return AnswerVersion(Tool);
  const bool parts = line.Has("--parts");
  long long longRunFrames = 0;
  double loopSeconds = 0;
  std::string label = BREVANDIL_BENCH_LABEL;
  if (const std::string* frames = line.Value("--long-run")) {
    const auto value = ParseWhole(*frames, 1, MaxLongRunFrames);
    if (!value) {
      return ReportFailure(Tool, ExitUsage,
                           "--long-run: FRAMES is a whole number from 1 to " + std::to_string(MaxLongRunFrames) +
                               ", got " + Quoted(*frames) + " (see --help)");
    }
    longRunFrames = *value;
  }
  if (const std::string* seconds = line.Value("--loop")) {
    const auto value = ParseSeconds(*seconds);
    if (!value) {
      return ReportFailure(Tool, ExitUsage,
                           "--loop: SECONDS is a decimal number above 0 and below 3600, got " + Quoted(*seconds) +
                               " (see --help)");
    }
    loopSeconds = *value;
  }
  double pacedSeconds = 0;
  if (const std::string* seconds = line.Value("--paced")) {
    const auto value = ParseSeconds(*seconds);
    if (!value) {
      return ReportFailure(Tool, ExitUsage,
                           "--paced: SECONDS is a decimal number above 0 and below 3600, got " + Quoted(*seconds) +
                               " (see --help)");
    }
    pacedSeconds = *value;
  }
  const bool maximised = line.Has("--maximised");
  if (const std::string* name = line.Value("--label")) label = *name;
  const bool onDisplay = loopSeconds > 0 || pacedSeconds > 0;
  if ((onDisplay && (parts || longRunFrames > 0)) || (loopSeconds > 0 && pacedSeconds > 0)) {
    return ReportFailure(Tool, ExitUsage,
                         "--loop and --paced go alone: they draw on the display, the others on none (see --help)");
  }
  if (maximised && pacedSeconds == 0) {
    return ReportFailure(Tool, ExitUsage, "--maximised belongs to --paced (see --help)");
  }
  const bool defaults = !parts && longRunFrames == 0 && !onDisplay;

#if BREVANDIL_BENCH_OWN_LAYER
  if (defaults || parts || longRunFrames > 0) UseHeadlessDisplay();  // hidden windows and the long run
  if ((defaults || parts) && RunParts() != 0) return ExitFailed;
  if (OutputError.empty() && (defaults || longRunFrames > 0) &&
      RunLong(defaults ? 1000000 : longRunFrames) != 0) {
    return ExitFailed;
  }
#else
  if (defaults || parts || longRunFrames > 0) {
    return Fail("--parts and --long-run need the platform layer's object counts");
  }
#endif
  if (OutputError.empty() && loopSeconds > 0 && RunLoop(loopSeconds, label) != 0) return ExitFailed;
  if (OutputError.empty() && pacedSeconds > 0 && RunPaced(pacedSeconds, maximised, label) != 0) return ExitFailed;
  return OutputError.empty() ? ExitDone : Fail(OutputError);
}
