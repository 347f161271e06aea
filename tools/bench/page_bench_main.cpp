// brevandil-bench.html: the frame and its parts as `brevandil-bench --parts` times them, at the program's
// back-buffer size, drawn by the same device compiled to WebAssembly and run by the browser. Each figure
// is one `web_loop_NAME_WxH=value` line on the console, then "brevandil-bench: exit code N" (0 measured,
// 1 not: the reason is on the console before it).
//
// The page's window is its viewport, so whoever opens the page gives it a viewport of 784 x 562 CSS
// pixels at a scale of 1; at any other size the back buffer comes out otherwise and the bench says so.

#include <cstdio>
#include <string>

#include "tools/bench/frame_parts.h"
#include "tools/draw_window/draw_window.h"

namespace {

constexpr int Width = 784;
constexpr int Height = 562;

void Figure(const char* name, double value) { std::printf("web_loop_%s_%dx%d=%.2f\n", name, Width, Height, value); }

int Measure() {
  UseHeadlessDisplay();
  FrameParts parts;
  std::string error;
  if (!MeasureFrameParts(Width, Height, &parts, &error)) {
    std::fprintf(stderr, "brevandil-bench: %s\n", error.c_str());
    return 1;
  }
  Figure("frame_us", parts.frameUs);
  Figure("frame_cold_us", parts.coldFrameUs);
  Figure("clear_us", parts.clearUs);
  Figure("figures_us", parts.figuresUs);
  Figure("lines_us", parts.linesUs);
  Figure("fill_us", parts.fillUs);
  return 0;
}

}  // namespace

int main() {
  const int code = Measure();
  std::printf("brevandil-bench: exit code %d\n", code);
  return code;
}
