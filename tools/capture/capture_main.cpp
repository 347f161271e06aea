// brevandil-capture: frames of the program drawn by its own renderer, written as a PNG or an animated GIF.
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/failure_report.h"
#include "tools/capture/atomic_file.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/frame_capture.h"
#include "tools/capture/png_encoding.h"

#if BREVANDIL_CAPTURE_GIF
#include "tools/capture/gif_encoding.h"
#endif

#if defined(_WIN32)
#include "platform/windows_api.h"
#include <shellapi.h>
#endif

namespace {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

#if defined(_WIN32)
// The arguments as UTF-8, from the wide command line, so that any file name gets through.
std::vector<std::string> CommandLineArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<std::size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
    if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), bytes, nullptr, nullptr);
    args.push_back(arg);
  }
  LocalFree(wide);
  return args;
}
#else
std::vector<std::string> CommandLineArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }
#endif

int Report(int status, const std::string& message) {
  // Where the platform layer has already said why (no display, no device), that line is the one.
  if (!failure_report::Told()) std::fprintf(stderr, "brevandil-capture: %s\n", message.c_str());
  return status;
}

PictureView ViewOf(const FramePixels& frame) {
  return {static_cast<int>(frame.width), static_cast<int>(frame.height), frame.argb};
}

// Closes the device and the window on every way out.
struct CaptureScope {
  CaptureScope() = default;
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;
  ~CaptureScope() { CloseCapture(); }
};

bool EncodeStill(const CaptureOptions& options, std::vector<unsigned char>* bytes, std::string* error) {
  FramePixels frame;
  if (!CaptureFrame(options.firstFrame, &frame, error)) return false;
  CloseCapture();  // the device's buffers go before the encoder needs its own: large pictures peak lower
  return EncodePng(ViewOf(frame), bytes, error);
}

#if BREVANDIL_CAPTURE_GIF
// The clear colour and the figures' colours: the only ones a frame holds.
constexpr RgbColor ScenePalette[] = {{0, 0, 0}, {255, 0, 0}, {255, 255, 0}};

bool EncodeMotion(const CaptureOptions& options, std::vector<unsigned char>* bytes, std::string* error) {
  GifAnimation animation;
  if (!animation.Begin(options.width, options.height, ScenePalette, DelayCentiseconds(options.delayMilliseconds),
                       error)) {
    return false;
  }
  const std::int64_t count = MotionFrameCount(options);
  FramePixels frame;
  for (std::int64_t i = 0; i < count; ++i) {
    if (!CaptureFrame(options.firstFrame + i * options.frameStep, &frame, error) ||
        !animation.AddFrame(ViewOf(frame), error)) {
      return false;
    }
  }
  return animation.Finish(bytes, error);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  CaptureOptions options;
  std::string error;
  if (!ParseCaptureOptions(CommandLineArguments(argc, argv), &options, &error)) {
    return Report(ExitUsage, error + " (see --help)");
  }
  if (options.mode == CaptureMode::Help) {
    std::fputs(CaptureUsage(BREVANDIL_CAPTURE_GIF != 0).c_str(), stdout);
    return ExitDone;
  }
#if !BREVANDIL_CAPTURE_GIF
  if (options.mode == CaptureMode::Motion) {
    return Report(ExitUsage, "--frames: this build writes PNG only; GIF output needs a build with giflib");
  }
#endif

  RemovePendingFileOnInterrupt();
  AtomicFile out;
  if (!out.Open(options.outPath, &error)) return Report(ExitFailed, error);

  std::vector<unsigned char> bytes;
  {
    CaptureScope scope;
    if (!OpenCapture(options.width, options.height, &error)) return Report(ExitFailed, error);
    bool encoded = false;
    if (options.mode == CaptureMode::Still) {
      encoded = EncodeStill(options, &bytes, &error);
    } else {
#if BREVANDIL_CAPTURE_GIF
      encoded = EncodeMotion(options, &bytes, &error);
#endif
    }
    if (!encoded) return Report(ExitFailed, error);
  }
  if (!out.Commit(bytes, &error)) return Report(ExitFailed, error);
  return ExitDone;
}
