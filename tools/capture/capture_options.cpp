/*
 * Turns the argument list into a checked CaptureOptions or a one-line error. The shared parser
 * splits the arguments by the option table, ParseCaptureOptions reads each value into a local
 * copy, and the rules between options are tested only after all are read, so their order does not
 * matter. The caller's struct is written only when true is returned. The frame count, the GIF
 * delay and the help text are worked out here too.
 */
#include "tools/capture/capture_options.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "tools/command_line/command_line.h"

namespace {

// The last branch of the loop in ParseCaptureOptions takes whatever the others leave as --delay,
// so a new entry here needs its own branch there.
constexpr OptionSpec CaptureOptionSpecs[] = {
    {"--frame", true}, {"--frames", true}, {"--out", true}, {"--size", true}, {"--delay", true},
};

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  // Without this test a shorter text would start the comparison before its first character.
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) {
                      // A byte of a UTF-8 name can be negative as a plain char, which tolower must
                      // not be given.
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

bool ParseFrames(std::string_view text, CaptureOptions* out, std::string* error) {
  const auto range = ParseFrameRange("--frames", text, MaxFrameNumber, error);
  if (!range) return false;
  out->firstFrame = range->first;
  out->endFrame = range->end;
  out->frameStep = range->step;
  return true;
}

bool ParseCaptureSize(std::string_view text, CaptureOptions* out, std::string* error) {
  // Exactly one x, in either case: 784562 has none, and in 1x2x3 the first and last differ.
  // Testing the shape first leaves the message below to speak of the range alone.
  if (text.find_first_of("xX") == std::string_view::npos ||
      text.find_first_of("xX") != text.find_last_of("xX")) {
    *error = "--size takes WxH such as 784x562, got " + Quoted(text);
    return false;
  }
  const auto size = ParseSize(text, 1, MaxCaptureSide);
  if (!size) {
    *error = "--size: each side is a whole number of pixels from 1 to " + std::to_string(MaxCaptureSide) +
             ", got " + Quoted(text);
    return false;
  }
  out->width = static_cast<int>(size->width);
  out->height = static_cast<int>(size->height);
  return true;
}

bool ParseDelay(std::string_view text, CaptureOptions* out, std::string* error) {
  const auto delay = ParseWhole(text, MinDelayMilliseconds, MaxDelayMilliseconds);
  if (!delay) {
    *error = "--delay is a whole number of milliseconds from " + std::to_string(MinDelayMilliseconds) + " to " +
             std::to_string(MaxDelayMilliseconds) + ", got " + Quoted(text);
    return false;
  }
  out->delayMilliseconds = static_cast<int>(*delay);
  return true;
}

}  // namespace

bool ParseCaptureOptions(const std::vector<std::string>& args, CaptureOptions* options, std::string* error) {
  if (args.empty()) {
    *error = "nothing to do: give --frame K or --frames A:B[:STEP], and --out F";
    return false;
  }
  CommandLine line;
  if (!ParseCommandLine(args, CaptureOptionSpecs, &line, error)) return false;
  // Help and version return before the checks below, so they need neither a frame option nor
  // --out.
  if (line.request != CommandRequest::Run) {
    *options = CaptureOptions{};
    options->mode = line.request == CommandRequest::Help ? CaptureMode::Help : CaptureMode::Version;
    return true;
  }

  CaptureOptions parsed;
  for (const auto& [name, value] : line.given) {
    if (name == "--frame") {
      const auto frame = ParseWhole(value, 0, MaxFrameNumber);
      if (!frame) {
        *error = "--frame: the frame number is a whole number from 0 to " + std::to_string(MaxFrameNumber) +
                 ", got " + Quoted(value);
        return false;
      }
      parsed.mode = CaptureMode::Still;
      parsed.firstFrame = *frame;
      // The end is exclusive: --frame 7 gives 7 and 8. For MaxFrameNumber the sum no longer fits
      // 32 signed bits, hence the 64-bit fields.
      parsed.endFrame = *frame + 1;
    } else if (name == "--frames") {
      if (!ParseFrames(value, &parsed, error)) return false;
      parsed.mode = CaptureMode::Motion;
    } else if (name == "--out") {
      parsed.outPath = value;
    } else if (name == "--size") {
      if (!ParseCaptureSize(value, &parsed, error)) return false;
    } else if (!ParseDelay(value, &parsed, error)) {
      return false;
    }
  }

  const auto given = [&](std::string_view name) { return line.Has(name); };
  if (given("--frame") && given("--frames")) {
    *error = "--frame and --frames exclude each other";
    return false;
  }
  // A fresh CaptureOptions starts in Help mode, so here it means that neither frame option was
  // given; a real help request has already returned.
  if (parsed.mode == CaptureMode::Help) {
    *error = "say which frames to draw: --frame K or --frames A:B[:STEP]";
    return false;
  }
  if (!given("--out")) {
    *error = "--out F is required";
    return false;
  }
  if (parsed.mode == CaptureMode::Still) {
    // Asks the command line, not the parsed value: --delay 20 would look the same as the default.
    if (given("--delay")) {
      *error = "--delay belongs to --frames; a single frame has no delay";
      return false;
    }
    if (!EndsWithNoCase(parsed.outPath, ".png")) {
      *error = "--frame writes a PNG, so the --out name must end in .png, got " + Quoted(parsed.outPath);
      return false;
    }
  } else if (!EndsWithNoCase(parsed.outPath, ".gif")) {
    *error = "--frames writes an animated GIF, so the --out name must end in .gif, got " + Quoted(parsed.outPath);
    return false;
  }
  *options = parsed;
  return true;
}

// Division rounded up, as a last partial step still draws a frame: 0:10:3 gives (10 - 0 + 3 - 1) /
// 3 = 4, for frames 0, 3, 6 and 9. The step must not be zero.
std::int64_t MotionFrameCount(const CaptureOptions& options) {
  return (options.endFrame - options.firstFrame + options.frameStep - 1) / options.frameStep;
}

// Adding 5 before the truncating division rounds halves up: 24 gives 29 / 10 = 2, 25 gives 30 / 10
// = 3.
int DelayCentiseconds(int milliseconds) { return (milliseconds + 5) / 10; }

// The limits and defaults in this text are typed out, so a change to the constants in the header
// must be repeated here.
std::string CaptureUsage(bool gifAvailable) {
  std::string usage =
      "Usage: brevandil-capture --frame K --out F.png [--size WxH]\n"
      "       brevandil-capture --frames A:B[:STEP] --out F.gif [--size WxH] [--delay MS]\n"
      "\n"
      "Draws frames exactly as brevandil does, on a hidden window, and writes them to a file.\n"
      "Frame K is the picture after the spin clock has advanced K times from the start (K degrees, modulo 360).\n"
      "\n"
      "  --frame K            one frame, written as a PNG (RGB, 8 bits a channel)\n"
      "  --frames A:B[:STEP]  frames A, A+STEP, ... below B (STEP 1 unless given), written as a looping GIF\n"
      "  --out F              the file to write; it appears only once complete, and an existing file is\n"
      "                       replaced only on success\n"
      "  --size WxH           the picture's size in pixels, each side 1 to 8192 (default 784x562, the client\n"
      "                       area of the program's window on a default Windows desktop)\n"
      "  --delay MS           time each GIF frame is shown, 10 to 655350 ms (default 20); GIF counts in\n"
      "                       hundredths of a second, so MS is rounded to the nearest 10 ms, 5 rounding up\n"
      "  --help               this text\n"
      "  --version            the name and version of the tool\n"
      "\n"
      "Each option is given once, as --name VALUE or --name=VALUE. Frame numbers run from 0 to 2147483647.\n"
      "The same arguments always give the same bytes.\n"
      "Exit status: 0 done, 1 the picture could not be drawn or written, 2 bad arguments.\n";
  if (!gifAvailable) usage += "This build writes PNG only: --frames needs a build with giflib.\n";
  return usage;
}
