// The device's calls at the edges of what they take, which our layer must answer as the platform does:
// a Clear with a count and a rectangle pointer that disagree, GetBackBuffer's out pointer and type, the
// lock flags a vertex buffer takes together, and viewports that reach past the render target. The same
// source runs on our layer (Linux, SDL's offscreen driver) and on the platform's Direct3D 9 under Wine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "platform/windows_api.h"
#include "scene/line_vertex.h"
#include "tests/agreement/agreement_window.h"
#include "tests/devices/windowed_device.h"
#include "tools/readback/frame_readback.h"

namespace {

// The back buffer's size, asked for outright so that no window frame changes it.
constexpr UINT TargetWidth = 64;
constexpr UINT TargetHeight = 48;
constexpr D3DCOLOR Black = 0xFF000000u;
constexpr D3DCOLOR Green = 0xFF00FF00u;
constexpr D3DCOLOR Red = 0x00FF0000u;

std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0x00FFFFFFu; }

// The name of a case of a table: its row's name.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& row) {
  return row.param.name;
}

using PixelSet = std::set<std::pair<UINT, UINT>>;  // (x, y)

PixelSet PixelsOf(const FramePixels& picture, std::uint32_t rgb) {
  PixelSet found;
  for (UINT y = 0; y < picture.height; ++y) {
    for (UINT x = 0; x < picture.width; ++x) {
      if (Rgb(picture.At(x, y)) == rgb) found.insert({x, y});
    }
  }
  return found;
}

// The pixels of [left, right) × [top, bottom).
PixelSet Block(UINT left, UINT top, UINT right, UINT bottom) {
  PixelSet block;
  for (UINT y = top; y < bottom; ++y) {
    for (UINT x = left; x < right; ++x) block.insert({x, y});
  }
  return block;
}

class DeviceAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = OpenAgreementWindow(L"Brevandil device agreement test", true);
    ASSERT_NE(window_, nullptr);
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(window_, TargetWidth, TargetHeight);
    ASSERT_TRUE(made_.OpenUnlit(window_, &parameters));
    device_ = made_.device;
  }

  void TearDown() override {
    made_.Close();
    if (window_ != nullptr) DestroyWindow(window_);
  }

  FramePixels Picture() {
    FramePixels picture;
    EXPECT_TRUE(ReadRenderTarget(device_, &picture));
    EXPECT_EQ(picture.width, TargetWidth);
    EXPECT_EQ(picture.height, TargetHeight);
    return picture;
  }

  IDirect3DVertexBuffer9* Buffer(UINT length, DWORD usage, D3DPOOL pool) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(device_->CreateVertexBuffer(length, usage, LineVertexFormat, pool, &buffer, nullptr), D3D_OK);
    return buffer;
  }

  // Draws the lines (in clip coordinates: the transforms stay the identity) in one scene.
  void DrawLines(const LineVertex* vertices, UINT lineCount) {
    const UINT length = 2 * lineCount * static_cast<UINT>(sizeof(LineVertex));
    IDirect3DVertexBuffer9* buffer = Buffer(length, 0, D3DPOOL_MANAGED);
    ASSERT_NE(buffer, nullptr);
    void* memory = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &memory, 0), D3D_OK);
    std::memcpy(memory, vertices, length);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->SetFVF(LineVertexFormat), D3D_OK);
    EXPECT_EQ(device_->SetStreamSource(0, buffer, 0, sizeof(LineVertex)), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_LINELIST, 0, lineCount), D3D_OK);
    EXPECT_EQ(device_->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(buffer->Release(), 0u);
  }

  HWND window_ = nullptr;
  WindowedDevice made_;
  IDirect3DDevice9* device_ = nullptr;  // made_'s
};

// Clear's count and rectangle pointer: when only one of them says there are rectangles, the platform
// goes by the count.
struct ClearCase {
  const char* name;
  DWORD count;
  bool rectangles;   // a pointer to one rectangle, or NULL
  bool clearsAll;    // else it clears nothing
};

class ClearCountAndRectangles : public DeviceAgreement, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearCountAndRectangles, SucceedAndGoByTheCount) {
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, Black, 1.0f, 0), D3D_OK);
  const D3DRECT rect = {4, 4, 12, 12};
  const ClearCase& row = GetParam();
  EXPECT_EQ(device_->Clear(row.count, row.rectangles ? &rect : nullptr, D3DCLEAR_TARGET, Green, 1.0f, 0), D3D_OK);
  const PixelSet green = PixelsOf(Picture(), Rgb(Green));
  EXPECT_EQ(green.size(), row.clearsAll ? std::size_t{TargetWidth} * TargetHeight : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearCountAndRectangles,
                         ::testing::Values(ClearCase{"NoCountNoRectangles", 0, false, true},
                                           ClearCase{"NoCountWithRectangles", 0, true, false},
                                           ClearCase{"CountWithoutRectangles", 1, false, true}),
                         CaseName<ClearCase>);

// GetBackBuffer: the type is not looked at; a failure leaves NULL behind.
struct BackBufferCase {
  const char* name;
  UINT swapChain;
  UINT index;
  D3DBACKBUFFER_TYPE type;
  HRESULT result;
};

class GetBackBufferCalls : public DeviceAgreement, public ::testing::WithParamInterface<BackBufferCase> {};

TEST_P(GetBackBufferCalls, GiveTheOneBackBufferOrNull) {
  const BackBufferCase& row = GetParam();
  IDirect3DSurface9* renderTarget = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &renderTarget), D3D_OK);
  // Anything but NULL, so that a call that leaves it alone is caught.
  auto* backBuffer = reinterpret_cast<IDirect3DSurface9*>(&renderTarget);
  EXPECT_EQ(device_->GetBackBuffer(row.swapChain, row.index, row.type, &backBuffer), row.result);
  if (row.result == D3D_OK) {
    EXPECT_EQ(backBuffer, renderTarget);
    if (backBuffer != nullptr && backBuffer != renderTarget) backBuffer = nullptr;
    if (backBuffer != nullptr) backBuffer->Release();
  } else {
    EXPECT_EQ(backBuffer, nullptr);
  }
  renderTarget->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetBackBufferCalls,
    ::testing::Values(BackBufferCase{"Mono", 0, 0, D3DBACKBUFFER_TYPE_MONO, D3D_OK},
                      BackBufferCase{"Left", 0, 0, D3DBACKBUFFER_TYPE_LEFT, D3D_OK},
                      BackBufferCase{"Right", 0, 0, D3DBACKBUFFER_TYPE_RIGHT, D3D_OK},
                      BackBufferCase{"UnknownType", 0, 0, static_cast<D3DBACKBUFFER_TYPE>(7), D3D_OK},
                      BackBufferCase{"SecondBackBuffer", 0, 1, D3DBACKBUFFER_TYPE_MONO, D3DERR_INVALIDCALL},
                      BackBufferCase{"SecondSwapChain", 1, 0, D3DBACKBUFFER_TYPE_MONO, D3DERR_INVALIDCALL}),
    CaseName<BackBufferCase>);

// Lock flags that the platform takes together on a vertex buffer.
struct LockCase {
  const char* name;
  DWORD usage;
  D3DPOOL pool;
  DWORD flags;
};

class LockFlagsTogether : public DeviceAgreement, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockFlagsTogether, Lock) {
  const LockCase& row = GetParam();
  IDirect3DVertexBuffer9* buffer = Buffer(4 * sizeof(LineVertex), row.usage, row.pool);
  ASSERT_NE(buffer, nullptr);
  void* memory = nullptr;
  EXPECT_EQ(buffer->Lock(0, 0, &memory, row.flags), D3D_OK);
  EXPECT_NE(memory, nullptr);
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
  EXPECT_EQ(buffer->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockFlagsTogether,
    ::testing::Values(LockCase{"NoOverwriteReadOnlyManaged", 0, D3DPOOL_MANAGED, D3DLOCK_NOOVERWRITE | D3DLOCK_READONLY},
                      LockCase{"NoOverwriteReadOnlyDynamic", D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT,
                               D3DLOCK_NOOVERWRITE | D3DLOCK_READONLY}),
    CaseName<LockCase>);

// Viewports larger than the render target or reaching past it: taken as they are, with the clip volume
// mapped onto all of the viewport, and what falls off the target not drawn.
struct ViewportCase {
  const char* name;
  DWORD x, y, width, height;
};

class ViewportPastTheTarget : public DeviceAgreement, public ::testing::WithParamInterface<ViewportCase> {};

TEST_P(ViewportPastTheTarget, IsAcceptedAndDrawingIsClippedToTheTarget) {
  const ViewportCase& row = GetParam();
  const D3DVIEWPORT9 viewport = {row.x, row.y, row.width, row.height, 0.0f, 1.0f};
  ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
  D3DVIEWPORT9 kept = {};
  ASSERT_EQ(device_->GetViewport(&kept), D3D_OK);
  EXPECT_EQ(std::memcmp(&kept, &viewport, sizeof viewport), 0);

  // A clear keeps to the part of the viewport that lies on the target.
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, Green, 1.0f, 0), D3D_OK);
  const UINT right = std::min<UINT>(row.x + row.width, TargetWidth);
  const UINT bottom = std::min<UINT>(row.y + row.height, TargetHeight);
  EXPECT_EQ(PixelsOf(Picture(), Rgb(Green)), Block(row.x, row.y, right, bottom));

  // A line across the whole clip volume each way, a quarter pixel off the centres of a row and a column of
  // the target: each lights its row (column) from the viewport's edge to the target's.
  const UINT lineRow = row.y + 5;
  const UINT lineColumn = row.x + 7;
  const auto clipX = [&](double pixel) { return static_cast<float>((pixel - row.x) * 2.0 / row.width - 1.0); };
  const auto clipY = [&](double pixel) { return static_cast<float>(1.0 - (pixel - row.y) * 2.0 / row.height); };
  const LineVertex lines[] = {
      {-1.0f, clipY(lineRow + 0.25), 0.5f, Red}, {1.0f, clipY(lineRow + 0.25), 0.5f, Red},
      {clipX(lineColumn + 0.25), 1.0f, 0.5f, Red}, {clipX(lineColumn + 0.25), -1.0f, 0.5f, Red}};
  DrawLines(lines, 2);
  PixelSet expected = Block(row.x, lineRow, right, lineRow + 1);
  const PixelSet column = Block(lineColumn, row.y, lineColumn + 1, bottom);
  expected.insert(column.begin(), column.end());
  EXPECT_EQ(PixelsOf(Picture(), Red), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewportPastTheTarget,
                         ::testing::Values(ViewportCase{"TwiceTheTarget", 0, 0, 2 * TargetWidth, 2 * TargetHeight},
                                           ViewportCase{"ReachingPastTheCorner", 40, 30, TargetWidth, TargetHeight},
                                           ViewportCase{"WiderOnly", 8, 0, TargetWidth, TargetHeight / 2}),
                         CaseName<ViewportCase>);

}  // namespace
