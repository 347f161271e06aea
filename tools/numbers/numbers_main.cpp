// brevandil-numbers: the whole picture of one frame as numbers, without a device or a window.
//
//   brevandil-numbers [--frame K | --frames A:B[:STEP]] [--size WxH]
//
// prints one JSON object (with --frames, a JSON array of them, frames A, A+STEP, ... below B): the frame, the spin clock after K steps from 0, the three figures as the
// frame renderer builds them ([x, y, z, color] per vertex), and the world matrix of the cone and the
// projection for a W x H client, each as 16 elements in row order (_11, _12, ..., _44). Floats are
// printed with 9 significant digits, enough to read back the same single-precision value; a number
// that is not finite is printed as null.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/windows_api.h"
#include "scene/figures.h"
#include "scene/projection.h"
#include "render/frame_values.h"
#include "scene/spin.h"
#include "tools/version/version_request.h"

namespace {

constexpr const char* Usage =
    "usage: brevandil-numbers [--frame K | --frames A:B[:STEP]] [--size WxH]  (K, A and B from 0 to 1000000, "
    "A < B, STEP from 1, default frame 0; W and H from 0 to 2147483647, default 800x600)";
constexpr unsigned long long MaxFrame = 1000000;
constexpr unsigned long long MaxExtent = 2147483647;

struct Request {
  unsigned long frame = 0;
  unsigned long endFrame = 1;  // one past the last frame printed
  unsigned long frameStep = 1;
  bool many = false;           // --frames: an array, even of one frame
  INT width = 800;
  INT height = 600;
};

// A whole number written in decimal digits only, no sign, no spaces, at most `max`.
bool ParseWhole(const std::string& text, unsigned long long max, unsigned long long* value) {
  if (text.empty()) return false;
  unsigned long long result = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return false;
    result = result * 10 + static_cast<unsigned long long>(digit - '0');
    if (result > max) return false;
  }
  *value = result;
  return true;
}

bool ParseSize(const std::string& text, INT* width, INT* height) {
  const std::string::size_type cross = text.find('x');
  if (cross == std::string::npos) return false;
  unsigned long long w = 0, h = 0;
  if (!ParseWhole(text.substr(0, cross), MaxExtent, &w) || !ParseWhole(text.substr(cross + 1), MaxExtent, &h)) {
    return false;
  }
  *width = static_cast<INT>(w);
  *height = static_cast<INT>(h);
  return true;
}

bool ParseFrames(const std::string& text, Request* request) {
  const std::string::size_type first = text.find(':');
  if (first == std::string::npos) return false;
  const std::string::size_type second = text.find(':', first + 1);
  unsigned long long from = 0, end = 0, step = 1;
  if (!ParseWhole(text.substr(0, first), MaxFrame, &from) ||
      !ParseWhole(text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1),
                  MaxFrame, &end) ||
      (second != std::string::npos && !ParseWhole(text.substr(second + 1), MaxFrame, &step)) || step == 0 ||
      from >= end) {
    return false;
  }
  request->frame = static_cast<unsigned long>(from);
  request->endFrame = static_cast<unsigned long>(end);
  request->frameStep = static_cast<unsigned long>(step);
  request->many = true;
  return true;
}

// The reason goes on the same line as the usage, so that a bad call gets exactly one line.
int Refuse(const std::string& reason) {
  std::fprintf(stderr, "brevandil-numbers: %s; %s\n", reason.c_str(), Usage);
  return 2;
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

// The object of one frame, drawn with the spin clock as it stands.
void AppendFrame(std::string* out, unsigned long frame, INT width, INT height) {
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
  if (IsVersionRequest(argc, argv)) return PrintVersion("brevandil-numbers");
  Request request;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      std::printf("%s\n", Usage);
      return 0;
    }
    if (flag != "--frame" && flag != "--frames" && flag != "--size") return Refuse("unknown argument '" + flag + "'");
    if (i + 1 >= argc) return Refuse(flag + " needs a value");
    const std::string value = argv[++i];
    if (flag == "--frame") {
      unsigned long long frame = 0;
      if (!ParseWhole(value, MaxFrame, &frame)) return Refuse("bad frame '" + value + "'");
      request.frame = static_cast<unsigned long>(frame);
      request.endFrame = request.frame + 1;
      request.frameStep = 1;
      request.many = false;
    } else if (flag == "--frames") {
      if (!ParseFrames(value, &request)) return Refuse("bad frames '" + value + "'");
    } else if (!ParseSize(value, &request.width, &request.height)) {
      return Refuse("bad size '" + value + "'");
    }
  }

  SpinDegrees = 0.0f;
  for (unsigned long frame = 0; frame < request.frame; ++frame) AdvanceSpin();

  // Each frame goes out as soon as it is written, so that a long range needs no more memory than one frame.
  std::fputs(request.many ? "[\n" : "", stdout);
  for (unsigned long frame = request.frame; frame < request.endFrame && !std::ferror(stdout);) {
    std::string out;
    AppendFrame(&out, frame, request.width, request.height);
    const unsigned long next = request.endFrame - frame > request.frameStep ? frame + request.frameStep : request.endFrame;
    for (; frame < next; ++frame) AdvanceSpin();
    out += frame < request.endFrame ? ",\n" : request.many ? "\n]\n" : "\n";
    std::fputs(out.c_str(), stdout);
  }
  // A full disk or a closed pipe is the only way this can fail; say so through the exit code.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
