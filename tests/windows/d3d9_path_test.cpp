// The platform's own window, Direct3D 9 device and D3DX matrices, end to end: a window, a device on it made
// the way the program makes its own, an orthographic projection from d3dx9_43, lines drawn in world units,
// and the picture read back with GetRenderTargetData. Under Wine this proves the X server's OpenGL path
// before the program itself is run on it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/windows_api.h"
#include "scene/line_vertex.h"
#include "tests/devices/windowed_device.h"
#include "tools/draw_window/draw_window.h"
#include "tools/readback/frame_readback.h"

namespace {

constexpr wchar_t TestClassName[] = L"BrevandilPathTest";
// A client area of 160 x 120 pixels: 8 pixels to the world unit with the projection below.
constexpr LONG ClientWidth = 160;
constexpr LONG ClientHeight = 120;
constexpr float ViewHalfWidth = 10.0f;
constexpr float ViewHalfHeight = 7.5f;


std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0x00FFFFFFu; }

// World point to the pixel whose centre it falls on, for the projection set in SetUp.
int PixelColumn(float x) { return static_cast<int>((x + ViewHalfWidth) / (2.0f * ViewHalfWidth) * ClientWidth); }
int PixelRow(float y) { return static_cast<int>((ViewHalfHeight - y) / (2.0f * ViewHalfHeight) * ClientHeight); }

class PlatformDevice : public testing::Test {
 protected:
  void SetUp() override {
    RECT outer = {0, 0, ClientWidth, ClientHeight};
    ASSERT_TRUE(AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0));
    DrawWindowRequest request;
    request.className = TestClassName;
    request.title = L"Brevandil path test";
    request.style = WS_OVERLAPPEDWINDOW;
    request.x = 40;
    request.y = 40;
    request.width = outer.right - outer.left;
    request.height = outer.bottom - outer.top;
    request.show = true;
    std::string error;
    window_ = OpenDrawWindow(request, &error);
    ASSERT_NE(window_, nullptr) << error;
    RECT client = {};
    ASSERT_TRUE(GetClientRect(window_, &client));
    ASSERT_EQ(client.right, ClientWidth);
    ASSERT_EQ(client.bottom, ClientHeight);

    // The program's presentation parameters: the back buffer takes the client size and the display format.
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_);
    ASSERT_TRUE(made_.OpenUnlit(window_, &parameters));
    device_ = made_.device;
    ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);

    D3DXMATRIX projection;
    ASSERT_EQ(D3DXMatrixOrthoOffCenterLH(&projection, -ViewHalfWidth, ViewHalfWidth, -ViewHalfHeight, ViewHalfHeight,
                                         -20.0f, 20.0f),
              &projection);
    ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
  }

  void TearDown() override {
    made_.Close();
    CloseDrawWindow(&window_);
  }

  // Clears, draws the lines through the world matrix, reads the picture back, then presents it.
  void DrawLines(D3DCOLOR clear, const LineVertex* vertices, UINT lineCount, const D3DXMATRIX& world,
                 FramePixels* picture) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->SetFVF(LineVertexFormat), D3D_OK);
    ASSERT_EQ(device_->SetTransform(D3DTS_WORLD, &world), D3D_OK);
    if (lineCount > 0) {
      IDirect3DVertexBuffer9* buffer = nullptr;
      const UINT length = lineCount * 2 * sizeof(LineVertex);
      ASSERT_EQ(device_->CreateVertexBuffer(length, 0, LineVertexFormat, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
      void* memory = nullptr;
      ASSERT_EQ(buffer->Lock(0, 0, &memory, 0), D3D_OK);
      std::memcpy(memory, vertices, length);
      ASSERT_EQ(buffer->Unlock(), D3D_OK);
      EXPECT_EQ(device_->SetStreamSource(0, buffer, 0, sizeof(LineVertex)), D3D_OK);
      EXPECT_EQ(device_->DrawPrimitive(D3DPT_LINELIST, 0, lineCount), D3D_OK);
      EXPECT_EQ(device_->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
      EXPECT_EQ(buffer->Release(), 0u);
    }
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    // A discarded back buffer is undefined after Present: read it before.
    ASSERT_TRUE(ReadRenderTarget(device_, picture));
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  }

  HWND window_ = nullptr;
  WindowedDevice made_;
  IDirect3DDevice9* device_ = nullptr;  // made_'s
};

TEST_F(PlatformDevice, BackBufferTakesTheClientSizeAndClearFillsIt) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  for (const D3DCOLOR clear : {D3DCOLOR{0xFF000000}, D3DCOLOR{0xFF3366CC}}) {
    FramePixels picture;
    DrawLines(clear, nullptr, 0, identity, &picture);
    ASSERT_EQ(picture.width, static_cast<UINT>(ClientWidth));
    ASSERT_EQ(picture.height, static_cast<UINT>(ClientHeight));
    UINT wrong = 0;
    for (const std::uint32_t pixel : picture.argb) wrong += Rgb(pixel) != Rgb(clear) ? 1u : 0u;
    EXPECT_EQ(wrong, 0u) << "pixels not cleared to " << std::hex << clear;
  }
}

// One world-space line, axis-aligned so that its pixels are known exactly, and the matrix it goes through.
struct LineCase {
  const char* name;
  LineVertex from, to;
  float translateX, translateY, turnZ;  // world matrix: turn about z, then move
  bool vertical;                        // on screen, after the world matrix
  float fixed;                          // the world coordinate the line keeps on screen
  float lo, hi;                         // the world range it covers on screen
};

class PlatformDeviceLine : public PlatformDevice, public testing::WithParamInterface<LineCase> {};

TEST_P(PlatformDeviceLine, LandsOnItsPixelsInItsColor) {
  const LineCase& line = GetParam();
  D3DXMATRIX turn, move, world;
  D3DXMatrixRotationZ(&turn, line.turnZ);
  D3DXMatrixTranslation(&move, line.translateX, line.translateY, 0.0f);
  // Row vectors: the left factor acts first.
  D3DXMatrixMultiply(&world, &turn, &move);
  const LineVertex vertices[] = {line.from, line.to};
  FramePixels picture;
  DrawLines(0xFF000000, vertices, 1, world, &picture);
  const std::uint32_t color = Rgb(line.from.color);

  // Every pixel along the line, away from its ends, is the line's colour; the pixels two away on either side
  // are the clear colour; nothing else in the picture is lit.
  UINT lit = 0;
  for (const std::uint32_t pixel : picture.argb) lit += Rgb(pixel) != 0 ? 1u : 0u;
  const int across = line.vertical ? PixelColumn(line.fixed) : PixelRow(line.fixed);
  const int first = line.vertical ? PixelRow(line.hi) : PixelColumn(line.lo);
  const int last = line.vertical ? PixelRow(line.lo) : PixelColumn(line.hi);
  for (int along = first + 1; along < last - 1; ++along) {
    const auto at = [&](int offset) {
      const int a = across + offset;
      return line.vertical ? Rgb(picture.At(static_cast<UINT>(a), static_cast<UINT>(along)))
                           : Rgb(picture.At(static_cast<UINT>(along), static_cast<UINT>(a)));
    };
    ASSERT_EQ(at(0), color) << "along " << along;
    ASSERT_EQ(at(-2), 0u) << "along " << along;
    ASSERT_EQ(at(2), 0u) << "along " << along;
  }
  EXPECT_GE(lit, static_cast<UINT>(last - first - 1));
  EXPECT_LE(lit, static_cast<UINT>(last - first + 2));
}

constexpr float QuarterTurn = 1.57079633f;

// Pixel centres fall on whole screen coordinates: x = -10 + k / 8, y = 7.5 - k / 8.
INSTANTIATE_TEST_SUITE_P(
    WorldLines, PlatformDeviceLine,
    testing::Values(
        LineCase{"VerticalRed", {5.0f, -5.0f, 0.0f, 0x00FF0000}, {5.0f, 5.0f, 0.0f, 0x00FF0000}, 0, 0, 0, true, 5.0f,
                 -5.0f, 5.0f},
        LineCase{"HorizontalYellowBelowTheCentre", {-6.0f, -2.5f, 0.0f, 0x00FFFF00}, {6.0f, -2.5f, 0.0f, 0x00FFFF00},
                 0, 0, 0, false, -2.5f, -6.0f, 6.0f},
        // Depth within the -20..20 slab leaves the picture unchanged: the projection is orthographic.
        LineCase{"VerticalAtDepth", {-3.0f, -4.0f, 15.0f, 0x0000FF00}, {-3.0f, 6.0f, -15.0f, 0x0000FF00}, 0, 0, 0,
                 true, -3.0f, -4.0f, 6.0f},
        // A horizontal line turned a quarter about z, (x, y) to (-y, x), then moved right.
        LineCase{"TurnedThenMoved", {-4.0f, 0.0f, 0.0f, 0x00FFFF00}, {5.0f, 0.0f, 0.0f, 0x00FFFF00}, 2.0f, 0.0f,
                 QuarterTurn, true, 2.0f, -4.0f, 5.0f}),
    [](const testing::TestParamInfo<LineCase>& param) { return param.param.name; });

}  // namespace
