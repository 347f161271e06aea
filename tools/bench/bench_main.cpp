// brevandil-bench: how fast the frame is drawn and shown, against what the machine can do, and whether
// a long run holds its buffers and memory. Every figure goes to stdout as one `name=value` line;
// scripts/bench.sh gathers them from the runs it makes and judges the goals.
//
//   brevandil-bench [--parts] [--long-run FRAMES] [--loop SECONDS] [--label NAME]
//     --parts          a frame without presenting and its parts, and the fill and copy limits, at
//                      784x562, 1920x1080 and 3840x2160, on hidden windows
//     --long-run N     N frames of RenderFrame presenting without waiting: live buffers, resident memory
//                      and the object counts after release
//     --loop S         the program's main loop for S seconds on the display, presenting without waiting
//     --label NAME     names the loop's figure loop_fps_NAME_WxH (default: linux, or windows)
//   The command line follows the rules of tools/command_line.
//   With none of --parts, --long-run and --loop: --parts --long-run 1000000. --loop goes alone: the
//   other two draw on SDL's offscreen driver, the loop on the real display.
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
    "Usage: brevandil-bench [--parts] [--long-run FRAMES] [--loop SECONDS] [--label NAME]\n"
    "\n"
    "Prints how fast the frame is drawn and shown, one name=value line a figure.\n"
    "\n"
    "  --parts            a frame without presenting and its parts, and the fill and copy limits, at\n"
    "                     784x562, 1920x1080 and 3840x2160, on hidden windows\n"
    "  --long-run FRAMES  FRAMES frames (1 to 2147483647) presenting without waiting: live buffers,\n"
    "                     resident memory and the object counts after release\n"
    "  --loop SECONDS     the program's main loop on the display for SECONDS (more than 0, less than 3600,\n"
    "                     decimals allowed), presenting without waiting; goes alone\n"
    "  --label NAME       names the loop's figure loop_fps_NAME_WxH (default: " BREVANDIL_BENCH_LABEL ")\n"
    "  --help             this text\n"
    "  --version          the name and version of the tool\n"
    "\n"
    "With none of --parts, --long-run and --loop: --parts --long-run 1000000.\n"
    "Exit status: 0 done, 1 a measurement or the output failed, 2 bad arguments.\n";
constexpr std::int64_t MaxLongRunFrames = 2147483647;
constexpr double MaxLoopSeconds = 3600;

constexpr OptionSpec BenchOptions[] = {{"--parts", false}, {"--long-run", true}, {"--loop", true}, {"--label", true}};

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
    Figure(AtSize("frame_us", parts.width, parts.height), parts.frameUs, 1);
    Figure(AtSize("figures_us", parts.width, parts.height), parts.figuresUs, 2);
    Figure(AtSize("clear_us", parts.width, parts.height), parts.clearUs, 1);
    Figure(AtSize("lines_us", parts.width, parts.height), parts.linesUs, 1);
    Figure(AtSize("fill_us", parts.width, parts.height), parts.fillUs, 1);
    Figure(AtSize("copy_us", parts.width, parts.height), parts.copyUs, 1);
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
  if (const std::string* name = line.Value("--label")) label = *name;
  if (loopSeconds > 0 && (parts || longRunFrames > 0)) {
    return ReportFailure(Tool, ExitUsage, "--loop goes alone: it draws on the display, the others on none (see --help)");
  }
  const bool defaults = !parts && longRunFrames == 0 && loopSeconds == 0;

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
  return OutputError.empty() ? ExitDone : Fail(OutputError);
}
