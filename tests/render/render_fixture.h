// A window and a live device on our layer, headless, with the picture read back after each frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/testing/layer_testing.h"
#include "platform/windows_api.h"
#include "render/device_lifetime.h"
#include "render/frame_renderer.h"
#include "scene/spin.h"
#include "tools/readback/frame_readback.h"

constexpr std::uint32_t Black = 0xFF000000u;
constexpr std::uint32_t Red = 0xFFFF0000u;
constexpr std::uint32_t Yellow = 0xFFFFFF00u;

// A line of the picture in pixels, with the colour it must be drawn in.
struct PixelSegment {
  double x0, y0, x1, y1;
  std::uint32_t color;
};

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int ClientWidth = 800;
  static constexpr int ClientHeight = 600;

  void SetUp() override;
  void TearDown() override;

  // Draws the frame that the spin clock stands at, without presenting it, and reads it back.
  FramePixels Draw();

  // Where the frame's 83 lines fall on the back buffer: the figures pushed through the same world and
  // projection matrices, then mapped to pixels by hand.
  std::vector<PixelSegment> ExpectedSegments() const;

  HWND window_ = nullptr;
};

// The colours near a pixel (a 3 × 3 neighbourhood): lines may land one pixel either way of the ideal.
bool ColorNear(const FramePixels& frame, double x, double y, std::uint32_t color);
