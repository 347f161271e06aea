// Running the capture tool as its own process, the way a user does (our own platform only), without a
// display: the tool must need none.
#include "tests/capture/capture_test_support.h"

RunningCapture StartCapture(ToolRun run) {
  // The settings that would give the tool a display, or choose its video driver for it.
  run.unsetEnvironment.insert(run.unsetEnvironment.end(), {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  return StartTool(BREVANDIL_CAPTURE_TOOL, run);
}

RunningCapture StartCapture(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment) {
  ToolRun run;
  run.args = args;
  run.extraEnvironment = extraEnvironment;
  return StartCapture(run);
}

ProcessResult WaitForCapture(const RunningCapture& running) { return WaitForTool(running); }

ProcessResult RunCapture(ToolRun run) { return WaitForCapture(StartCapture(std::move(run))); }

ProcessResult RunCapture(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment) {
  return WaitForCapture(StartCapture(args, extraEnvironment));
}
