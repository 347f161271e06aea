// brevandil-capture: frames of the program drawn by its own renderer, written as a PNG or an animated GIF.
#include <new>
#include <span>
#include <string>
#include <vector>

#include "tools/capture/atomic_file.h"
#include "tools/capture/picture_output.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/frame_capture.h"
#include "tools/capture/png_encoding.h"
#include "tools/command_line/command_line.h"
#include "tools/command_line/tool_output.h"

#if BREVANDIL_CAPTURE_GIF
#include "tools/capture/gif_encoding.h"
#endif

namespace {

// Turns a checked command line into one picture. main parses the arguments, answers the requests
// that only print text, and refuses what it can before anything is drawn. Capture then opens the
// output, opens the renderer, lets WriteStill or WriteMotion pass encoded bytes to the
// PictureOutput, and commits last, so a file target changes only after the whole picture was
// written. Failures travel up as false with a message in error, and go to Report together with the
// exit status.
constexpr const char* Tool = "brevandil-capture";

int Report(int status, const std::string& message) { return ReportFailure(Tool, status, message); }

// The view borrows the frame's pixels, so the frame must outlive it and stay unchanged while it is
// in use.
PictureView ViewOf(const FramePixels& frame) {
  return {static_cast<int>(frame.width), static_cast<int>(frame.height), frame.argb};
}

// Closes the device and the window on every way out.
struct CaptureScope {
  CaptureScope() = default;
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;
  // This also runs after a failed OpenCapture and after WriteStill has closed the capture itself,
  // so CloseCapture must bear a partly opened state and a second call.
  ~CaptureScope() { CloseCapture(); }
};

bool WriteStill(const CaptureOptions& options, PictureOutput* out, std::string* error) {
  std::vector<unsigned char> bytes;
  {
    FramePixels frame;
    if (!CaptureFrame(options.firstFrame, &frame, error)) return false;
    CloseCapture();  // the device's buffers go before the encoder needs its own: large pictures peak lower
    if (!EncodePng(ViewOf(frame), &bytes, error)) return false;
  }
  return out->Write(bytes, error);
}

#if BREVANDIL_CAPTURE_GIF
// The clear colour and the figures' colours: the only ones a frame holds.
constexpr RgbColor ScenePalette[] = {{0, 0, 0}, {255, 0, 0}, {255, 255, 0}};

// Each frame goes to the file as soon as it is encoded.
bool WriteMotion(const CaptureOptions& options, PictureOutput* out, std::string* error) {
  GifAnimation animation;
  // The animation holds on to this sink, which carries only the pointer, so out must outlive the
  // animation.
  const auto sink = [out](std::span<const unsigned char> bytes, std::string* why) { return out->Write(bytes, why); };
  if (!animation.Begin(options.width, options.height, ScenePalette, DelayCentiseconds(options.delayMilliseconds),
                       sink, error)) {
    return false;
  }
  const std::int64_t count = MotionFrameCount(options);
  FramePixels frame;
  for (std::int64_t i = 0; i < count; ++i) {
    // With 0:10:3 the count is 4 and i runs from 0 to 3, which draws frames 0, 3, 6 and 9.
    if (!CaptureFrame(options.firstFrame + i * options.frameStep, &frame, error) ||
        !animation.AddFrame(ViewOf(frame), error)) {
      return false;
    }
  }
  return animation.Finish(error);
}
#else
bool WriteMotion(const CaptureOptions&, PictureOutput*, std::string* error) {
  *error = "--frames: this build writes PNG only; GIF output needs a build with giflib";
  return false;
}
#endif

int Capture(const CaptureOptions& options) {
  std::string error;
  // Installed before Open makes the temporary; the other way round, an interrupt in between would
  // leave it behind.
  RemovePendingFileOnInterrupt();
  PictureOutput out;
  // Opened before the renderer, so a target that cannot be written fails without any drawing.
  if (!out.Open(options.outPath, &error)) return Report(ExitFailed, error);
  {
    // Declared before OpenCapture so that its failure path is covered too; the block ends before
    // Commit, so the renderer is gone by then.
    CaptureScope scope;
    if (!OpenCapture(options.width, options.height, &error)) return Report(ExitFailed, error);
    const bool written = options.mode == CaptureMode::Still ? WriteStill(options, &out, &error)
                                                            : WriteMotion(options, &out, &error);
    if (!written) return Report(ExitFailed, error);
  }
  if (!out.Commit(&error)) return Report(ExitFailed, error);
  return ExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  CaptureOptions options;
  std::string error;
  if (!ParseCaptureOptions(CommandLineArguments(argc, argv), &options, &error)) {
    return Report(ExitUsage, error + " (see --help)");
  }
  if (options.mode == CaptureMode::Help) {
    if (!WriteStandardOutput(CaptureUsage(BREVANDIL_CAPTURE_GIF != 0), &error)) return Report(ExitFailed, error);
    return ExitDone;
  }
  if (options.mode == CaptureMode::Version) return AnswerVersion(Tool);
  // Refused here as a usage error, before WriteMotion's own refusal could come after an output and
  // a device were opened.
  if (options.mode == CaptureMode::Motion && BREVANDIL_CAPTURE_GIF == 0) {
    return Report(ExitUsage, "--frames: this build writes PNG only; GIF output needs a build with giflib");
  }
  if (!OutputIsNoTerminal(options.outPath, &error)) return Report(ExitUsage, error);
  try {
    return Capture(options);
  } catch (const std::bad_alloc&) {
    // The temporary went with the PictureOutput as the stack unwound.
    return Report(ExitFailed, "not enough memory for a " + std::to_string(options.width) + "x" +
                                  std::to_string(options.height) + " frame");
  }
}
