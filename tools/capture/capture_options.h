// The command line of brevandil-capture: what to draw, at which size, and where to put it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class CaptureMode {
  Help,     // --help: print the usage and stop
  Version,  // --version: print the name and version and stop
  Still,   // --frame K: one frame into a PNG
  Motion,  // --frames A:B[:STEP]: an animated GIF
};

// The client area of the program's window on a default Windows desktop, 800 x 600 outside.
constexpr int DefaultCaptureWidth = 784;
constexpr int DefaultCaptureHeight = 562;
// A side larger than this is refused before any window or device is asked for it.
constexpr int MaxCaptureSide = 8192;
// Frame numbers are counted from the program's start, one per drawn frame.
constexpr std::int64_t MaxFrameNumber = 2147483647;
constexpr int DefaultDelayMilliseconds = 20;
// GIF delays are whole hundredths of a second in 16 bits: 10 ms to 655350 ms.
constexpr int MinDelayMilliseconds = 10;
constexpr int MaxDelayMilliseconds = 655350;
// The --out name that means standard output.
constexpr const char* StandardOutputName = "-";

struct CaptureOptions {
  CaptureMode mode = CaptureMode::Help;
  std::int64_t firstFrame = 0;  // Still: the frame; Motion: the first frame
  std::int64_t endFrame = 1;    // one past the last frame that may be drawn
  std::int64_t frameStep = 1;
  int width = DefaultCaptureWidth;
  int height = DefaultCaptureHeight;
  int delayMilliseconds = DefaultDelayMilliseconds;
  std::string outPath;  // UTF-8; StandardOutputName for standard output
};

// Parses the arguments after the program name. On a usage error returns false with a one-line
// message in *error (no program name, no newline) and leaves *options as it was.
bool ParseCaptureOptions(const std::vector<std::string>& args, CaptureOptions* options, std::string* error);

// How many frames a Motion request draws: firstFrame, firstFrame + frameStep, ... below endFrame.
std::int64_t MotionFrameCount(const CaptureOptions& options);

// The GIF delay for a frame delay in milliseconds: the nearest hundredth of a second, halves up.
int DelayCentiseconds(int milliseconds);

// The --help text, several lines ending in a newline.
std::string CaptureUsage(bool gifAvailable);
