/*
 * Gives each test a device on a fake 16 by 16 window and takes vertices through the whole trip:
 * uploaded to a buffer, drawn in one scene, read back from the render target and reduced to the
 * set of lit pixels. The steps around a draw are checked here with EXPECT_EQ, while the draw's own
 * result goes back to the test.
 */
#include "tests/d3d9/device_fixture.h"

#include <cstring>

#include "platform/testing/layer_testing.h"
#include "tests/d3d9/fake_window_bridge.h"

void DeviceTest::SetUp() {
  window = fake_bridge::OpenWindow(TargetWidth, TargetHeight);
  WindowedDevice made;
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window);
  const bool opened = made.OpenUnlit(window, &parameters);
  // Stored before the assertion, because ASSERT_TRUE returns from SetUp on failure and TearDown
  // still has to release what was created.
  direct3D = made.direct3D;
  device = made.device;
  ASSERT_TRUE(opened);
}

void DeviceTest::TearDown() {
  if (device != nullptr) device->Release();
  if (direct3D != nullptr) direct3D->Release();
  layer_testing::ClearFaults();
  ExpectNoDeviceObjectsAlive();
  fake_bridge::Reset();
}

TestVertex AtPixel(double px, double py, D3DCOLOR color, float z) {
  // Y is flipped because clip space points up: pixel (4, 12) becomes (-0.5, -0.5).
  return TestVertex{static_cast<float>(2.0 * px / TargetWidth - 1.0), static_cast<float>(1.0 - 2.0 * py / TargetHeight), z,
                    color};
}

IDirect3DVertexBuffer9* DeviceTest::Upload(const std::vector<TestVertex>& vertices) {
  const auto length = static_cast<UINT>(vertices.size() * sizeof(TestVertex));
  IDirect3DVertexBuffer9* buffer = nullptr;
  EXPECT_EQ(device->CreateVertexBuffer(length, 0, TestVertexFormat, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
  if (buffer == nullptr) return nullptr;
  void* bytes = nullptr;
  EXPECT_EQ(buffer->Lock(0, 0, &bytes, 0), D3D_OK);
  if (bytes != nullptr) std::memcpy(bytes, vertices.data(), length);
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
  // The caller owns this reference and must release it.
  return buffer;
}

HRESULT DeviceTest::Draw(const std::vector<TestVertex>& vertices, D3DPRIMITIVETYPE type, UINT count,
                         D3DCOLOR clearColor) {
  return DrawInCalls(vertices, type, 1, count, 0, clearColor);
}

HRESULT DeviceTest::DrawInCalls(const std::vector<TestVertex>& vertices, D3DPRIMITIVETYPE type, UINT calls, UINT count,
                                UINT step, D3DCOLOR clearColor) {
  IDirect3DVertexBuffer9* buffer = Upload(vertices);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, clearColor, 1.0f, 0), D3D_OK);
  EXPECT_EQ(device->BeginScene(), D3D_OK);
  EXPECT_EQ(device->SetFVF(TestVertexFormat), D3D_OK);
  EXPECT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(TestVertex)), D3D_OK);
  HRESULT drawn = D3D_OK;
  for (UINT call = 0; call < calls; ++call) {
    const HRESULT result = device->DrawPrimitive(type, call * step, count);
    // Later calls still run after a failure, but only the first result other than D3D_OK is kept.
    if (drawn == D3D_OK) drawn = result;
  }
  EXPECT_EQ(device->EndScene(), D3D_OK);
  // Unbound first, so that the device holds no reference to the buffer when it is released below.
  EXPECT_EQ(device->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
  if (buffer != nullptr) buffer->Release();
  return drawn;
}

std::vector<std::uint32_t> DeviceTest::ReadBack() {
  IDirect3DSurface9* target = nullptr;
  IDirect3DSurface9* copy = nullptr;
  std::vector<std::uint32_t> pixels;
  D3DSURFACE_DESC desc = {};
  EXPECT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
  EXPECT_EQ(target->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr),
            D3D_OK);
  EXPECT_EQ(device->GetRenderTargetData(target, copy), D3D_OK);
  D3DLOCKED_RECT locked = {};
  EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  const auto* row = static_cast<const unsigned char*>(locked.pBits);
  // Pitch counts bytes and may exceed the row's pixels; stepping by it leaves any padding out of
  // the result.
  for (UINT y = 0; y < desc.Height; ++y, row += locked.Pitch) {
    const auto* start = reinterpret_cast<const std::uint32_t*>(row);
    pixels.insert(pixels.end(), start, start + desc.Width);
  }
  EXPECT_EQ(copy->UnlockRect(), D3D_OK);
  copy->Release();
  target->Release();
  return pixels;
}

PixelSet DeviceTest::LitPixels() {
  const std::vector<std::uint32_t> pixels = ReadBack();
  PixelSet lit;
  for (std::size_t index = 0; index < pixels.size(); ++index) {
    // Alpha counts too, and after a clear to another colour even untouched pixels are lit.
    if (pixels[index] != Background) {
      // With a width of 16, index 35 is pixel (3, 2).
      lit.insert({static_cast<int>(index % TargetWidth), static_cast<int>(index / TargetWidth)});
    }
  }
  return lit;
}
