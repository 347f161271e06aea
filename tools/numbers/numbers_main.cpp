// brevandil-numbers: the whole picture of one frame as numbers, without a device or a window.
//
//   brevandil-numbers [--frame K | --frames A:B[:STEP]] [--size WxH]   (the rules of tools/command_line)
//
// prints one JSON object (with --frames, a JSON array of them: frames A, A+STEP, ... below B): the frame, the spin clock after K steps from 0, the three figures as the
// frame renderer builds them ([x, y, z, color] per vertex), and the world matrix of the cone and the
// projection for a W x H client, each as 16 elements in row order (_11, _12, ..., _44). Floats are
// printed with 9 significant digits, enough to read back the same single-precision value; a number
// that is not finite is printed as null, and a zero without its sign. The text is the same on every
// build, byte for byte: lines end in 10 alone on Windows too.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/windows_api.h"
#include "scene/figures.h"
#include "scene/projection.h"
#include "render/frame_values.h"
#include "scene/spin.h"
#include "tools/command_line/command_line.h"
#include "tools/command_line/tool_output.h"

namespace {

constexpr const char* Tool = "brevandil-numbers";
constexpr const char* Usage =
    "Usage: brevandil-numbers [--frame K | --frames A:B[:STEP]] [--size WxH]\n"
    "  or:  brevandil-numbers --help | --version\n"
    "\n"
    "Prints, as JSON, everything a frame of brevandil draws with for a client area of W x H: the spin\n"
    "angle, the vertices of the axis line, the rim circle and the cone lines ([x, y, z, colour] each), the\n"
    "world matrix of the cone and the projection (16 numbers each, row after row). Floats have 9\n"
    "significant digits, enough to read back the same single-precision value; one that is not finite is\n"
    "null, and a zero is 0 whatever its sign. Lines end in a line feed alone, on every system. It needs no\n"
    "display and no drawing device.\n"
    "\n"
    "Options:\n"
    "  --frame K            one frame, K from 0 to 2147483647 (default 0): the spin clock advanced K times\n"
    "                       from the start; printed as one JSON object\n"
    "  --frames A:B[:STEP]  frames A, A+STEP, ... below B, as a JSON array of their objects, each written\n"
    "                       out as soon as it is made: A and B from 0 to 2147483647 with A < B, STEP from 1\n"
    "                       to 2147483647 (default 1); not with --frame\n"
    "  --size WxH           the client area, each side 0 to 2147483647 (default 800x600)\n"
    "  -h, --help           print this text and exit\n"
    "  --version            print the name and version and exit\n"
    "\n"
    "Each option is given at most once, as --name VALUE or --name=VALUE; numbers are plain decimal digits\n"
    "(no sign, no exponent), and a word starting with -- is never taken as a value. --help and --version\n"
    "win over everything else.\n"
    "\n"
    "Exit status: 0 done; 1 the output could not be written; 2 bad arguments. Every failure is one line on\n"
    "standard error.\n";
constexpr std::int64_t MaxFrame = 2147483647;
constexpr std::int64_t MaxExtent = 2147483647;

constexpr OptionSpec NumberOptions[] = {{"--frame", true}, {"--frames", true}, {"--size", true}};

struct Request {
  FrameRange frames;  // one frame unless --frames was given
  bool many = false;  // --frames: an array, even of one frame
  INT width = 800;
  INT height = 600;
};

bool ParseRequest(const CommandLine& line, Request* request, std::string* error) {
  if (const std::string* frame = line.Value("--frame")) {
    const auto value = ParseWhole(*frame, 0, MaxFrame);
    if (!value) {
      *error = "--frame: the frame number is a whole number from 0 to " + std::to_string(MaxFrame) + ", got " +
               Quoted(*frame);
      return false;
    }
    request->frames = FrameRange{*value, *value + 1, 1};
  }
  if (const std::string* frames = line.Value("--frames")) {
    if (line.Has("--frame")) {
      *error = "--frame and --frames exclude each other";
      return false;
    }
    const auto range = ParseFrameRange("--frames", *frames, MaxFrame, error);
    if (!range) return false;
    request->frames = *range;
    request->many = true;
  }
  if (const std::string* size = line.Value("--size")) {
    const auto value = ParseSize(*size, 0, MaxExtent);
    if (!value) {
      *error = "--size takes WxH, each side a whole number from 0 to " + std::to_string(MaxExtent) + ", got " +
               Quoted(*size);
      return false;
    }
    request->width = static_cast<INT>(value->width);
    request->height = static_cast<INT>(value->height);
  }
  return true;
}

void AppendFloat(std::string* out, FLOAT value) {
  if (!std::isfinite(value)) {
    *out += "null";
    return;
  }
  // Whether a zero comes out negative depends on the order of the operations that made it (D3DX's own
  // among them, which differ between its implementations), not on the value: 0 == -0. A reader that
  // takes "-0" as an integer loses the sign anyway, and a text that kept it would differ between builds.
  if (value == 0.0f) value = 0.0f;
  char text[32];
  std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
  *out += text;
}

void AppendFigure(std::string* out, const char* name, const std::vector<LineVertex>& figure) {
  *out += "  \"";
  *out += name;
  *out += "\": [";
  for (std::size_t i = 0; i < figure.size(); ++i) {
    const LineVertex& v = figure[i];
    *out += i == 0 ? "[" : ", [";
    AppendFloat(out, v.x);
    *out += ", ";
    AppendFloat(out, v.y);
    *out += ", ";
    AppendFloat(out, v.z);
    *out += ", " + std::to_string(v.color) + "]";
  }
  *out += "]";
}

void AppendMatrix(std::string* out, const char* name, const D3DXMATRIX& matrix) {
  *out += "  \"";
  *out += name;
  *out += "\": [";
  for (int i = 0; i < 16; ++i) {
    if (i > 0) *out += ", ";
    AppendFloat(out, matrix.m[i / 4][i % 4]);
  }
  *out += "]";
}

// The object of one frame, drawn with the spin clock as it stands.
void AppendFrame(std::string* out, std::int64_t frame, INT width, INT height) {
  *out += "{\n  \"frame\": " + std::to_string(frame) + ",\n  \"spin_degrees\": ";
  AppendFloat(out, SpinDegrees);
  *out += ",\n";
  AppendFigure(out, "axis", BuildAxisLine(AxisColor));
  *out += ",\n";
  AppendFigure(out, "rim", BuildRimCircle(FigureRadius, RimSegments, ConeColor));
  *out += ",\n";
  AppendFigure(out, "cone", BuildConeLines(FigureRadius, ConeLineCount, ConeColor));
  *out += ",\n";
  AppendMatrix(out, "world", SpinWorldMatrix());
  *out += ",\n";
  AppendMatrix(out, "projection", OrthoProjection(width, height));
  *out += "\n}";
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line;
  Request request;
  std::string error;
  if (!ParseCommandLine(CommandLineArguments(argc, argv), NumberOptions, &line, &error) ||
      !ParseRequest(line, &request, &error)) {
    return ReportFailure(Tool, ExitUsage, error + " (see --help)");
  }
  if (line.request == CommandRequest::Help) {
    return WriteStandardOutput(Usage, &error) ? ExitDone : ReportFailure(Tool, ExitFailed, error);
  }
  if (line.request == CommandRequest::Version) return AnswerVersion(Tool);

  KeepStandardOutputBytes();
  // Each frame goes out as soon as it is made, so that a long range needs no more memory than one frame.
  if (request.many && !WriteStandardOutput("[\n", &error)) return ReportFailure(Tool, ExitFailed, error);
  const FrameRange& frames = request.frames;
  for (std::int64_t frame = frames.first; frame < frames.end; frame += frames.step) {
    SetSpinAfterSteps(frame);
    std::string out;
    AppendFrame(&out, frame, request.width, request.height);
    out += frames.end - frame > frames.step ? ",\n" : request.many ? "\n]\n" : "\n";
    if (!WriteStandardOutput(out, &error)) return ReportFailure(Tool, ExitFailed, error);
  }
  return ExitDone;
}
