// Present hands the back buffer, as it stands, to the window bridge: which window, what size, whether
// to wait for the retrace, and what happens when the display refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/d3d9/device_fixture.h"
#include "tests/d3d9/fake_window_bridge.h"

namespace {

// Presentations the fake bridge recorded, oldest first, whichever device made them. The tests
// count from zero, so the record must be empty when a test starts. An entry is expected only for a
// picture that reached a window: a refused one, or one for a closed window, leaves no trace here.
const std::vector<fake_bridge::Presentation>& Presented() { return fake_bridge::Presentations(); }

// Adds a second device on the fixture's window whose back buffer may be locked. The plain fixture
// device refuses such a lock, so a test that needs the pixels' address or a held lock must go
// through `lockable`.
class LockableBackBufferTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(window);
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     &parameters, &lockable),
              D3D_OK);
    ASSERT_EQ(lockable->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  }

  // Runs even when an ASSERT in SetUp stopped it halfway, hence the null checks. The surface goes
  // before the device it came from, and both go before the base fixture takes down what they were
  // made with.
  void TearDown() override {
    if (backBuffer != nullptr) backBuffer->Release();
    if (lockable != nullptr) lockable->Release();
    DeviceTest::TearDown();
  }

  IDirect3DDevice9* lockable = nullptr;
  IDirect3DSurface9* backBuffer = nullptr;
};

TEST_F(LockableBackBufferTest, PresentHandsOverTheBackBufferItselfAtItsOwnSize) {
  D3DLOCKED_RECT locked = {};
  // Locked only to learn where the pixels lie. The lock has to end before Clear and Present, which
  // both refuse a locked back buffer.
  ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
  const void* pixels = locked.pBits;
  ASSERT_EQ(backBuffer->UnlockRect(), D3D_OK);
  // The clear colour has alpha 0, yet the picture below is expected with alpha 0xFF in every
  // pixel: 0x00336699 comes out as 0xFF336699.
  ASSERT_EQ(lockable->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00336699u, 1.0f, 0), D3D_OK);

  ASSERT_EQ(lockable->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_EQ(Presented().size(), 1u);
  const fake_bridge::Presentation& shown = Presented()[0];
  EXPECT_EQ(shown.window, window);
  EXPECT_EQ(shown.pixels, pixels);  // no copy on our side
  EXPECT_EQ(shown.width, TargetWidth);
  EXPECT_EQ(shown.height, TargetHeight);
  // In bytes: 16 pixels of 4 bytes make 64, with no padding between rows.
  EXPECT_EQ(shown.pitch, TargetWidth * sizeof(std::uint32_t));
  EXPECT_EQ(shown.picture, std::vector<std::uint32_t>(TargetWidth * TargetHeight, 0xFF336699u));
}

TEST_F(LockableBackBufferTest, LockedBackBufferCannotBeDrawnClearedOrShown) {
  D3DLOCKED_RECT locked = {};
  ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
  // The lock is held from here until UnlockRect below, so that clearing, showing and drawing each
  // meet it.
  EXPECT_EQ(lockable->Clear(0, nullptr, D3DCLEAR_TARGET, Red, 1.0f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(lockable->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);

  IDirect3DVertexBuffer9* buffer = nullptr;
  // Room for one line: 32 bytes are two vertices of 16. Scene, format and stream are all set up
  // validly, which leaves the lock as the reason for refusing the draw. The vertices are never
  // written, as nothing gets drawn.
  ASSERT_EQ(lockable->CreateVertexBuffer(32, 0, TestVertexFormat, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
  ASSERT_EQ(lockable->BeginScene(), D3D_OK);
  ASSERT_EQ(lockable->SetFVF(TestVertexFormat), D3D_OK);
  ASSERT_EQ(lockable->SetStreamSource(0, buffer, 0, sizeof(TestVertex)), D3D_OK);
  EXPECT_EQ(lockable->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3DERR_INVALIDCALL);
  ASSERT_EQ(lockable->EndScene(), D3D_OK);
  buffer->Release();

  ASSERT_EQ(backBuffer->UnlockRect(), D3D_OK);
  EXPECT_EQ(lockable->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // One entry, not two: the Present refused under the lock never reached the bridge.
  EXPECT_EQ(Presented().size(), 1u);
}

// One presentation interval and whether the bridge must then be told to wait for the retrace.
struct IntervalCase {
  std::string name;
  UINT interval;
  bool waits;
};

// Found by GoogleTest through the argument's type, so that a failing case is printed by its name
// and not as raw bytes.
void PrintTo(const IntervalCase& intervalCase, std::ostream* out) { *out << intervalCase.name; }

class PresentationIntervalTest : public DeviceTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(PresentationIntervalTest, WaitsForTheRetraceUnlessImmediate) {
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window);
  parameters.PresentationInterval = GetParam().interval;
  IDirect3DDevice9* paced = nullptr;
  ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &parameters, &paced),
            D3D_OK);
  ASSERT_EQ(paced->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_EQ(Presented().size(), 1u);
  EXPECT_EQ(Presented()[0].waitForRetrace, GetParam().waits);
  paced->Release();
}

// The default interval waits just as an interval of one does. The lambda turns each case's name
// into the end of the test's name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Intervals, PresentationIntervalTest,
                         ::testing::Values(IntervalCase{"Default", D3DPRESENT_INTERVAL_DEFAULT, true},
                                           IntervalCase{"One", D3DPRESENT_INTERVAL_ONE, true},
                                           IntervalCase{"Immediate", D3DPRESENT_INTERVAL_IMMEDIATE, false}),
                         [](const ::testing::TestParamInfo<IntervalCase>& param_info) { return param_info.param.name; });

TEST_F(DeviceTest, BackBufferKeepsItsSizeWhenTheWindowChangesSize) {
  // The bridge stretches the back buffer over the client area; the device never resizes it.
  fake_bridge::ResizeWindow(window, 100, 37);
  // A line makes the picture uneven, so that a stretched or shifted copy would not compare equal.
  ASSERT_EQ(Draw({AtPixel(0, 0), AtPixel(15, 15)}, D3DPT_LINELIST, 1), D3D_OK);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_EQ(Presented().size(), 1u);
  EXPECT_EQ(Presented()[0].width, TargetWidth);
  EXPECT_EQ(Presented()[0].height, TargetHeight);
  // Read back after Present, so the comparison also relies on the render target keeping its pixels
  // through it.
  EXPECT_EQ(Presented()[0].picture, ReadBack());
}

TEST_F(DeviceTest, OverrideWindowReceivesThePicture) {
  const HWND other = fake_bridge::OpenWindow(64, 64);
  ASSERT_EQ(device->Present(nullptr, nullptr, other, nullptr), D3D_OK);
  // The override holds for one call: with no window named, the picture goes to the device's own
  // window again.
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_EQ(Presented().size(), 2u);
  EXPECT_EQ(Presented()[0].window, other);
  EXPECT_EQ(Presented()[1].window, window);
}

TEST_F(DeviceTest, ARefusedPictureFailsAndAGoneWindowShowsNothing) {
  fake_bridge::RefusePictures(true);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  // Switched off again so that what follows depends on the closed windows alone.
  fake_bridge::RefusePictures(false);
  const HWND closed = fake_bridge::OpenWindow(8, 8);
  fake_bridge::CloseWindow(closed);
  // Unlike a refusing display, a window that is gone counts as success, both as the override and,
  // below, as the device's own window.
  EXPECT_EQ(device->Present(nullptr, nullptr, closed, nullptr), D3D_OK);
  fake_bridge::CloseWindow(window);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(Presented().empty());
}

// Each back buffer's pixels, as its first pixel tells them apart.
std::uint32_t FirstPixelOf(IDirect3DDevice9* device, UINT index) {
  IDirect3DSurface9* buffer = nullptr;
  // EXPECT, since a fatal ASSERT cannot be used in a function that returns a value. The 0 returned
  // on failure matches no expected pixel, as those all have alpha 0xFF.
  EXPECT_EQ(device->GetBackBuffer(0, index, D3DBACKBUFFER_TYPE_MONO, &buffer), D3D_OK);
  if (buffer == nullptr) return 0;
  D3DLOCKED_RECT locked = {};
  std::uint32_t pixel = 0;
  if (buffer->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
    pixel = *static_cast<const std::uint32_t*>(locked.pBits);
    buffer->UnlockRect();
  }
  buffer->Release();
  return pixel;
}

void FillBackBuffer(IDirect3DDevice9* device, UINT index, std::uint32_t pixel) {
  IDirect3DSurface9* buffer = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, index, D3DBACKBUFFER_TYPE_MONO, &buffer), D3D_OK);
  D3DLOCKED_RECT locked = {};
  ASSERT_EQ(buffer->LockRect(&locked, nullptr, 0), D3D_OK);
  for (int y = 0; y < TargetHeight; ++y) {
    // Pitch counts bytes, so the row's start is found on a byte pointer before the cast to pixels.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
    std::fill(row, row + TargetWidth, pixel);
  }
  buffer->UnlockRect();
  buffer->Release();
}

// Present shows the render target, the first back buffer. A flip chain then moves its buffers round: the
// first takes the second's pixels, and the last the frame shown before (a chain of one: the render target
// and the front exchange theirs); a discard chain leaves them be.
TEST_F(DeviceTest, APresentShowsTheFirstBackBufferAndAFlipChainMovesRound) {
  for (const D3DSWAPEFFECT effect : {D3DSWAPEFFECT_FLIP, D3DSWAPEFFECT_DISCARD}) {
    for (const UINT count : {1u, 2u, 3u}) {
      const bool flip = effect == D3DSWAPEFFECT_FLIP;
      SCOPED_TRACE(testing::Message() << (flip ? "flip" : "discard") << " of " << count);
      D3DPRESENT_PARAMETERS parameters = WindowedParameters(window);
      parameters.SwapEffect = effect;
      parameters.BackBufferCount = count;
      // FillBackBuffer and FirstPixelOf lock the buffers, which needs this flag.
      parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
      IDirect3DDevice9* chain = nullptr;
      ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                       &parameters, &chain),
                D3D_OK);
      // With flips the pixels come round in turn: each back buffer's, then the front's first (opaque black).
      std::vector<std::uint32_t> round;
      // For two back buffers `round` becomes 0xFF000011, 0xFF000022, 0xFF000000.
      for (UINT index = 0; index < count; ++index) {
        round.push_back(0xFF000000u | (0x11u * (index + 1)));
        FillBackBuffer(chain, index, round.back());
      }
      round.push_back(0xFF000000u);
      // One more than the round is long, so that the first pixel comes up a second time. Two back
      // buffers give four presents, which show 11, 22, black and 11 again; a discard chain shows
      // 11 each time.
      const std::size_t presents = count + 2;
      for (std::size_t present = 0; present < presents; ++present) {
        ASSERT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ASSERT_FALSE(Presented().empty());
        EXPECT_EQ(Presented().back().picture.front(), flip ? round[present % round.size()] : round[0])
            << "present " << present;
      }
      for (UINT index = 0; index < count; ++index) {
        // After n presents back buffer i holds entry n + i of the round. With two buffers and four
        // presents, buffer 0 holds entry 4 % 3 = 1 (22) and buffer 1 entry 5 % 3 = 2 (black).
        EXPECT_EQ(FirstPixelOf(chain, index), flip ? round[(presents + index) % round.size()] : round[index])
            << "back buffer " << index;
      }
      chain->Release();
    }
  }
}

TEST_F(DeviceTest, CopySwapChainTakesADirtyRegionAsAHint) {
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(window);
  parameters.SwapEffect = D3DSWAPEFFECT_COPY;
  IDirect3DDevice9* copying = nullptr;
  ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                   &parameters, &copying),
            D3D_OK);
  // Zeroed, so it names no rectangles. Passing a region at all is what matters: the fixture's
  // device, which has no copy chain, refuses the same argument.
  RGNDATA region = {};
  EXPECT_EQ(copying->Present(nullptr, nullptr, nullptr, &region), D3D_OK);
  EXPECT_EQ(Presented().size(), 1u);
  copying->Release();
}

}  // namespace
