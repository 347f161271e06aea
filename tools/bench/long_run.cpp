/*
 * Opens the bench device, then drains messages and renders once per frame, reading the live object
 * counters and resident memory between frames. The figure buffers and device are released before
 * their objects are counted, and windows are counted only after the bench device is closed.
 */
#include "tools/bench/long_run.h"

#include <algorithm>
#include <chrono>

#include "platform/tool_extras.h"
#include "render/device_lifetime.h"
#include "render/frame_renderer.h"
#include "scene/spin.h"
#include "tools/bench/resident_memory.h"

namespace {

using layer_objects::LiveObjects;
using layer_objects::ObjectKind;

constexpr std::int64_t SampleEvery = 1000;

}  // namespace

bool RunLongRun(const LongRunPlan& plan, LongRunReport* report, std::string* error) {
  *report = LongRunReport{};
  // Taken before the bench opens its window, so windows that already exist are not counted as left
  // over.
  const int windowsBefore = LiveObjects(ObjectKind::Window);
  if (!OpenBenchDevice(plan.window, error)) return false;
  SpinDegrees = 0;
  const auto started = std::chrono::steady_clock::now();
  report->residentStartKib = ResidentKib();
  // Stands as the base when warmUpFrames is 0, which drawn, starting at 1, never equals.
  report->residentAfterWarmUpKib = report->residentStartKib;

  for (std::int64_t frame = 0; frame < plan.frames; ++frame) {
    DrainBenchMessages();
    RenderFrame();
    if (plan.afterFrame) plan.afterFrame(frame);
    const int buffers = LiveObjects(ObjectKind::VertexBuffer);
    report->mostLiveBuffers = std::max(report->mostLiveBuffers, buffers);
    if (buffers > 3 && report->firstFrameOverThree < 0) report->firstFrameOverThree = frame;

    const std::int64_t drawn = frame + 1;
    if (drawn == plan.warmUpFrames) {
      report->residentAfterWarmUpKib = ResidentKib();
      report->residentHighestAfterWarmUpKib = report->residentAfterWarmUpKib;
    } else if (drawn > plan.warmUpFrames && drawn % SampleEvery == 0) {
      // With a warm-up of 1000 the first sample here comes at frame 2000, as 1000 took the branch
      // above.
      report->residentHighestAfterWarmUpKib = std::max(report->residentHighestAfterWarmUpKib, ResidentKib());
    }
    report->framesDrawn = drawn;
  }
  report->residentEndKib = ResidentKib();
  if (report->framesDrawn < plan.warmUpFrames) {
    // A run of 500 frames with a warm-up of 1000 takes its end as base, so it shows no growth.
    report->residentAfterWarmUpKib = report->residentEndKib;
  }
  report->residentHighestAfterWarmUpKib = std::max(report->residentHighestAfterWarmUpKib, report->residentEndKib);
  report->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  ReleaseFigureBuffers();
  ReleaseDirect3D();
  report->liveAfterRelease = {LiveObjects(ObjectKind::Direct3D), LiveObjects(ObjectKind::Device),
                              LiveObjects(ObjectKind::VertexBuffer), LiveObjects(ObjectKind::Surface)};
  CloseBenchDevice();
  SpinDegrees = 0;
  report->windowsLeft = LiveObjects(ObjectKind::Window) - windowsBefore;
  return true;
}
