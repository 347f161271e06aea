/*
 * Turns the argument list into a CaptureOptions that the rest of the tool can use without checking
 * again. ParseCommandLine first splits the words into names and values; the helpers here then
 * convert each value and check its range, and ParseCaptureOptions last checks which options may
 * stand together. Everything is gathered in a local copy that reaches the caller only on success.
 * MotionFrameCount and DelayCentiseconds derive what the GIF writer needs from values that passed
 * those checks.
 */
#include "tools/capture/capture_options.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "tools/command_line/command_line.h"

namespace {

// Each of these takes a value. --help, -h and --version are missing on purpose: ParseCommandLine
// recognises them before it looks at this table.
constexpr OptionSpec CaptureOptionSpecs[] = {
    {"--frame", true}, {"--frames", true}, {"--out", true}, {"--size", true}, {"--delay", true},
};

// The length test comes first because stepping back from the end of a shorter text would leave its
// bounds. The casts matter too: std::tolower is undefined for a negative char, which a UTF-8 byte
// can be. "A.PNG" matches ".png".
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

// The end stays exclusive: "0:10:3" stores 0, 10 and 3, and frame 10 is not drawn. On failure out
// is untouched and error already holds the message.
bool ParseFrames(std::string_view text, CaptureOptions* out, std::string* error) {
  const auto range = ParseFrameRange("--frames", text, MaxFrameNumber, error);
  if (!range) return false;
  out->firstFrame = range->first;
  out->endFrame = range->end;
  out->frameStep = range->step;
  return true;
}

// Two refusals with two messages: one for a text that lacks exactly one x or X, where the first
// and last position differ or there is none, and one for sides that are no number or out of range.
bool ParseCaptureSize(std::string_view text, CaptureOptions* out, std::string* error) {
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
  // Both sides are at most MaxCaptureSide, so narrowing to int loses nothing.
  out->width = static_cast<int>(size->width);
  out->height = static_cast<int>(size->height);
  return true;
}

// The lower bound of 10 ms keeps DelayCentiseconds from giving 0, and the upper one keeps its
// result within 65535.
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
  // ParseCommandLine stops at a request for text, so the other arguments were not checked and the
  // options go back to their defaults with just the mode set.
  if (line.request != CommandRequest::Run) {
    *options = CaptureOptions{};
    options->mode = line.request == CommandRequest::Help ? CaptureMode::Help : CaptureMode::Version;
    return true;
  }

  // The default mode, Help, doubles as the mark for "no frames chosen yet" and is tested after the
  // loop.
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
      // For the highest frame number this is 2147483648, which needs the 64-bit field.
      parsed.endFrame = *frame + 1;
    } else if (name == "--frames") {
      if (!ParseFrames(value, &parsed, error)) return false;
      parsed.mode = CaptureMode::Motion;
    } else if (name == "--out") {
      parsed.outPath = value;
    } else if (name == "--size") {
      // The last branch takes whatever name is left, which is --delay as long as
      // CaptureOptionSpecs holds these five names. A new option needs a branch of its own before
      // it, or its value would be read as a delay.
      if (!ParseCaptureSize(value, &parsed, error)) return false;
    } else if (!ParseDelay(value, &parsed, error)) {
      return false;
    }
  }

  const auto given = [&](std::string_view name) { return line.Has(name); };
  // Must come before the mode is relied on: with both options given, the mode is simply that of
  // the later one.
  if (given("--frame") && given("--frames")) {
    *error = "--frame and --frames exclude each other";
    return false;
  }
  // Help requests returned above, so Help here means that neither --frame nor --frames was given.
  if (parsed.mode == CaptureMode::Help) {
    *error = "say which frames to draw: --frame K or --frames A:B[:STEP]";
    return false;
  }
  if (!given("--out")) {
    *error = "--out F is required";
    return false;
  }
  const bool toStandardOutput = parsed.outPath == StandardOutputName;
  if (parsed.mode == CaptureMode::Still) {
    // Asks the command line and not parsed.delayMilliseconds, which holds a default even when no
    // delay was given.
    if (given("--delay")) {
      *error = "--delay belongs to --frames; a single frame has no delay";
      return false;
    }
    if (!toStandardOutput && !EndsWithNoCase(parsed.outPath, ".png")) {
      *error = "--frame writes a PNG, so the --out name must end in .png (or be - for standard output), got " +
               Quoted(parsed.outPath);
      return false;
    }
  } else if (!toStandardOutput && !EndsWithNoCase(parsed.outPath, ".gif")) {
    *error = "--frames writes an animated GIF, so the --out name must end in .gif (or be - for standard output), got " +
             Quoted(parsed.outPath);
    return false;
  }
  *options = parsed;
  return true;
}

// Rounds the division up so that a last, partial step still counts: 0:10:3 gives (10 - 0 + 3 - 1)
// / 3 = 4. It needs a step of at least 1 and an end above the start, which ParseFrameRange
// ensures; the sums stay far below the 64-bit limit.
std::int64_t MotionFrameCount(const CaptureOptions& options) {
  return (options.endFrame - options.firstFrame + options.frameStep - 1) / options.frameStep;
}

// 14 ms gives 19 / 10 = 1, 15 ms gives 20 / 10 = 2, and the longest delay, 655350 ms, gives 65535.
int DelayCentiseconds(int milliseconds) { return (milliseconds + 5) / 10; }

// The limits and defaults are written out in the text, so a change to the constants in
// capture_options.h has to be repeated here.
std::string CaptureUsage(bool gifAvailable) {
  std::string usage =
      "Usage: brevandil-capture --frame K --out FILE [--size WxH]\n"
      "  or:  brevandil-capture --frames A:B[:STEP] --out FILE [--size WxH] [--delay MS]\n"
      "  or:  brevandil-capture --help | --version\n"
      "\n"
      "Draws frames exactly as brevandil draws them, on a hidden window (on Linux on an offscreen display:\n"
      "no display is needed), and writes them as a PNG or an animated GIF.\n"
      "Frame K is the picture after the spin clock has advanced K times from the start (K degrees, modulo\n"
      "360). The same arguments always give the same bytes.\n"
      "\n"
      "Options:\n"
      "  --frame K            one frame, 0 to 2147483647, written as a PNG (RGB, 8 bits a channel)\n"
      "  --frames A:B[:STEP]  frames A, A+STEP, ... below B, written as a looping GIF: A and B from 0 to\n"
      "                       2147483647 with A < B, STEP from 1 to 2147483647 (default 1)\n"
      "  --out FILE           where the picture goes: a name ending in .png for --frame or .gif for --frames\n"
      "                       (any case), or - for standard output, which must not be a terminal; a file\n"
      "                       appears only once complete, an existing one is replaced only on success, and\n"
      "                       one whose mode forbids writing it (such as 0444) is refused\n"
      "  --size WxH           the picture's size in pixels, each side 1 to 8192 (default 784x562, the client\n"
      "                       area of the program's window on a default Windows desktop)\n"
      "  --delay MS           with --frames only: how long each frame is shown, 10 to 655350 ms (default 20),\n"
      "                       rounded to the nearest 10 ms, 5 rounding up (GIF counts hundredths of a second)\n"
      "  -h, --help           print this text and exit\n"
      "  --version            print the name and version and exit\n"
      "\n"
      "Exactly one of --frame and --frames, and --out, are required. Each option is given at most once, as\n"
      "--name VALUE or --name=VALUE; numbers are plain decimal digits (no sign, no exponent), and a word\n"
      "starting with -- is never taken as a value. --help and --version win over everything else.\n"
      "\n"
      "Exit status: 0 done; 1 the picture could not be drawn or written; 2 bad arguments. Every failure is\n"
      "one line on standard error, and leaves an existing file as it was and no temporary file behind.\n";
  if (!gifAvailable) usage += "\nThis build writes PNG only: --frames needs a build with giflib.\n";
  return usage;
}
