// Helpers for the capture tests: scratch folders, files as bytes, PNG decoding and, on our own platform,
// running the capture tool as a separate process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh, empty folder for one test, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // The names in the folder, sorted, hidden ones included.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& text);

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // row after row, top first, three bytes a pixel

  std::uint32_t At(int x, int y) const;  // 0xRRGGBB
};

// False when the bytes are not a PNG that stb_image can read.
bool DecodePng(const std::vector<unsigned char>& png, RgbImage* image);

// The chunk types of a PNG in file order ("IHDR", "IDAT", ...); empty when the signature is wrong.
std::vector<std::string> PngChunkTypes(const std::vector<unsigned char>& png);

#if BREVANDIL_CAPTURE_GIF
#include <gif_lib.h>

#include <gtest/gtest.h>

struct DecodedGif {
  int width = 0, height = 0;
  bool loopsForever = false;
  std::vector<int> delays;          // hundredths of a second
  std::vector<GifImageDesc> rects;  // the rectangle each frame covers
  std::vector<std::vector<std::uint32_t>> frames;  // 0xRRGGBB, the whole picture a viewer shows each in turn
};

// Decodes with giflib and composes the frames the way a viewer does; fails on any disposal but
// "leave in place", the only one the encoder writes.
::testing::AssertionResult DecodeGif(const std::vector<unsigned char>& bytes, DecodedGif* out);
#endif

#if !defined(_WIN32)
#include "tests/tools/tool_process.h"

using ProcessResult = ToolResult;
using RunningCapture = RunningTool;

// Runs brevandil-capture with the arguments, without a display (DISPLAY, WAYLAND_DISPLAY and
// SDL_VIDEODRIVER removed from its environment), plus the extra NAME=VALUE settings.
ProcessResult RunCapture(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment = {});
// The same with every setting of the run given; run.args are the capture tool's.
ProcessResult RunCapture(ToolRun run);

// The same, started and left running; WaitForCapture collects it.
RunningCapture StartCapture(const std::vector<std::string>& args,
                            const std::vector<std::string>& extraEnvironment = {});
RunningCapture StartCapture(ToolRun run);
ProcessResult WaitForCapture(const RunningCapture& running);
#endif
