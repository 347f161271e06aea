// Windowed swap chains of more than one back buffer, and a Present on a window that is gone, which our
// layer must answer as the platform does. The same source runs on our layer (Linux, SDL's offscreen
// driver) and on the platform's Direct3D 9 under Wine.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "platform/windows_api.h"
#include "tests/agreement/agreement_window.h"
#include "tests/devices/windowed_device.h"
#include "tools/readback/frame_readback.h"

namespace {

constexpr UINT TargetWidth = 32;
constexpr UINT TargetHeight = 24;

struct ChainCase {
  const char* name;
  D3DSWAPEFFECT effect;
  UINT count;
};

class SwapChains : public ::testing::TestWithParam<ChainCase> {
 protected:
  void SetUp() override {
    window_ = OpenAgreementWindow(L"Brevandil swap chain agreement test", true);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    chain_.Close();
    if (window_ != nullptr) DestroyWindow(window_);
  }

  // Every pixel of back buffer `index` set to `pixel`, through a lock.
  void Fill(UINT index, std::uint32_t pixel) {
    IDirect3DSurface9* buffer = nullptr;
    ASSERT_EQ(chain_.device->GetBackBuffer(0, index, D3DBACKBUFFER_TYPE_MONO, &buffer), D3D_OK);
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(buffer->LockRect(&locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < TargetHeight; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                   static_cast<std::size_t>(y) * static_cast<std::size_t>(locked.Pitch));
      for (UINT x = 0; x < TargetWidth; ++x) row[x] = pixel;
    }
    EXPECT_EQ(buffer->UnlockRect(), D3D_OK);
    buffer->Release();
  }

  HWND window_ = nullptr;
  WindowedDevice chain_;
};

// Each back buffer is a surface of its own; one past the last is refused, with NULL left behind.
TEST_P(SwapChains, GiveEachBackBuffer) {
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, TargetWidth, TargetHeight, D3DFMT_X8R8G8B8);
  parameters.SwapEffect = GetParam().effect;
  parameters.BackBufferCount = GetParam().count;
  parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  ASSERT_EQ(chain_.Open(window_, &parameters), D3D_OK);
  EXPECT_EQ(parameters.BackBufferCount, GetParam().count);
  IDirect3DDevice9* const device_ = chain_.device;
  std::set<IDirect3DSurface9*> buffers;
  for (UINT index = 0; index < GetParam().count; ++index) {
    IDirect3DSurface9* buffer = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, index, D3DBACKBUFFER_TYPE_MONO, &buffer), D3D_OK);
    buffers.insert(buffer);
    buffer->Release();
  }
  EXPECT_EQ(buffers.size(), GetParam().count);
  IDirect3DSurface9* beyond = reinterpret_cast<IDirect3DSurface9*>(1);
  EXPECT_EQ(device_->GetBackBuffer(0, GetParam().count, D3DBACKBUFFER_TYPE_MONO, &beyond), D3DERR_INVALIDCALL);
  EXPECT_EQ(beyond, nullptr);

  // Present shows the render target; a flip chain then hands the render target the next back buffer's
  // pixels.
  Fill(0, 0xFF102030u);
  Fill(1, 0xFF405060u);
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  if (GetParam().effect == D3DSWAPEFFECT_FLIP) {
    FramePixels picture;
    ASSERT_TRUE(ReadRenderTarget(device_, &picture));
    EXPECT_EQ(picture.At(0, 0) & 0x00FFFFFFu, 0x405060u);
    EXPECT_EQ(picture.At(TargetWidth - 1, TargetHeight - 1) & 0x00FFFFFFu, 0x405060u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SwapChains,
                         ::testing::Values(ChainCase{"DiscardOfTwo", D3DSWAPEFFECT_DISCARD, 2},
                                           ChainCase{"DiscardOfThree", D3DSWAPEFFECT_DISCARD, 3},
                                           ChainCase{"FlipOfTwo", D3DSWAPEFFECT_FLIP, 2}),
                         [](const ::testing::TestParamInfo<ChainCase>& row) { return std::string(row.param.name); });

// A window destroyed under its device: the device's calls go on, and Present shows nothing.
TEST_F(SwapChains, PresentOnADestroyedWindowSucceeds) {
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, TargetWidth, TargetHeight);
  ASSERT_EQ(chain_.Open(window_, &parameters), D3D_OK);
  IDirect3DDevice9* const device_ = chain_.device;
  ASSERT_TRUE(DestroyWindow(window_));
  window_ = nullptr;
  EXPECT_EQ(device_->BeginScene(), D3D_OK);
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);
  EXPECT_EQ(device_->EndScene(), D3D_OK);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

}  // namespace
