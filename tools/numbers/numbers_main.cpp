// brevandil-numbers: the whole picture of one frame as numbers, without a device or a window.
//
//   brevandil-numbers [--frame K] [--size WxH]   (the rules of tools/command_line)
//
// prints one JSON object: the frame, the spin clock after K steps from 0, the three figures as the
// frame renderer builds them ([x, y, z, color] per vertex), and the world matrix of the cone and the
// projection for a W x H client, each as 16 elements in row order (_11, _12, ..., _44). Floats are
// printed with 9 significant digits, enough to read back the same single-precision value; a number
// that is not finite is printed as null.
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
    "Usage: brevandil-numbers [--frame K] [--size WxH]\n"
    "\n"
    "Prints, as one JSON object, everything frame K draws with for a client area of W x H: the spin angle,\n"
    "the vertices of the three figures, the world matrix and the projection.\n"
    "\n"
    "  --frame K    the frame, 0 to 2147483647 (default 0): the spin clock advanced K times from the start\n"
    "  --size WxH   the client area, each side 0 to 2147483647 (default 800x600)\n"
    "  --help       this text\n"
    "\n"
    "Exit status: 0 done, 1 the output could not be written, 2 bad arguments.\n";
constexpr std::int64_t MaxFrame = 2147483647;
constexpr std::int64_t MaxExtent = 2147483647;

constexpr OptionSpec NumberOptions[] = {{"--frame", true}, {"--size", true}};

struct Request {
  std::int64_t frame = 0;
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
    request->frame = *value;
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

  SetSpinAfterSteps(request.frame);

  std::string out = "{\n  \"frame\": " + std::to_string(request.frame) + ",\n  \"spin_degrees\": ";
  AppendFloat(&out, SpinDegrees);
  out += ",\n";
  AppendFigure(&out, "axis", BuildAxisLine(AxisColor));
  out += ",\n";
  AppendFigure(&out, "rim", BuildRimCircle(FigureRadius, RimSegments, ConeColor));
  out += ",\n";
  AppendFigure(&out, "cone", BuildConeLines(FigureRadius, ConeLineCount, ConeColor));
  out += ",\n";
  AppendMatrix(&out, "world", SpinWorldMatrix());
  out += ",\n";
  AppendMatrix(&out, "projection", OrthoProjection(request.width, request.height));
  out += "\n}\n";
  return WriteStandardOutput(out, &error) ? ExitDone : ReportFailure(Tool, ExitFailed, error);
}
