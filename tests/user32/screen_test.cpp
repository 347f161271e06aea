// What the screen shows of a window that real devices present to: each device's own frames, and after
// whatever made the screen lose the window's pixels or refuse a frame, the whole of the next frame. The
// screen is fake_screen's, which loses pixels as an X server does; SDL's offscreen driver never would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/devices/windowed_device.h"
#include "tests/user32/fake_screen.h"
#include "tests/user32/recording_window.h"

namespace {

constexpr D3DCOLOR Red = 0xFFFF0000u;
constexpr D3DCOLOR Green = 0xFF00FF00u;

class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    recording::Reset();
    // A popup window has no frame: its client area is exactly the size asked for.
    hwnd_ = recording::Create(WS_POPUP, 0, 0, 64, 48);
    ASSERT_NE(hwnd_, nullptr);
    fake_screen::Start();
    ShowWindow(hwnd_, SW_SHOW);
    recording::Drain();
  }
  void TearDown() override {
    for (WindowedDevice& device : devices_) device.Close();
    fake_screen::Stop();
    recording::Reset();
  }

  // A device of a 16 × 12 back buffer on the window, presenting at once.
  IDirect3DDevice9* Device(WindowedDevice* device) {
    D3DPRESENT_PARAMETERS parameters = WindowedParameters(hwnd_, 16, 12, D3DFMT_X8R8G8B8);
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    EXPECT_EQ(device->Open(hwnd_, &parameters), D3D_OK);
    return device->device;
  }

  // A frame of one colour, presented; what Present returned.
  static HRESULT Frame(IDirect3DDevice9* device, D3DCOLOR color) {
    const HRESULT cleared = device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0);
    return cleared != D3D_OK ? cleared : device->Present(nullptr, nullptr, nullptr, nullptr);
  }

  // Whether the screen shows the whole client area in the colour.
  ::testing::AssertionResult ScreenShows(D3DCOLOR color) const {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    if (!fake_screen::Read(hwnd_, &pixels, &width, &height)) return ::testing::AssertionFailure() << "nothing shown";
    if (width != 64 || height != 48) return ::testing::AssertionFailure() << "shown at " << width << "x" << height;
    const auto wrong = std::count_if(pixels.begin(), pixels.end(), [color](std::uint32_t p) { return p != (color & 0x00FFFFFFu); });
    if (wrong == 0) return ::testing::AssertionSuccess();
    const auto first = std::find_if(pixels.begin(), pixels.end(), [color](std::uint32_t p) { return p != (color & 0x00FFFFFFu); });
    return ::testing::AssertionFailure() << wrong << " of " << pixels.size() << " pixels are not " << std::hex
                                         << (color & 0x00FFFFFFu) << "; the first shows " << *first;
  }

  HWND hwnd_ = nullptr;
  WindowedDevice devices_[2];
};

// Devices are told apart by the window: a frame of one device does not build on another's.
TEST_F(Screen, TwoDevicesOnOneWindowEachShowTheirOwnFrame) {
  IDirect3DDevice9* first = Device(&devices_[0]);
  IDirect3DDevice9* second = Device(&devices_[1]);
  ASSERT_TRUE(first != nullptr && second != nullptr);
  ASSERT_EQ(Frame(first, Red), D3D_OK);
  EXPECT_TRUE(ScreenShows(Red));
  ASSERT_EQ(Frame(second, Green), D3D_OK);
  EXPECT_TRUE(ScreenShows(Green));
  ASSERT_EQ(Frame(first, Red), D3D_OK);
  EXPECT_TRUE(ScreenShows(Red));
}

// What the display says when the window's pixels on the screen are gone, or may be: the frame after it
// goes to the screen whole, though it changed nothing.
TEST_F(Screen, AfterTheScreenLostThePictureTheNextFrameGoesWhole) {
  struct Case {
    const char* what;
    Uint8 event;
  };
  const Case cases[] = {{"exposed", SDL_WINDOWEVENT_EXPOSED},     {"shown", SDL_WINDOWEVENT_SHOWN},
                        {"hidden", SDL_WINDOWEVENT_HIDDEN},       {"minimised", SDL_WINDOWEVENT_MINIMIZED},
                        {"maximised", SDL_WINDOWEVENT_MAXIMIZED}, {"restored", SDL_WINDOWEVENT_RESTORED}};
  IDirect3DDevice9* device = Device(&devices_[0]);
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(Frame(device, Red), D3D_OK);
  ASSERT_TRUE(ScreenShows(Red));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fake_screen::RaiseWindowEvent(hwnd_, c.event));
    ASSERT_FALSE(ScreenShows(Red)) << "the screen did not lose the picture";
    ASSERT_EQ(Frame(device, Red), D3D_OK);
    EXPECT_TRUE(ScreenShows(Red));
    // The layer hears of the event as the program's loop goes on; the window is put back as it was.
    recording::Drain();
    ShowWindow(hwnd_, SW_RESTORE);
    recording::Drain();
    ASSERT_EQ(Frame(device, Red), D3D_OK);
    EXPECT_TRUE(ScreenShows(Red)) << "after the window was put back";
  }
}

// A frame that the display refused leaves the screen as it was: the next one goes whole, though it
// changed nothing since the refused one.
TEST_F(Screen, AfterARefusedFrameTheNextGoesWhole) {
  IDirect3DDevice9* device = Device(&devices_[0]);
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(Frame(device, Red), D3D_OK);
  fake_screen::RefuseUpdates(true);
  EXPECT_EQ(Frame(device, Green), D3DERR_DEVICELOST);
  fake_screen::RefuseUpdates(false);
  EXPECT_TRUE(ScreenShows(Red));
  ASSERT_EQ(Frame(device, Green), D3D_OK);
  EXPECT_TRUE(ScreenShows(Green));
}

}  // namespace
