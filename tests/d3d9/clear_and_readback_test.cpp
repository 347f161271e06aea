// Clearing, locking and reading back: which pixels a clear reaches, what the pixels hold in each
// format, and that locks and read-back give exactly the memory they name.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/d3d9/device_fixture.h"
#include "tests/d3d9/fake_window_bridge.h"

namespace {

// Pixels come row by row from ReadBack, so (1, 1) is index 1 * 16 + 1 = 17. The index is not
// checked: x and y must lie inside the 16 x 16 target.
std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) {
  return pixels[static_cast<std::size_t>(y * TargetWidth + x)];
}

// The clear colour has a zero top byte and reads back with 0xFF there: the fixture's back buffer
// takes X8R8G8B8, where that byte carries no alpha.
TEST_F(DeviceTest, ClearFillsTheViewportAndTheUnusedByteReadsOpaque) {
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00123456u, 1.0f, 0), D3D_OK);
  EXPECT_EQ(ReadBack(), std::vector<std::uint32_t>(TargetWidth * TargetHeight, 0xFF123456u));
}

TEST_F(DeviceTest, ClearRectanglesAreClippedToTheViewport) {
  // Done while the viewport still covers the whole target, so pixels outside the smaller one are
  // known to be Background.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, Background, 1.0f, 0), D3D_OK);
  const D3DVIEWPORT9 viewport{4, 4, 8, 8, 0.0f, 1.0f};
  ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
  // Right and bottom edges are exclusive, and the viewport cuts everything to 4 to 11 both ways.
  // The first two rectangles leave 2 x 2 pixels each, the third has no width, the fourth has its
  // left edge beyond its right one and fills nothing, and the last leaves row 7 from x = 4 to 11:
  // 4 + 4 + 8 = 16 pixels.
  const D3DRECT rects[] = {{0, 0, 6, 6}, {10, 10, 20, 20}, {3, 3, 3, 9}, {9, 2, 7, 20}, {-5, 7, 100, 8}};
  ASSERT_EQ(device->Clear(5, rects, D3DCLEAR_TARGET, Red, 1.0f, 0), D3D_OK);

  PixelSet expected;
  for (int y = 4; y < 6; ++y) {
    for (int x = 4; x < 6; ++x) expected.insert({x, y});
  }
  for (int y = 10; y < 12; ++y) {
    for (int x = 10; x < 12; ++x) expected.insert({x, y});
  }
  for (int x = 4; x < 12; ++x) expected.insert({x, 7});
  EXPECT_EQ(LitPixels(), expected);

  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, Red, 1.0f, 0), D3D_OK);  // the whole viewport only
  EXPECT_EQ(LitPixels().size(), 64u);
}

TEST_F(DeviceTest, AlphaBackBufferKeepsTheAlphaItIsGiven) {
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window);
  parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
  device->Release();
  // Cleared so that TearDown does not release the old device again if the creation below fails.
  device = nullptr;
  ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &parameters, &device),
            D3D_OK);
  // Render states belong to a device, so what SetUp set on the first one has to be repeated.
  ASSERT_EQ(device->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
  // Both ends are the same vertex, and the line still lights its one pixel. Its alpha of 0 and the
  // clear's 0x40 must both come back unchanged, where an X8R8G8B8 target would read 0xFF.
  ASSERT_EQ(Draw({AtPixel(1, 1, 0x00FF0000u), AtPixel(1, 1, 0x00FF0000u)}, D3DPT_LINELIST, 1, 0x40112233u), D3D_OK);
  const std::vector<std::uint32_t> pixels = ReadBack();
  EXPECT_EQ(At(pixels, 1, 1), 0x00FF0000u);
  EXPECT_EQ(At(pixels, 0, 0), 0x40112233u);
}

TEST_F(DeviceTest, ReadBackAndPresentationShowTheSamePicture) {
  ASSERT_EQ(Draw({AtPixel(0, 3, 0x00FF0000u), AtPixel(15, 9, 0x0000FF00u), AtPixel(7, 0, 0x000000FFu)},
                 D3DPT_LINESTRIP, 2),
            D3D_OK);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_EQ(fake_bridge::Presentations().size(), 1u);
  // Read after Present although the swap effect is discard: the test relies on the back buffer
  // keeping its picture.
  const std::vector<std::uint32_t> pixels = ReadBack();
  EXPECT_EQ(fake_bridge::Presentations()[0].picture, pixels);
  EXPECT_EQ(At(pixels, 0, 3), 0xFFFF0000u);
}

TEST_F(DeviceTest, LockedRectangleStartsAtItsCornerWithRowsOfTheWholeSurface) {
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr), D3D_OK);
  D3DSURFACE_DESC desc = {};
  ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Width, 8u);
  EXPECT_EQ(desc.Height, 4u);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
  EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
  EXPECT_EQ(desc.Usage, 0u);

  D3DLOCKED_RECT whole = {};
  ASSERT_EQ(surface->LockRect(&whole, nullptr, 0), D3D_OK);
  EXPECT_EQ(whole.Pitch, 32);
  std::memset(whole.pBits, 0, 32 * 4);
  ASSERT_EQ(surface->UnlockRect(), D3D_OK);

  const RECT corner{2, 1, 5, 3};
  D3DLOCKED_RECT part = {};
  ASSERT_EQ(surface->LockRect(&part, &corner, 0), D3D_OK);
  EXPECT_EQ(part.Pitch, 32);
  // One row of 32 bytes down and two pixels of 4 bytes across, 40 bytes in all. The first lock has
  // ended, so this also needs the surface's memory to stay where it was.
  EXPECT_EQ(static_cast<unsigned char*>(part.pBits) - static_cast<unsigned char*>(whole.pBits), 32 + 2 * 4);
  for (int row = 0; row < 2; ++row) {
    auto* line = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(part.pBits) + row * part.Pitch);
    for (int column = 0; column < 3; ++column) line[column] = 0xAABBCCDDu;
  }
  ASSERT_EQ(surface->UnlockRect(), D3D_OK);

  ASSERT_EQ(surface->LockRect(&whole, nullptr, D3DLOCK_READONLY), D3D_OK);
  const auto* pixels = static_cast<const std::uint32_t*>(whole.pBits);
  int written = 0;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(pixels[y * 8 + x], inside ? 0xAABBCCDDu : 0u) << "(" << x << ", " << y << ")";
      written += inside ? 1 : 0;
    }
  }
  EXPECT_EQ(written, 6);
  ASSERT_EQ(surface->UnlockRect(), D3D_OK);
  surface->Release();
}

TEST_F(DeviceTest, VertexBufferLocksRangesAndCountsNestedLocks) {
  IDirect3DVertexBuffer9* buffer = Upload({AtPixel(1, 1), AtPixel(5, 1)});
  D3DVERTEXBUFFER_DESC desc = {};
  ASSERT_EQ(buffer->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Format, D3DFMT_VERTEXDATA);
  EXPECT_EQ(desc.Type, D3DRTYPE_VERTEXBUFFER);
  EXPECT_EQ(desc.Usage, 0u);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  EXPECT_EQ(desc.Size, 32u);
  EXPECT_EQ(desc.FVF, TestVertexFormat);

  void* whole = nullptr;
  void* rest = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &whole, D3DLOCK_READONLY), D3D_OK);
  ASSERT_EQ(buffer->Lock(16, 0, &rest, D3DLOCK_READONLY), D3D_OK);  // from the offset to the end
  EXPECT_EQ(static_cast<unsigned char*>(rest) - static_cast<unsigned char*>(whole), 16);
  ASSERT_EQ(buffer->Unlock(), D3D_OK);

  // One lock is still outstanding: the buffer cannot be drawn until it is unlocked too.
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  ASSERT_EQ(device->SetFVF(TestVertexFormat), D3D_OK);
  ASSERT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(TestVertex)), D3D_OK);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3DERR_INVALIDCALL);
  ASSERT_EQ(buffer->Unlock(), D3D_OK);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3D_OK);
  ASSERT_EQ(device->EndScene(), D3D_OK);
  // The buffer is still the stream source, and a Direct3D 9 device holds a reference to its stream
  // source, so it goes when TearDown releases the device, before the buffers are counted.
  buffer->Release();
  // No clear comes first, so a new back buffer must already read as Background. The line includes
  // both its end pixels.
  EXPECT_EQ(LitPixels(), (PixelSet{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
}

}  // namespace
