// Calls whose outcome our layer must share with the platform: the same source, built on both sides, runs
// on our layer (Linux, SDL's offscreen driver) and on the platform's own USER32 and Direct3D 9 (the
// Windows build, under Wine in the Windows tier). Where the layer was once stricter than the platform, or
// drew a picture the platform does not, a case here holds the two together.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/windows_api.h"
#include "scene/line_vertex.h"
#include "tests/agreement/agreement_window.h"
#include "tests/devices/windowed_device.h"
#include "tests/pictures/failed_pictures.h"
#include "tools/draw_window/draw_window.h"
#include "tools/readback/frame_readback.h"

namespace {


// Drains what the window was sent, so that a change of placement has been carried out.
void Pump() { DrainDrawMessages(); }

std::uint32_t Rgb(std::uint32_t pixel) { return pixel & 0x00FFFFFFu; }

// The shift picks the channel: 24 alpha, 16 red, 8 green, 0 blue. For example 0x904080C0 with
// shift 24 gives 0x90, which is 144. The result is signed so that two channels can be subtracted
// and the difference passed to std::abs.
int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); }

class PlatformAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = OpenAgreementWindow(L"Brevandil agreement test", false);
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override {
    made_.Close();
    if (window_ != nullptr) DestroyWindow(window_);
  }

  // The messages are drained before returning so that the client area has its restored size when
  // the device is made from it.
  void ShowRestored() {
    ShowWindow(window_, SW_SHOWNORMAL);
    Pump();
  }

  // A device the way the program makes its own: the back buffer takes the client area.
  HRESULT CreateDevice(D3DPRESENT_PARAMETERS* parameters, D3DFORMAT format = D3DFMT_UNKNOWN) {
    *parameters = WindowedParameters(window_, 0, 0, format);
    const HRESULT result = made_.Open(window_, parameters);
    device_ = made_.device;
    return result;
  }

  void CreateShownDevice(D3DFORMAT format = D3DFMT_UNKNOWN) {
    ShowRestored();
    D3DPRESENT_PARAMETERS parameters;
    ASSERT_EQ(CreateDevice(&parameters, format), D3D_OK);
    // Lighting is on in a new device and would work the colour out from lights and normals. These
    // vertices have no normal and the tests set no light, so it must be off for the diffuse colour
    // to reach the picture unchanged.
    ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
  }

  // A buffer of the given usage and pool holding the vertices.
  IDirect3DVertexBuffer9* Buffer(const LineVertex* vertices, UINT count, DWORD usage, D3DPOOL pool) {
    // The caller owns the buffer returned and must release it before TearDown checks the device's
    // count. Null comes back only when the buffer could not be made; a failed lock is recorded as
    // a test failure, but the buffer is still returned.
    IDirect3DVertexBuffer9* buffer = nullptr;
    const UINT length = count * static_cast<UINT>(sizeof(LineVertex));
    EXPECT_EQ(device_->CreateVertexBuffer(length, usage, LineVertexFormat, pool, &buffer, nullptr), D3D_OK);
    if (buffer == nullptr) return nullptr;
    void* memory = nullptr;
    // An offset and size of zero lock the whole buffer. Two vertices, for example, make 32 bytes,
    // all filled by the one copy below.
    EXPECT_EQ(buffer->Lock(0, 0, &memory, 0), D3D_OK);
    if (memory != nullptr) std::memcpy(memory, vertices, length);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    return buffer;
  }

  // Clears to `clear`, draws the lines (in clip coordinates: the transforms stay the identity) and reads
  // the picture back.
  void Draw(D3DCOLOR clear, const LineVertex* vertices, UINT lineCount, FramePixels* picture) {
    // Only the colour target is cleared, since CreateDevice asks for no depth buffer. A fatal
    // assertion here ends this helper alone, not the test that called it.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->SetFVF(LineVertexFormat), D3D_OK);
    // A line list takes two separate vertices per line, so lineCount lines need twice as many
    // vertices.
    IDirect3DVertexBuffer9* buffer = Buffer(vertices, 2 * lineCount, 0, D3DPOOL_MANAGED);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(device_->SetStreamSource(0, buffer, 0, sizeof(LineVertex)), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_LINELIST, 0, lineCount), D3D_OK);
    // The stream is unbound first so that the device no longer uses the buffer, and the Release
    // that follows can be checked as the last one.
    EXPECT_EQ(device_->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    EXPECT_EQ(buffer->Release(), 0u);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    // The picture is read after EndScene and with no Present before it, because
    // D3DSWAPEFFECT_DISCARD leaves the back buffer's contents undefined once it has been
    // presented.
    ASSERT_TRUE(ReadRenderTarget(device_, picture));
  }

  HWND window_ = nullptr;
  WindowedDevice made_;
  IDirect3DDevice9* device_ = nullptr;  // made_'s, once made
};


// What a window shows after ShowWindow with each command, starting minimised.
struct ShowCase {
  // The name becomes the last part of the test's name, so within one table it must be unique and
  // hold only letters, digits and underscores.
  const char* name;
  int command;
  bool minimisedAfter;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one PlatformAgreement already has.
class ShowFromMinimised : public PlatformAgreement, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowFromMinimised, RestoresOrKeepsItMinimised) {
  ShowWindow(window_, SW_SHOWMINIMIZED);
  Pump();
  ASSERT_TRUE(IsIconic(window_));
  ShowWindow(window_, GetParam().command);
  Pump();
  EXPECT_EQ(IsIconic(window_) != FALSE, GetParam().minimisedAfter);
  // A minimised window still counts as visible, so this holds for every command; only IsIconic and
  // the client area tell the two outcomes apart.
  EXPECT_TRUE(IsWindowVisible(window_));
  RECT client = {};
  ASSERT_TRUE(GetClientRect(window_, &client));
  EXPECT_EQ(client.right > 0 && client.bottom > 0, !GetParam().minimisedAfter)
      << "client area " << client.right << " x " << client.bottom;
}

// The first three commands restore a minimised window. SW_SHOW and SW_SHOWNA show it in its
// current state, so it stays minimised.
INSTANTIATE_TEST_SUITE_P(Commands, ShowFromMinimised,
                         ::testing::Values(ShowCase{"ShowNoActivate", SW_SHOWNOACTIVATE, false},
                                           ShowCase{"ShowNormal", SW_SHOWNORMAL, false},
                                           ShowCase{"Restore", SW_RESTORE, false},
                                           ShowCase{"Show", SW_SHOW, true},
                                           ShowCase{"ShowNa", SW_SHOWNA, true}),
                         [](const ::testing::TestParamInfo<ShowCase>& param) { return param.param.name; });

// A program started minimised makes its device on a window with no client area: the platform makes it,
// with a small back buffer that a later Reset or a new device replaces, and every frame call works.
TEST_F(PlatformAgreement, DeviceOnAMinimisedWindowHasASmallBackBuffer) {
  ShowWindow(window_, SW_SHOWMINIMIZED);
  Pump();
  RECT client = {};
  ASSERT_TRUE(GetClientRect(window_, &client));
  ASSERT_EQ(client.right, 0);
  ASSERT_EQ(client.bottom, 0);

  D3DPRESENT_PARAMETERS parameters;
  ASSERT_EQ(CreateDevice(&parameters), D3D_OK);
  // The client area is 0 by 0, yet the back buffer must have at least one pixel. The test fixes
  // only a range of 1 to 64 in each direction, and further down checks that the surface really has
  // the size reported here.
  EXPECT_GE(parameters.BackBufferWidth, 1u);
  EXPECT_GE(parameters.BackBufferHeight, 1u);
  EXPECT_LE(parameters.BackBufferWidth, 64u);
  EXPECT_LE(parameters.BackBufferHeight, 64u);
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  D3DSURFACE_DESC description = {};
  EXPECT_EQ(backBuffer->GetDesc(&description), D3D_OK);
  EXPECT_EQ(backBuffer->Release(), 0u);
  EXPECT_EQ(description.Width, parameters.BackBufferWidth);
  EXPECT_EQ(description.Height, parameters.BackBufferHeight);

  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);
  EXPECT_EQ(device_->BeginScene(), D3D_OK);
  EXPECT_EQ(device_->EndScene(), D3D_OK);
  FramePixels picture;
  ASSERT_TRUE(ReadRenderTarget(device_, &picture));
  ASSERT_FALSE(picture.argb.empty());
  // The back buffer may be as small as one pixel, so only the first is looked at. Alpha is masked
  // off because the display format need not store it.
  EXPECT_EQ(Rgb(picture.argb.front()), 0x00FF00u);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

struct LockCase {
  const char* name;
  D3DPOOL pool;
  DWORD flags;
};

class LockOnAStaticBuffer : public PlatformAgreement, public ::testing::WithParamInterface<LockCase> {};

// D3DLOCK_DISCARD and D3DLOCK_NOOVERWRITE are for dynamic buffers; on another, the platform locks anyway.
TEST_P(LockOnAStaticBuffer, IgnoresTheDynamicFlagsAndLocks) {
  CreateShownDevice();
  const LineVertex vertices[2] = {{1.0f, 2.0f, 3.0f, 0x11223344u}, {4.0f, 5.0f, 6.0f, 0x55667788u}};
  // Usage 0 makes the buffer static. The helper has already locked it once with no flags to fill
  // it, so the lock below is a second one, and the only one with the flags under test.
  IDirect3DVertexBuffer9* buffer = Buffer(vertices, 2, 0, GetParam().pool);
  ASSERT_NE(buffer, nullptr);
  void* memory = nullptr;
  EXPECT_EQ(buffer->Lock(0, 0, &memory, GetParam().flags), D3D_OK);
  EXPECT_NE(memory, nullptr);
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
  EXPECT_EQ(buffer->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, LockOnAStaticBuffer,
    ::testing::Values(LockCase{"DiscardManaged", D3DPOOL_MANAGED, D3DLOCK_DISCARD},
                      LockCase{"NoOverwriteManaged", D3DPOOL_MANAGED, D3DLOCK_NOOVERWRITE},
                      LockCase{"DiscardDefaultPool", D3DPOOL_DEFAULT, D3DLOCK_DISCARD},
                      LockCase{"NoOverwriteDefaultPool", D3DPOOL_DEFAULT, D3DLOCK_NOOVERWRITE}),
    [](const ::testing::TestParamInfo<LockCase>& param) { return param.param.name; });

TEST_F(PlatformAgreement, UnlockWithoutALockSucceeds) {
  CreateShownDevice();
  const LineVertex vertices[2] = {};
  IDirect3DVertexBuffer9* buffer = Buffer(vertices, 2, 0, D3DPOOL_MANAGED);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->Unlock(), D3D_OK);  // never locked since its upload
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
  // The helper's own Lock and Unlock were paired, so the two calls above had nothing to unlock. A
  // normal lock must still work afterwards, which shows that the extra calls left the buffer's
  // lock state usable.
  void* memory = nullptr;
  EXPECT_EQ(buffer->Lock(0, 0, &memory, 0), D3D_OK);
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
  EXPECT_EQ(buffer->Release(), 0u);
}

// A horizontal line across the whole back buffer on row `row`, a quarter of a pixel below its centres.
void AcrossRow(UINT height, UINT row, D3DCOLOR color, LineVertex* line) {
  // Clip y runs from 1 at the top to -1 at the bottom, and Direct3D 9 puts pixel centres on whole
  // coordinates. With height 100 and row 50, y = 1 - 2 * 50.25 / 100 = -0.005, which maps back to
  // 50.25. The nearest row is then 50, with a quarter of a pixel to spare before the boundary at
  // 50.5.
  const float y = 1.0f - 2.0f * (static_cast<float>(row) + 0.25f) / static_cast<float>(height);
  // With identity transforms the depth must already lie between 0 and 1, or the line would be
  // clipped away; 0.5 is well inside.
  line[0] = LineVertex{-1.0f, y, 0.5f, color};
  line[1] = LineVertex{1.0f, y, 0.5f, color};
}

class PixelAgreement : public PlatformAgreement {
 protected:
  void SetUp() override {
    PlatformAgreement::SetUp();
    // A fatal failure inside CreateShownDevice returns only from that helper. The wrapper stops
    // SetUp as well, so that a missing device is not used on the next lines. BackBufferFormat is
    // virtual and reaches the derived fixture's choice here, since SetUp runs after construction.
    ASSERT_NO_FATAL_FAILURE(CreateShownDevice(BackBufferFormat()));
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC description = {};
    ASSERT_EQ(backBuffer->GetDesc(&description), D3D_OK);
    backBuffer->Release();
    width_ = description.Width;
    height_ = description.Height;
    ASSERT_GE(width_, 40u);
    ASSERT_GE(height_, 20u);
    // The middle row has cleared rows on both sides of it. With a height of at least 20 it is at
    // least 10, so row_ - 2 cannot wrap below zero.
    row_ = height_ / 2;
  }

  virtual D3DFORMAT BackBufferFormat() const { return D3DFMT_UNKNOWN; }

  // Clears to `clear`, draws the line across row_ in `color` and reads the picture back.
  void DrawAcross(D3DCOLOR clear, D3DCOLOR color, FramePixels* picture) {
    LineVertex line[2];
    AcrossRow(height_, row_, color, line);
    Draw(clear, line, 1, picture);
  }

  // Whether the picture is the clear colour but for row_, which from x = 2 to width - 3 has the colour
  // that `expected` gives for x (within `tolerance` of each channel); the two pixels at either end are
  // left to each device.
  template <typename RowColor>
  ::testing::AssertionResult OnlyTheRow(const FramePixels& picture, D3DCOLOR clear, RowColor expected,
                                        int tolerance = 0) const {
    const TestPicture actual{static_cast<int>(picture.width), static_cast<int>(picture.height), picture.argb};
    // Starting from a copy of the actual picture makes the pixels that the loop leaves alone, the
    // two at either end of row_, compare equal whatever the device drew there.
    TestPicture wanted = actual;
    for (UINT y = 0; y < picture.height; ++y) {
      for (UINT x = 0; x < picture.width; ++x) {
        // The row is widened before the multiplication, so the index is worked out in size_t and
        // not in 32 bits.
        std::uint32_t& pixel = wanted.pixels[static_cast<std::size_t>(y) * picture.width + x];
        if (y != row_) {
          pixel = clear;
        } else if (x >= 2 && x + 2 < picture.width) {
          // The test is written as x + 2 < width because width - 2 would wrap for an unsigned
          // width below 2. A width of 100 checks x from 2 to 97.
          pixel = expected(x);
        }
      }
    }
    return SamePicture(actual, wanted, tolerance);
  }

  UINT width_ = 0;
  UINT height_ = 0;
  UINT row_ = 0;
};

struct MaskCase {
  const char* name;
  DWORD mask;
  std::uint32_t expected;  // the line 0x00FFFFFF over the clear colour 0xFF204060
};

class ColorWriteMask : public PixelAgreement, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(ColorWriteMask, WritesOnlyTheEnabledChannels) {
  ASSERT_EQ(device_->SetRenderState(D3DRS_COLORWRITEENABLE, GetParam().mask), D3D_OK);
  FramePixels picture;
  // A clear ignores the write mask, so the whole base colour is there even with a mask of 0, and
  // only the line is filtered. For RedOnly, red FF comes from the line while green 40 and blue 60
  // stay from the clear, giving 0xFF4060.
  DrawAcross(0xFF204060u, 0x00FFFFFFu, &picture);
  EXPECT_TRUE(OnlyTheRow(picture, 0xFF204060u, [](UINT) { return GetParam().expected; }));
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ColorWriteMask,
    ::testing::Values(MaskCase{"All", 0xFu, 0xFFFFFFu}, MaskCase{"RedOnly", D3DCOLORWRITEENABLE_RED, 0xFF4060u},
                      MaskCase{"GreenAndBlue", D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE, 0x20FFFFu},
                      MaskCase{"AlphaOnly", D3DCOLORWRITEENABLE_ALPHA, 0x204060u}, MaskCase{"None", 0u, 0x204060u}),
    [](const ::testing::TestParamInfo<MaskCase>& param) { return param.param.name; });

// With the scissor test on, only the pixels inside the scissor rectangle are written; off, it does nothing.
TEST_F(PixelAgreement, ScissorTestKeepsTheLineInsideTheRectangle) {
  // The right and bottom edges are exclusive: columns 10 to 29 are inside, 30 is not. The
  // rectangle spans the full height, so only columns are cut. It stays set when the test is
  // switched off in the second pass.
  const RECT scissor = {10, 0, 30, static_cast<LONG>(height_)};
  ASSERT_EQ(device_->SetScissorRect(&scissor), D3D_OK);
  RECT read = {};
  ASSERT_EQ(device_->GetScissorRect(&read), D3D_OK);
  EXPECT_EQ(read.left, 10);
  EXPECT_EQ(read.right, 30);
  for (const bool enabled : {true, false}) {
    ASSERT_EQ(device_->SetRenderState(D3DRS_SCISSORTESTENABLE, enabled ? TRUE : FALSE), D3D_OK);
    FramePixels picture;
    DrawAcross(0xFF000000u, 0x00FFFF00u, &picture);
    const auto lit = [enabled](UINT x) { return !enabled || (x >= 10 && x < 30) ? 0xFFFF00u : 0u; };
    EXPECT_TRUE(OnlyTheRow(picture, 0xFF000000u, lit)) << "scissor test " << (enabled ? "on" : "off");
  }
}

struct BlendCase {
  const char* name;
  DWORD source;
  DWORD destination;
  DWORD operation;
};

// The blend, worked out channel by channel in real numbers from the documented factors.
std::uint32_t Blended(const BlendCase& c, std::uint32_t source, std::uint32_t destination, std::uint32_t factor) {
  // Channels are taken as fractions of 255. For SourceAlphaOver in the test below, red is 240 *
  // 96/255 + 64 * 159/255 = 130.26, so 130. The alpha byte of the result stays 0, because alpha
  // has its own calculation in BlendedAlpha.
  const auto unit = [](std::uint32_t pixel, int shift) { return Channel(pixel, shift) / 255.0; };
  const double sourceAlpha = unit(source, 24);
  const double destinationAlpha = unit(destination, 24);
  std::uint32_t result = 0;
  for (const int shift : {16, 8, 0}) {
    const double s = unit(source, shift);
    const double d = unit(destination, shift);
    // The weight is worked out anew for each channel, since the colour factors and the blend
    // factor differ between red, green and blue, while the alpha factors are the same for all
    // three.
    const auto weight = [&](DWORD blend) {
      switch (blend) {
        case D3DBLEND_ZERO: return 0.0;
        case D3DBLEND_ONE: return 1.0;
        case D3DBLEND_SRCCOLOR: return s;
        case D3DBLEND_INVSRCCOLOR: return 1.0 - s;
        case D3DBLEND_SRCALPHA: return sourceAlpha;
        case D3DBLEND_INVSRCALPHA: return 1.0 - sourceAlpha;
        case D3DBLEND_DESTALPHA: return destinationAlpha;
        case D3DBLEND_INVDESTALPHA: return 1.0 - destinationAlpha;
        case D3DBLEND_DESTCOLOR: return d;
        case D3DBLEND_INVDESTCOLOR: return 1.0 - d;
        case D3DBLEND_SRCALPHASAT: return std::min(sourceAlpha, 1.0 - destinationAlpha);
        case D3DBLEND_BLENDFACTOR: return unit(factor, shift);
        case D3DBLEND_INVBLENDFACTOR: return 1.0 - unit(factor, shift);
        default: return -1.0;
      }
    };
    const double a = s * weight(c.source);
    const double b = d * weight(c.destination);
    double v = 0.0;
    switch (c.operation) {
      case D3DBLENDOP_ADD: v = a + b; break;
      case D3DBLENDOP_SUBTRACT: v = a - b; break;
      case D3DBLENDOP_REVSUBTRACT: v = b - a; break;
      // Minimum and maximum compare the plain colours and ignore both factors. The Maximum case
      // sets both to D3DBLEND_ZERO for that reason: applying them would give black in place of the
      // larger channel.
      case D3DBLENDOP_MIN: v = std::min(s, d); break;
      case D3DBLENDOP_MAX: v = std::max(s, d); break;
      default: v = -1.0; break;
    }
    // Clamping comes before rounding. Additive red, 240 + 64 = 304, becomes 255, and Subtract
    // blue, 16 - 192, becomes 0.
    const long level = std::lround(std::clamp(v, 0.0, 1.0) * 255.0);
    result |= static_cast<std::uint32_t>(level) << shift;
  }
  return result;
}

class AlphaBlending : public PixelAgreement, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(AlphaBlending, MixesTheLineWithWhatIsThere) {
  const BlendCase& c = GetParam();
  // Alpha FF makes the calculation use a destination alpha of 1, which is also what a back buffer
  // without an alpha channel supplies. The DestinationAlpha case therefore gives the line's own
  // colour, and AlphaSaturated, with weight min(96/255, 0), leaves the clear colour.
  constexpr D3DCOLOR Clear = 0xFF4080C0u;
  constexpr D3DCOLOR Line = 0x60F02010u;
  constexpr D3DCOLOR Factor = 0x30507090u;
  ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, c.source), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_DESTBLEND, c.destination), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_BLENDOP, c.operation), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_BLENDFACTOR, Factor), D3D_OK);
  FramePixels picture;
  DrawAcross(Clear, Line, &picture);
  const std::uint32_t expected = Blended(c, Line, Clear, Factor);
  // Within one step of each channel: the platform's blending rounds as its hardware does.
  EXPECT_TRUE(OnlyTheRow(picture, Clear, [expected](UINT) { return expected; }, 1));

  // Switched off, the line is drawn as it is.
  ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
  // The factors and the operation are still set from above, so an exact match shows that the
  // enable state alone decides whether they apply.
  DrawAcross(Clear, Line, &picture);
  EXPECT_TRUE(OnlyTheRow(picture, Clear, [](UINT) { return Line; }));
}

INSTANTIATE_TEST_SUITE_P(
    Factors, AlphaBlending,
    ::testing::Values(BlendCase{"SourceAlphaOver", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
                      BlendCase{"Additive", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD},
                      BlendCase{"Modulate", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD},
                      BlendCase{"DestinationColor", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},
                      BlendCase{"InverseColors", D3DBLEND_INVDESTCOLOR, D3DBLEND_INVSRCCOLOR, D3DBLENDOP_ADD},
                      BlendCase{"DestinationAlpha", D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLENDOP_ADD},
                      BlendCase{"AlphaSaturated", D3DBLEND_SRCALPHASAT, D3DBLEND_ONE, D3DBLENDOP_ADD},
                      BlendCase{"BlendFactor", D3DBLEND_BLENDFACTOR, D3DBLEND_INVBLENDFACTOR, D3DBLENDOP_ADD},
                      BlendCase{"Subtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT},
                      BlendCase{"ReverseSubtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT},
                      BlendCase{"Minimum", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MIN},
                      BlendCase{"Maximum", D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLENDOP_MAX}),
    [](const ::testing::TestParamInfo<BlendCase>& param) { return param.param.name; });

// A clear keeps to the scissor rectangle while the test is on, and writes every channel whatever the
// write mask says.
TEST_F(PixelAgreement, ClearKeepsToTheScissorRectangleAndIgnoresTheWriteMask) {
  // The whole target is cleared to black before the scissor test goes on, so the pixels outside
  // the rectangle have a known value when the second clear leaves them alone.
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
  const RECT scissor = {10, 5, 30, 15};
  ASSERT_EQ(device_->SetScissorRect(&scissor), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED), D3D_OK);
  // If this clear obeyed the mask, the inside would be 0x200000; all three channels must arrive,
  // giving 0x20C040.
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF20C040u, 1.0f, 0), D3D_OK);
  FramePixels picture;
  ASSERT_TRUE(ReadRenderTarget(device_, &picture));
  // The copy only supplies a pixel array of the right size; the loop overwrites every element.
  TestPicture expected{static_cast<int>(picture.width), static_cast<int>(picture.height), picture.argb};
  for (UINT y = 0; y < picture.height; ++y) {
    for (UINT x = 0; x < picture.width; ++x) {
      const bool inside = x >= 10 && x < 30 && y >= 5 && y < 15;
      expected.pixels[static_cast<std::size_t>(y) * picture.width + x] = inside ? 0x20C040u : 0u;
    }
  }
  EXPECT_TRUE(SamePicture(TestPicture{static_cast<int>(picture.width), static_cast<int>(picture.height), picture.argb},
                          expected));
}

// A new device's scissor rectangle is its whole back buffer: switching the test on clips nothing.
TEST_F(PixelAgreement, ScissorRectangleStartsAsTheWholeBackBuffer) {
  RECT scissor = {};
  ASSERT_EQ(device_->GetScissorRect(&scissor), D3D_OK);
  EXPECT_EQ(scissor.left, 0);
  EXPECT_EQ(scissor.top, 0);
  EXPECT_EQ(scissor.right, static_cast<LONG>(width_));
  EXPECT_EQ(scissor.bottom, static_cast<LONG>(height_));
  ASSERT_EQ(device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE), D3D_OK);
  FramePixels picture;
  DrawAcross(0xFF000000u, 0x00FFFF00u, &picture);
  EXPECT_TRUE(OnlyTheRow(picture, 0xFF000000u, [](UINT) { return 0xFFFF00u; }));
}

// Blending on a back buffer with an alpha channel: the alpha channel blends with the colour factors, or
// with its own when D3DRS_SEPARATEALPHABLENDENABLE is on, and the destination's alpha is a real factor.
struct AlphaChannelCase {
  const char* name;
  BlendCase color;
  bool separate;
  // Sent to the device in every case but expected to act only when separate is true. Where it is
  // false, these factors would give a different alpha from the colour factors, so wrongly using
  // them would show.
  BlendCase alpha;
};

// The alpha the blend gives, from the alpha factors the documentation gives for the alpha channel.
int BlendedAlpha(const BlendCase& c, std::uint32_t source, std::uint32_t destination) {
  const double s = Channel(source, 24) / 255.0;
  const double d = Channel(destination, 24) / 255.0;
  // In the alpha channel a colour factor stands for the alpha of the same side, so it shares a
  // case with the matching alpha factor, and the saturating factor is simply 1.
  const auto weight = [&](DWORD blend) {
    switch (blend) {
      case D3DBLEND_ZERO: return 0.0;
      case D3DBLEND_ONE:
      case D3DBLEND_SRCALPHASAT: return 1.0;
      case D3DBLEND_SRCCOLOR:
      case D3DBLEND_SRCALPHA: return s;
      case D3DBLEND_INVSRCCOLOR:
      case D3DBLEND_INVSRCALPHA: return 1.0 - s;
      case D3DBLEND_DESTCOLOR:
      case D3DBLEND_DESTALPHA: return d;
      case D3DBLEND_INVDESTCOLOR:
      case D3DBLEND_INVDESTALPHA: return 1.0 - d;
      default: return -1.0;
    }
  };
  double v = s * weight(c.source) + d * weight(c.destination);
  if (c.operation == D3DBLENDOP_REVSUBTRACT) v = d * weight(c.destination) - s * weight(c.source);
  return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

class AlphaChannelBlending : public PixelAgreement, public ::testing::WithParamInterface<AlphaChannelCase> {
 protected:
  // The destination alpha must be stored in the back buffer to be blended and read back, which the
  // display format taken by default does not promise.
  D3DFORMAT BackBufferFormat() const override { return D3DFMT_A8R8G8B8; }
};

TEST_P(AlphaChannelBlending, BlendsTheAlphaChannelToo) {
  const AlphaChannelCase& c = GetParam();
  // Alpha 0x90, or 144, lies between the extremes, so a destination alpha factor and its inverse
  // both contribute. At 0 or 255 one of them would vanish.
  constexpr D3DCOLOR Clear = 0x904080C0u;
  constexpr D3DCOLOR Line = 0x60F02010u;
  ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, c.color.source), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_DESTBLEND, c.color.destination), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_BLENDOP, c.color.operation), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, c.separate ? TRUE : FALSE), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_SRCBLENDALPHA, c.alpha.source), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_DESTBLENDALPHA, c.alpha.destination), D3D_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_BLENDOPALPHA, c.alpha.operation), D3D_OK);
  FramePixels picture;
  DrawAcross(Clear, Line, &picture);
  // The blend factor is passed as 0 because no case in this table uses it.
  const std::uint32_t expected = Blended(c.color, Line, Clear, 0);
  EXPECT_TRUE(OnlyTheRow(picture, Clear, [expected](UINT) { return expected; }, 1));
  const int alpha = BlendedAlpha(c.separate ? c.alpha : c.color, Line, Clear);
  for (UINT x = 2; x + 2 < width_; ++x) {
    ASSERT_LE(std::abs(Channel(picture.At(x, row_), 24) - alpha), 1)
        << "alpha " << Channel(picture.At(x, row_), 24) << ", not " << alpha << ", at x " << x;
  }
  // Two rows above the line nothing was drawn, so the alpha must be exactly the cleared 144, with
  // no tolerance.
  EXPECT_EQ(Channel(picture.At(width_ / 2, row_ - 2), 24), Channel(Clear, 24));
}

// These four are building blocks for the table below. The test takes its name from the
// AlphaChannelCase around them, so their own name is never read.
constexpr BlendCase Over{"", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD};
constexpr BlendCase Add{"", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD};
constexpr BlendCase KeepDestination{"", D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLENDOP_ADD};
constexpr BlendCase ByDestinationAlpha{"", D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLENDOP_ADD};

// With line alpha 96 over 144, the expected alphas are 126 for ColorFactorsForAlpha (96 * 96/255 +
// 144 * 159/255), 240 for SeparateAlphaAdds, 144 for SeparateAlphaKeepsTheDestination and 117 for
// DestinationAlphaFactor (96 * 144/255 + 144 * 111/255). In each case the set of factors that
// should not apply to alpha would miss by far more than the tolerance of 1.
INSTANTIATE_TEST_SUITE_P(
    Factors, AlphaChannelBlending,
    ::testing::Values(AlphaChannelCase{"ColorFactorsForAlpha", Over, false, Add},
                      AlphaChannelCase{"SeparateAlphaAdds", Over, true, Add},
                      AlphaChannelCase{"SeparateAlphaKeepsTheDestination", Add, true, KeepDestination},
                      AlphaChannelCase{"DestinationAlphaFactor", ByDestinationAlpha, false, Over}),
    [](const ::testing::TestParamInfo<AlphaChannelCase>& param) { return param.param.name; });

}  // namespace
