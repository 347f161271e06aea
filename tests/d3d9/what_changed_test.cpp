// What the device keeps of its own writes, held to the pixels: a clear leaves every pixel the clear's
// colour however the target was written before (lines, clears of parts, a locked back buffer, more lines
// than it follows one by one), and a presentation that names the parts that changed names every pixel
// that differs from the picture it is based on.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d9/changed_tiles.h"
#include "platform/testing/layer_testing.h"
#include "tests/d3d9/device_fixture.h"
#include "tests/d3d9/fake_window_bridge.h"

namespace {

constexpr int Width = 64;
constexpr int Height = 48;
constexpr D3DCOLOR Yellow = 0x00FFFF00u;

class WhatChanged : public ::testing::Test {
 protected:
  void SetUp() override {
    window = fake_bridge::OpenWindow(Width, Height);
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(window);
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     &parameters, &device),
              D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    // What the probe lines look like on a target that nothing wrote before.
    Lines(ProbeLines(), D3DPT_LINELIST, 4);
    probePicture = ReadBack();
    Clear(Background);
  }

  void TearDown() override {
    if (device != nullptr) device->Release();
    if (direct3D != nullptr) direct3D->Release();
    EXPECT_EQ(layer_testing::LiveObjects(layer_testing::ObjectKind::Device), 0);
    EXPECT_EQ(layer_testing::LiveObjects(layer_testing::ObjectKind::Surface), 0);
    EXPECT_EQ(layer_testing::LiveObjects(layer_testing::ObjectKind::VertexBuffer), 0);
    fake_bridge::Reset();
  }

 public:
  // The vertex that lands on pixel (px, py) with identity transforms.
  static TestVertex At(double px, double py, D3DCOLOR color) {
    return TestVertex{static_cast<float>(2.0 * px / Width - 1.0), static_cast<float>(1.0 - 2.0 * py / Height), 0.5f,
                      color};
  }

  static std::vector<TestVertex> ProbeLines() {
    return {At(1, 1, Red), At(60, 40, Red), At(5, 44, Yellow), At(50, 3, Yellow),
            At(30, 0, Red), At(33, 47, Red), At(0, 20, Yellow), At(63, 22, Yellow)};
  }

  // Lines drawn in a scene of their own, over whatever the target holds.
  void Lines(const std::vector<TestVertex>& vertices, D3DPRIMITIVETYPE type, UINT count) {
    const auto length = static_cast<UINT>(vertices.size() * sizeof(TestVertex));
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(length, 0, TestVertexFormat, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    void* bytes = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &bytes, 0), D3D_OK);
    std::memcpy(bytes, vertices.data(), length);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->SetFVF(TestVertexFormat), D3D_OK);
    EXPECT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(TestVertex)), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(type, 0, count), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    buffer->Release();
  }

  // A fan of lines from a point that moves with `step`, so that frames differ in part.
  void Fan(int step, D3DCOLOR color = Yellow) {
    std::vector<TestVertex> vertices;
    for (int line = 0; line < 6; ++line) {
      vertices.push_back(At(10 + step, 8, color));
      vertices.push_back(At(4 + 5 * line, 30, color));
    }
    Lines(vertices, D3DPT_LINELIST, 6);
  }

  void Clear(D3DCOLOR color) { EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0), D3D_OK); }

  void Present() { device->Present(nullptr, nullptr, nullptr, nullptr); }

  void WriteThroughLock(int x, int y, std::uint32_t value) {
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target), D3D_OK);
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(target->LockRect(&locked, nullptr, 0), D3D_OK);
    static_cast<std::uint32_t*>(locked.pBits)[y * (locked.Pitch / 4) + x] = value;
    ASSERT_EQ(target->UnlockRect(), D3D_OK);
    target->Release();
  }

  std::vector<std::uint32_t> ReadBack() {
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
    EXPECT_EQ(device->CreateOffscreenPlainSurface(Width, Height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    EXPECT_EQ(device->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT locked = {};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* pixels = static_cast<const std::uint32_t*>(locked.pBits);
    std::vector<std::uint32_t> picture(pixels, pixels + Width * Height);
    EXPECT_EQ(copy->UnlockRect(), D3D_OK);
    copy->Release();
    target->Release();
    return picture;
  }

  HWND window = nullptr;
  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;
  std::vector<std::uint32_t> probePicture;
};

struct History {
  const char* name;
  std::function<void(WhatChanged&)> write;
};

void PrintTo(const History& history, std::ostream* out) { *out << history.name; }

class AfterAHistory : public WhatChanged, public ::testing::WithParamInterface<History> {};

const History Histories[] = {
    {"PartlyDrawn", [](WhatChanged& t) { t.Fan(0); }},
    {"DrawnAndPresentedFrameAfterFrame",
     [](WhatChanged& t) {
       for (int frame = 0; frame < 4; ++frame) {
         t.Clear(Background);
         t.Fan(frame);
         t.Present();
       }
     }},
    {"DrawnOnAfterAPresentationOfTheWholePicture",
     [](WhatChanged& t) {
       // The first presentation takes the whole picture; the line drawn before it, in a corner that no fan
       // reaches, still goes at the next clear.
       t.Lines({WhatChanged::At(50, 44, Red), WhatChanged::At(62, 44, Red)}, D3DPT_LINELIST, 1);
       t.Present();
       t.Fan(1, Red);
       t.Present();
     }},
    {"ClearedToAnotherColorThenDrawn",
     [](WhatChanged& t) {
       t.Clear(0x00203040u);
       t.Fan(2);
     }},
    {"RectanglesClearedInTheClearColorAndInAnother",
     [](WhatChanged& t) {
       t.Fan(0);
       const D3DRECT black[] = {{0, 0, 20, 20}};
       EXPECT_EQ(t.device->Clear(1, black, D3DCLEAR_TARGET, Background, 1.0f, 0), D3D_OK);
       t.Fan(3);
       const D3DRECT green[] = {{40, 30, 64, 48}, {2, 40, 6, 44}};
       EXPECT_EQ(t.device->Clear(2, green, D3DCLEAR_TARGET, 0x0000FF00u, 1.0f, 0), D3D_OK);
     }},
    {"AViewportClearedInAnotherColor",
     [](WhatChanged& t) {
       t.Fan(1);
       const D3DVIEWPORT9 part{8, 8, 30, 20, 0.0f, 1.0f};
       const D3DVIEWPORT9 whole{0, 0, Width, Height, 0.0f, 1.0f};
       EXPECT_EQ(t.device->SetViewport(&part), D3D_OK);
       t.Clear(0x000000FFu);
       EXPECT_EQ(t.device->SetViewport(&whole), D3D_OK);
     }},
    {"WrittenThroughALockedBackBuffer",
     [](WhatChanged& t) {
       t.Fan(0);
       t.Present();
       t.WriteThroughLock(62, 46, 0xFF0000FFu);
       t.Present();
     }},
    {"LockedAfterAClear",
     [](WhatChanged& t) {
       t.Clear(Background);
       t.WriteThroughLock(3, 3, 0xFFFFFFFFu);
       t.Fan(1);
     }},
    {"MoreLinesThanTheDeviceFollowsOneByOne",
     [](WhatChanged& t) {
       // Rows along the top, more than the device follows, then a few along the bottom.
       std::vector<TestVertex> vertices;
       for (int line = 0; line < 1300; ++line) {
         const double y = line < 1100 ? line % 3 : 40 + line % 8;
         vertices.push_back(WhatChanged::At(0, y, line % 2 == 0 ? Red : Yellow));
         vertices.push_back(WhatChanged::At(64, y, line % 2 == 0 ? Red : Yellow));
       }
       t.Lines(vertices, D3DPT_LINELIST, 1300);
       t.Present();
       t.Clear(Background);
       t.Fan(2);
       t.Present();
       t.Lines(vertices, D3DPT_LINELIST, 1300);
       t.Present();
     }},
    {"MoreLinesThanTheLogHoldsAtFirst",
     [](WhatChanged& t) {
       // Lines a pixel long over the top half, more than the log holds at first, then lines along the
       // bottom that none before them lit.
       std::vector<TestVertex> vertices;
       for (int line = 0; line < 20000; ++line) {
         const double x = line % Width;
         const double y = (line / Width) % (Height / 2) + 0.5;
         vertices.push_back(WhatChanged::At(x, y, Red));
         vertices.push_back(WhatChanged::At(x + 1, y, Red));
       }
       for (int line = 0; line < 8; ++line) {
         vertices.push_back(WhatChanged::At(0, 40 + line, Yellow));
         vertices.push_back(WhatChanged::At(64, 40 + line, Yellow));
       }
       t.Lines(vertices, D3DPT_LINELIST, static_cast<UINT>(vertices.size() / 2));
     }},
    {"PartsClearedBetweenPresentations",
     [](WhatChanged& t) {
       // The fan crosses the last column and row of tiles of each part.
       t.Fan(0);
       t.Present();
       const D3DRECT black[] = {{0, 0, 20, 20}};
       EXPECT_EQ(t.device->Clear(1, black, D3DCLEAR_TARGET, Background, 1.0f, 0), D3D_OK);
       t.Present();
       const D3DRECT green[] = {{12, 12, 30, 30}};
       EXPECT_EQ(t.device->Clear(1, green, D3DCLEAR_TARGET, 0x0000FF00u, 1.0f, 0), D3D_OK);
       t.Present();
     }},
    {"DrawnOverALockedBackBufferAndPresentedTwice",
     [](WhatChanged& t) {
       t.Fan(0);
       t.Present();
       t.WriteThroughLock(10, 10, 0xFF00FF00u);
       t.Present();
       t.Fan(3, Red);
       t.Present();
     }},
    {"APresentationRefused",
     [](WhatChanged& t) {
       t.Fan(0);
       t.Present();
       fake_bridge::RefusePictures(true);
       t.Clear(Background);
       t.Fan(4);
       t.Present();
       fake_bridge::RefusePictures(false);
       t.Clear(Background);
       t.Fan(5);
       t.Present();
     }},
    {"SeveralClearsBetweenPresentations",
     [](WhatChanged& t) {
       t.Fan(0);
       t.Present();
       t.Clear(Background);
       t.Fan(6);
       t.Clear(Background);
       t.Fan(7, Red);
       t.Present();
     }},
};

INSTANTIATE_TEST_SUITE_P(Histories, AfterAHistory, ::testing::ValuesIn(Histories),
                         [](const ::testing::TestParamInfo<History>& history) { return std::string(history.param.name); });

TEST_P(AfterAHistory, AClearLeavesEveryPixelItsColorAndLinesDrawAsOnANewTarget) {
  GetParam().write(*this);
  Clear(Background);
  EXPECT_EQ(ReadBack(), std::vector<std::uint32_t>(Width * Height, 0xFF000000u));
  Lines(ProbeLines(), D3DPT_LINELIST, 4);
  EXPECT_EQ(ReadBack(), probePicture);
  // And again, once the device has followed those lines.
  Clear(0x00102030u);
  EXPECT_EQ(ReadBack(), std::vector<std::uint32_t>(Width * Height, 0xFF102030u));
}

// Every presentation that names what changed names all of it: each pixel that differs from the
// presentation it is based on lies in one of its rectangles. The window shows the picture at its own
// size, or stretched, when the device looks closer at what it wrote.
void ExpectEveryChangeNamed() {
  const std::vector<fake_bridge::Presentation>& shown = fake_bridge::Presentations();
  ASSERT_FALSE(shown.empty());
  for (std::size_t index = 0; index < shown.size(); ++index) {
    const fake_bridge::Presentation& now = shown[index];
    if (now.basedOn == 0) continue;
    const fake_bridge::Presentation* base = nullptr;
    for (std::size_t before = 0; before < index; ++before) {
      if (shown[before].source == now.source && shown[before].serial == now.basedOn) base = &shown[before];
    }
    ASSERT_NE(base, nullptr) << "presentation " << index << " is based on one the window never took";
    EXPECT_LE(now.changed.size(), 128u);
    for (const RECT& rect : now.changed) {
      EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
                  rect.right <= Width && rect.bottom <= Height);
    }
    for (int y = 0; y < Height; ++y) {
      for (int x = 0; x < Width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y * Width + x);
        if (now.picture[at] == base->picture[at]) continue;
        bool named = false;
        for (const RECT& rect : now.changed) named = named || (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom);
        ASSERT_TRUE(named) << "presentation " << index << ": pixel " << x << "," << y << " changed unnamed";
      }
    }
  }
}

TEST_P(AfterAHistory, EveryChangedPixelIsNamedByItsPresentation) {
  GetParam().write(*this);
  Clear(Background);
  Fan(9, Red);
  Present();
  ExpectEveryChangeNamed();
}

TEST_P(AfterAHistory, EveryChangedPixelIsNamedByItsPresentationWhenStretched) {
  fake_bridge::ResizeWindow(window, 3 * Width, 3 * Height);
  GetParam().write(*this);
  Clear(Background);
  Fan(9, Red);
  Present();
  fake_bridge::ResizeWindow(window, Width, Height);
  Clear(Background);
  Fan(8, Red);
  Present();
  ExpectEveryChangeNamed();
}

// Enlarged, a frame names no more than what was drawn since the frame before it: which of those pixels
// did change, the window tells against the picture it shows.
TEST_F(WhatChanged, FramesThatMoveALittleNameLittleWhenStretched) {
  fake_bridge::ResizeWindow(window, 4 * Width, 4 * Height);
  for (int frame = 0; frame < 3; ++frame) {
    Clear(Background);
    Fan(frame);
    Lines({At(0, 46, Red), At(63, 46, Red)}, D3DPT_LINELIST, 1);
    Present();
  }
  const std::vector<fake_bridge::Presentation>& shown = fake_bridge::Presentations();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].basedOn, 0u) << "the first picture has nothing to build on";
  for (std::size_t index = 1; index < shown.size(); ++index) {
    EXPECT_EQ(shown[index].basedOn, shown[index - 1].serial);
    long area = 0;
    for (const RECT& rect : shown[index].changed) area += (rect.right - rect.left) * (rect.bottom - rect.top);
    EXPECT_GT(area, 0);
    EXPECT_LT(area, Width * Height / 2);
  }
  ExpectEveryChangeNamed();
}

// A dot in every other tile, checkerwise: each tile of them stands apart from the others. The window
// says how many rectangles it takes: with few, the device joins tiles into larger ones.
TEST_F(WhatChanged, AFrameGoesInAsFewRectanglesAsTheWindowTakes) {
  constexpr LONG Side = d3d9_layer::ChangedTiles::TileSide;
  std::vector<TestVertex> dots;
  for (int row = 0; row < Height / Side; ++row) {
    for (int column = 0; column < Width / Side; ++column) {
      if ((row + column) % 2 != 0) continue;
      dots.push_back(At(Side * column + 3, Side * row + 3, Red));
      dots.push_back(At(Side * column + 4, Side * row + 3, Red));
    }
  }
  const auto dotCount = static_cast<UINT>(dots.size() / 2);
  for (const std::size_t budget : {std::size_t{16}, std::size_t{128}}) {
    fake_bridge::SetRectangleBudget(budget);
    Clear(Background);
    Present();
    Clear(Background);
    Lines(dots, D3DPT_LINELIST, dotCount);
    Present();
    const fake_bridge::Presentation& shown = fake_bridge::Presentations().back();
    ASSERT_NE(shown.basedOn, 0u) << "with " << budget << " rectangles";
    if (budget < dotCount) {
      EXPECT_LE(shown.changed.size(), budget);
    } else {
      // A rectangle for each dot's tile.
      EXPECT_EQ(shown.changed.size(), dotCount);
    }
  }
  ExpectEveryChangeNamed();
}

}  // namespace
