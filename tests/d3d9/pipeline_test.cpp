// From vertex to pixel: the order of the transforms, the divide by w, the viewport, the colour a
// vertex gets with and without lighting, shading along a line, and the states a new device starts in.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/d3d9/device_fixture.h"
#include "tests/d3d9/fake_window_bridge.h"

namespace {

D3DMATRIX Identity() {
  D3DMATRIX matrix = {};
  matrix._11 = matrix._22 = matrix._33 = matrix._44 = 1.0f;
  return matrix;
}

D3DMATRIX Translation(float x, float y) {
  D3DMATRIX matrix = Identity();
  matrix._41 = x;
  matrix._42 = y;
  return matrix;
}

D3DMATRIX ScalingX(float x) {
  D3DMATRIX matrix = Identity();
  matrix._11 = x;
  return matrix;
}

bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A point, drawn as a line of zero length with its last pixel.
std::vector<TestVertex> Point(float x, float y) { return {TestVertex{x, y, 0.5f, Red}, TestVertex{x, y, 0.5f, Red}}; }

TEST_F(DeviceTest, TransformsApplyWorldThenViewThenProjectionToRowVectors) {
  // Only world · view · projection, with translations in the fourth row, puts x = 0 at x = 0.25:
  // ((0 + 0.25) · 2) − 0.25. Every other order gives 0 or −0.25.
  const D3DMATRIX world = Translation(0.25f, 0.0f);
  const D3DMATRIX view = ScalingX(2.0f);
  const D3DMATRIX projection = Translation(-0.25f, -0.25f);
  ASSERT_EQ(device->SetTransform(D3DTS_WORLD, &world), D3D_OK);
  ASSERT_EQ(device->SetTransform(D3DTS_VIEW, &view), D3D_OK);
  ASSERT_EQ(device->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
  ASSERT_EQ(Draw(Point(0.0f, 0.0f), D3DPT_LINELIST, 1), D3D_OK);
  EXPECT_EQ(LitPixels(), (PixelSet{{10, 10}}));
}

TEST_F(DeviceTest, ClipCoordinatesAreDividedByW) {
  D3DMATRIX projection = Identity();
  projection._44 = 2.0f;  // w = 2 for every point
  ASSERT_EQ(device->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
  ASSERT_EQ(Draw(Point(1.0f, -1.0f), D3DPT_LINELIST, 1), D3D_OK);
  EXPECT_EQ(LitPixels(), (PixelSet{{12, 12}}));
}

TEST_F(DeviceTest, ProjectionWithNonFiniteEntriesDrawsNothing) {
  // What an orthographic projection for a zero-width client area holds: an infinite height, and
  // infinity minus infinity in its offset.
  D3DMATRIX projection = Identity();
  projection._22 = 0.0f;
  projection._42 = std::numeric_limits<float>::quiet_NaN();
  ASSERT_EQ(device->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
  EXPECT_EQ(Draw({AtPixel(1, 1), AtPixel(9, 5)}, D3DPT_LINELIST, 1), D3D_OK);
  EXPECT_TRUE(LitPixels().empty());
}

TEST_F(DeviceTest, ViewportMapsTheClipVolumeOntoItsRectangleOnly) {
  const D3DVIEWPORT9 viewport{4, 2, 8, 6, 0.0f, 1.0f};
  ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
  // The clip volume's outline: x −1 → pixel 4, +1 → 12; y +1 → row 2, −1 → row 8. Pixel column 12
  // and row 8 lie just outside the viewport, so only its top and left sides show.
  const std::vector<TestVertex> outline = {{-1, 1, 0.5f, Red}, {1, 1, 0.5f, Red},   {1, -1, 0.5f, Red},
                                           {-1, -1, 0.5f, Red}, {-1, 1, 0.5f, Red}};
  ASSERT_EQ(Draw(outline, D3DPT_LINESTRIP, 4), D3D_OK);
  PixelSet expected;
  for (int x = 4; x <= 11; ++x) expected.insert({x, 2});
  for (int y = 2; y <= 7; ++y) expected.insert({4, y});
  EXPECT_EQ(LitPixels(), expected);
}

TEST_F(DeviceTest, StreamOffsetAndStrideChooseTheVertices) {
  // Vertices 20 bytes apart after a 16-byte header: the header and the padding are never read.
  struct PaddedVertex {
    TestVertex vertex;
    float padding;
  };
  const PaddedVertex junk{{-9.0f, -9.0f, -9.0f, 0xFFFFFFFFu}, 0.0f};
  const std::vector<PaddedVertex> vertices = {{AtPixel(2, 3), 0.0f}, {AtPixel(6, 3), 0.0f}};
  std::vector<unsigned char> bytes(sizeof(TestVertex) + vertices.size() * sizeof(PaddedVertex));
  std::memcpy(bytes.data(), &junk.vertex, sizeof(TestVertex));
  std::memcpy(bytes.data() + sizeof(TestVertex), vertices.data(), vertices.size() * sizeof(PaddedVertex));

  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(static_cast<UINT>(bytes.size()), 0, 0, D3DPOOL_MANAGED, &buffer, nullptr),
            D3D_OK);
  void* locked = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &locked, 0), D3D_OK);
  std::memcpy(locked, bytes.data(), bytes.size());
  ASSERT_EQ(buffer->Unlock(), D3D_OK);

  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, Background, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  ASSERT_EQ(device->SetFVF(TestVertexFormat), D3D_OK);
  ASSERT_EQ(device->SetStreamSource(0, buffer, sizeof(TestVertex), sizeof(PaddedVertex)), D3D_OK);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3D_OK);
  ASSERT_EQ(device->EndScene(), D3D_OK);
  ASSERT_EQ(device->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
  buffer->Release();

  EXPECT_EQ(LitPixels(), (PixelSet{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}));
}

TEST_F(DeviceTest, VertexWithoutDiffuseColorIsOpaqueWhite) {
  const float positions[] = {AtPixel(1, 1).x, AtPixel(1, 1).y, 0.5f, AtPixel(3, 1).x, AtPixel(3, 1).y, 0.5f};
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(sizeof positions, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
  void* locked = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &locked, 0), D3D_OK);
  std::memcpy(locked, positions, sizeof positions);
  ASSERT_EQ(buffer->Unlock(), D3D_OK);
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  ASSERT_EQ(device->SetFVF(D3DFVF_XYZ), D3D_OK);
  ASSERT_EQ(device->SetStreamSource(0, buffer, 0, 3 * sizeof(float)), D3D_OK);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3D_OK);
  ASSERT_EQ(device->EndScene(), D3D_OK);
  buffer->Release();  // still bound: the device keeps it until it goes

  const std::vector<std::uint32_t> pixels = ReadBack();
  for (std::size_t x = 1; x <= 3; ++x) EXPECT_EQ(pixels[TargetWidth + x], 0xFFFFFFFFu) << "x = " << x;
}

struct LightingCase {
  std::string name;
  std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> states;
  D3DCOLOR vertexColor;
  std::uint32_t expected;  // as read back from the X8R8G8B8 back buffer
};

void PrintTo(const LightingCase& lightingCase, std::ostream* out) { *out << lightingCase.name; }

class LightingTest : public DeviceTest, public ::testing::WithParamInterface<LightingCase> {};

TEST_P(LightingTest, GivesTheDocumentedColor) {
  const LightingCase& lightingCase = GetParam();
  for (const auto& [state, value] : lightingCase.states) ASSERT_EQ(device->SetRenderState(state, value), D3D_OK);
  const std::vector<TestVertex> point = {AtPixel(2, 2, lightingCase.vertexColor),
                                         AtPixel(2, 2, lightingCase.vertexColor)};
  ASSERT_EQ(Draw(point, D3DPT_LINELIST, 1, 0xFF0000FFu), D3D_OK);
  EXPECT_EQ(ReadBack()[2 * TargetWidth + 2], lightingCase.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, LightingTest,
    ::testing::Values(
        LightingCase{"UnlitKeepsTheVertexColor", {{D3DRS_LIGHTING, FALSE}}, 0x00123456u, 0xFF123456u},
        // With lighting and no lights only ambient and emissive light remain, both black by default.
        LightingCase{"LitWithDefaultsIsBlack", {{D3DRS_LIGHTING, TRUE}, {D3DRS_AMBIENT, 0xFFFFFFFFu}}, 0x00FF8040u,
                     0xFF000000u},
        LightingCase{"AmbientLightTimesVertexColor",
                     {{D3DRS_LIGHTING, TRUE},
                      {D3DRS_AMBIENT, 0x00808080u},
                      {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1}},
                     0x00FF4000u,
                     0xFF802000u},
        LightingCase{"EmissiveVertexColor",
                     {{D3DRS_LIGHTING, TRUE}, {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR1}},
                     0x00FF8040u,
                     0xFFFF8040u},
        LightingCase{"VertexColorOffUsesTheMaterial",
                     {{D3DRS_LIGHTING, TRUE},
                      {D3DRS_COLORVERTEX, FALSE},
                      {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR1}},
                     0x00FF8040u,
                     0xFF000000u}),
    [](const ::testing::TestParamInfo<LightingCase>& param_info) { return param_info.param.name; });

TEST_F(DeviceTest, GouraudShadingBlendsAlongTheLineAndFlatShadingDoesNot) {
  const std::vector<TestVertex> line = {AtPixel(0, 4, 0x00FF0000u), AtPixel(4, 4, 0x000000FFu)};
  ASSERT_EQ(Draw(line, D3DPT_LINELIST, 1), D3D_OK);
  std::vector<std::uint32_t> pixels = ReadBack();
  const std::vector<std::uint32_t> row(pixels.begin() + 4 * TargetWidth, pixels.begin() + 4 * TargetWidth + 5);
  EXPECT_EQ(row, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFFBF0040u, 0xFF800080u, 0xFF4000BFu, 0xFF0000FFu}));

  ASSERT_EQ(device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT), D3D_OK);
  ASSERT_EQ(Draw(line, D3DPT_LINELIST, 1), D3D_OK);
  pixels = ReadBack();
  for (std::size_t x = 0; x <= 4; ++x) EXPECT_EQ(pixels[4 * TargetWidth + x], 0xFFFF0000u) << "x = " << x;
}

// A line given again later in the same draw is drawn as it would be in a draw of its own: over whatever
// the lines between left there, and blended again. Each list's last line repeats its first; a vertical
// line crosses the row at (8, 8).
TEST_F(DeviceTest, ALineGivenAgainInOneDrawIsDrawnAsInADrawOfItsOwn) {
  constexpr D3DCOLOR Yellow = 0xFFFFFF00u;
  constexpr D3DCOLOR HalfYellow = 0x80FFFF00u;
  const auto row = [](D3DCOLOR color) { return std::vector<TestVertex>{AtPixel(2, 8, color), AtPixel(13, 8, color)}; };
  const auto column = [](D3DCOLOR top, D3DCOLOR bottom) {
    return std::vector<TestVertex>{AtPixel(8, 2, top), AtPixel(8, 13, bottom)};
  };
  const auto joined = [](std::vector<std::vector<TestVertex>> lines) {
    std::vector<TestVertex> list;
    for (const auto& line : lines) list.insert(list.end(), line.begin(), line.end());
    return list;
  };
  struct Case {
    const char* name;
    std::vector<TestVertex> list;
    bool blend;
    bool lastLineShows;  // the picture differs without the repeat
  };
  const std::vector<Case> cases = {
      {"OneColourThroughout", joined({row(Yellow), row(Yellow), column(Yellow, Yellow), row(Yellow)}), false, false},
      {"AnotherColourBetween", joined({row(Yellow), column(Red, Red), row(Yellow)}), false, true},
      {"ShadedFromTheSameColourBetween", joined({row(Yellow), column(Yellow, Red), row(Yellow)}), false, true},
      {"Blended", joined({row(HalfYellow), row(HalfYellow)}), true, true},
  };
  for (const Case& repeat : cases) {
    SCOPED_TRACE(repeat.name);
    ASSERT_EQ(device->SetRenderState(D3DRS_ALPHABLENDENABLE, repeat.blend ? TRUE : FALSE), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    const auto lines = static_cast<UINT>(repeat.list.size() / 2);
    const auto drawn = [&](UINT calls, UINT count) {
      EXPECT_EQ(DrawInCalls(repeat.list, D3DPT_LINELIST, calls, count, 2), D3D_OK);
      return ReadBack();
    };
    const std::vector<std::uint32_t> lineByLine = drawn(lines, 1);
    if (repeat.lastLineShows) {
      EXPECT_NE(drawn(1, lines - 1), lineByLine);
    }
    EXPECT_EQ(drawn(1, lines), lineByLine);
    // A clear then takes back every pixel of the draw, the repeat's among them.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, Background, 1.0f, 0), D3D_OK);
    EXPECT_EQ(LitPixels(), PixelSet{});
  }
}

struct StateDefault {
  D3DRENDERSTATETYPE state;
  DWORD value;
};

// A device on a window large enough for a hundred and fifty lines that barely overlap, so that a line
// drawn wrong is not hidden under the lines after it.
class ManyLinesTest : public DeviceTest {
 protected:
  static constexpr int Side = 192;

  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    device->Release();
    device = nullptr;
    window = fake_bridge::OpenWindow(Side, Side);
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(window);
    ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     &parameters, &device),
              D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
  }

  // The picture of `vertices` drawn in `calls` draws of one scene (DrawInCalls), each of which succeeds.
  std::vector<std::uint32_t> Drawn(const std::vector<TestVertex>& vertices, D3DPRIMITIVETYPE type, UINT calls,
                                   UINT count, UINT step) {
    EXPECT_EQ(DrawInCalls(vertices, type, calls, count, step), D3D_OK);
    return ReadBack();
  }
};

// Strips and lists of more lines than the device places vertices for at once: every line is drawn as it
// is alone, in order. The spiral's outer turns leave the viewport, so that clipped lines come between
// the others; each vertex has a colour of its own, shaded along the lines.
TEST_F(ManyLinesTest, LongStripsAndListsDrawEachLineAsAlone) {
  constexpr UINT Lines = 150;
  std::vector<TestVertex> strip;
  for (UINT index = 0; index <= Lines; ++index) {
    const double turn = 0.37 * index;
    const double radius = 8.0 + 0.66 * index;
    const double x = Side / 2.0 + radius * std::cos(turn);
    const double y = Side / 2.0 + radius * std::sin(turn);
    strip.push_back(TestVertex{static_cast<float>(2.0 * x / Side - 1.0), static_cast<float>(1.0 - 2.0 * y / Side), 0.5f,
                               0xFF000000u | (index * 0x0A1B2Du & 0xFFFFFFu) | 0x404040u});
  }
  std::vector<TestVertex> list;
  for (UINT index = 0; index < Lines; ++index) {
    list.push_back(strip[index]);
    list.push_back(strip[index + 1]);
  }
  const auto firstDifference = [](const std::vector<std::uint32_t>& drawn, const std::vector<std::uint32_t>& expected) {
    const auto at = std::mismatch(drawn.begin(), drawn.end(), expected.begin(), expected.end()).first - drawn.begin();
    return at == static_cast<std::ptrdiff_t>(drawn.size()) && drawn.size() == expected.size() ? -1 : at;
  };
  // Without the last pixel, a strip's lines are a list's.
  ASSERT_EQ(device->SetRenderState(D3DRS_LASTPIXEL, FALSE), D3D_OK);
  const std::vector<std::uint32_t> oneByOne = Drawn(list, D3DPT_LINELIST, Lines, 1, 2);
  EXPECT_EQ(firstDifference(Drawn(list, D3DPT_LINELIST, 1, Lines, 0), oneByOne), -1);
  EXPECT_EQ(firstDifference(Drawn(strip, D3DPT_LINESTRIP, 1, Lines, 0), oneByOne), -1);
  EXPECT_EQ(firstDifference(Drawn(strip, D3DPT_LINESTRIP, Lines, 1, 1), oneByOne), -1);
  // With it, as one list or line by line.
  ASSERT_EQ(device->SetRenderState(D3DRS_LASTPIXEL, TRUE), D3D_OK);
  EXPECT_EQ(firstDifference(Drawn(list, D3DPT_LINELIST, 1, Lines, 0), Drawn(list, D3DPT_LINELIST, Lines, 1, 2)),
            -1);
  std::size_t lit = 0;
  for (const std::uint32_t pixel : oneByOne) lit += pixel != Background ? 1 : 0;
  EXPECT_GT(lit, 1500u);
}

TEST_F(DeviceTest, NewDeviceStartsInTheDocumentedStates) {
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window);
  IDirect3DDevice9* fresh = nullptr;
  ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &parameters, &fresh),
            D3D_OK);

  const StateDefault defaults[] = {
      {D3DRS_ZENABLE, D3DZB_FALSE},  // no depth buffer was asked for
      {D3DRS_FILLMODE, D3DFILL_SOLID},
      {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
      {D3DRS_ZWRITEENABLE, TRUE},
      {D3DRS_LASTPIXEL, TRUE},
      {D3DRS_SRCBLEND, D3DBLEND_ONE},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO},
      {D3DRS_CULLMODE, D3DCULL_CCW},
      {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
      {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
      {D3DRS_ALPHABLENDENABLE, FALSE},
      {D3DRS_FOGEND, std::bit_cast<DWORD>(1.0f)},
      {D3DRS_STENCILMASK, 0xFFFFFFFFu},
      {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
      {D3DRS_CLIPPING, TRUE},
      {D3DRS_LIGHTING, TRUE},
      {D3DRS_AMBIENT, 0},
      {D3DRS_COLORVERTEX, TRUE},
      {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
      {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
      {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
      {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
      {D3DRS_POINTSIZE_MAX, std::bit_cast<DWORD>(64.0f)},
      {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
      {D3DRS_COLORWRITEENABLE, 0x0000000Fu},
      {D3DRS_BLENDOP, D3DBLENDOP_ADD},
      {D3DRS_ADAPTIVETESS_Z, std::bit_cast<DWORD>(1.0f)},
      {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
  };
  for (const StateDefault& expected : defaults) {
    DWORD value = 0xDEADBEEFu;
    EXPECT_EQ(fresh->GetRenderState(expected.state, &value), D3D_OK) << "state " << expected.state;
    EXPECT_EQ(value, expected.value) << "state " << expected.state;
  }

  for (const D3DTRANSFORMSTATETYPE state :
       {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_WORLDMATRIX(255), D3DTS_TEXTURE7}) {
    D3DMATRIX matrix = {};
    EXPECT_EQ(fresh->GetTransform(state, &matrix), D3D_OK);
    EXPECT_TRUE(SameMatrix(matrix, Identity())) << "transform " << state;
  }

  D3DVIEWPORT9 viewport = {};
  EXPECT_EQ(fresh->GetViewport(&viewport), D3D_OK);
  EXPECT_EQ(viewport.X, 0u);
  EXPECT_EQ(viewport.Y, 0u);
  EXPECT_EQ(viewport.Width, static_cast<DWORD>(TargetWidth));
  EXPECT_EQ(viewport.Height, static_cast<DWORD>(TargetHeight));
  EXPECT_EQ(viewport.MinZ, 0.0f);
  EXPECT_EQ(viewport.MaxZ, 1.0f);
  fresh->Release();
}

TEST_F(DeviceTest, StatesReadBackAsSet) {
  ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
  ASSERT_EQ(device->SetRenderState(D3DRS_FOGCOLOR, 0x12345678u), D3D_OK);
  const D3DMATRIX world = Translation(3.0f, -2.0f);
  ASSERT_EQ(device->SetTransform(D3DTS_WORLDMATRIX(7), &world), D3D_OK);
  ASSERT_EQ(device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2), D3D_OK);

  DWORD value = 0;
  EXPECT_EQ(device->GetRenderState(D3DRS_CULLMODE, &value), D3D_OK);
  EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_NONE));
  EXPECT_EQ(device->GetRenderState(D3DRS_FOGCOLOR, &value), D3D_OK);
  EXPECT_EQ(value, 0x12345678u);
  D3DMATRIX matrix = {};
  EXPECT_EQ(device->GetTransform(D3DTS_WORLDMATRIX(7), &matrix), D3D_OK);
  EXPECT_TRUE(SameMatrix(matrix, world));
  EXPECT_EQ(device->GetTransform(D3DTS_WORLD, &matrix), D3D_OK);
  EXPECT_TRUE(SameMatrix(matrix, Identity()));
  EXPECT_EQ(device->GetFVF(&value), D3D_OK);
  EXPECT_EQ(value, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2);
}

}  // namespace
