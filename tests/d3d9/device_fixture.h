// A device on a fake window, and the few steps every device test takes: draw lines given in pixel
// coordinates, read the picture back, find the lit pixels. Every test ends with nothing left alive.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "tests/devices/windowed_device.h"

struct TestVertex {
  float x;
  float y;
  float z;
  D3DCOLOR color;
};
inline constexpr DWORD TestVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;

using PixelSet = std::set<std::pair<int, int>>;  // (x, y)

inline constexpr D3DCOLOR Background = 0xFF000000u;
inline constexpr D3DCOLOR Red = 0x00FF0000u;

// The back buffer of DeviceTest.
inline constexpr int TargetWidth = 16;
inline constexpr int TargetHeight = 16;

// The vertex whose untransformed position lands on pixel (px, py) of the TargetWidth × TargetHeight
// back buffer with identity transforms and the full viewport.
TestVertex AtPixel(double px, double py, D3DCOLOR color = Red, float z = 0.5f);

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  IDirect3DVertexBuffer9* Upload(const std::vector<TestVertex>& vertices);
  // Clears to `clearColour`, draws the vertices as `count` primitives of `type` in one scene, and
  // returns the draw's result.
  HRESULT Draw(const std::vector<TestVertex>& vertices, D3DPRIMITIVETYPE type, UINT count,
               D3DCOLOR clearColor = Background);
  // The same in `calls` draws of one scene, the n-th from vertex n × `step`; returns the first failing
  // draw's result, or D3D_OK.
  HRESULT DrawInCalls(const std::vector<TestVertex>& vertices, D3DPRIMITIVETYPE type, UINT calls, UINT count,
                      UINT step, D3DCOLOR clearColor = Background);
  std::vector<std::uint32_t> ReadBack();
  PixelSet LitPixels();

  HWND window = nullptr;
  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;
};
