// The device's lifetime and the shell around it: projection, window procedure and WinMain's ends.

#include <cerrno>
#include <string>

#include "app/window_proc.h"
#include "scene/projection.h"
#include "tests/render/render_fixture.h"

// Declared here so that the tests can call the entry point as an ordinary function and inspect its
// globals afterwards, in the same process.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

namespace {

using layer_testing::Fault;
using layer_testing::ObjectKind;

// Reads the matrix back from the device itself. The conversion to D3DXMATRIX supplies the == that
// the callers use, which is exact, without tolerance.
D3DXMATRIX Transform(D3DTRANSFORMSTATETYPE state) {
  D3DMATRIX m = {};
  EXPECT_EQ(Device->GetTransform(state, &m), D3D_OK);
  return D3DXMATRIX(m);
}

// A plain TEST, because the fixture would open a device. Both ways to a new projection, the direct
// call and the size message, must cope with a null Device and must not create one.
TEST(DeviceLifetime, SizeBeforeTheDeviceTouchesNothing) {
  ASSERT_EQ(Device, nullptr);
  ApplyProjection(800, 600);
  WindowProc(nullptr, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
  EXPECT_EQ(Device, nullptr);
  EXPECT_EQ(Direct3D, nullptr);
  EXPECT_EQ(layer_testing::LiveObjects(ObjectKind::Device), 0);
}

TEST_F(RenderTest, DeviceHasTheScenesStatesAndProjection) {
  DWORD value = 0;
  ASSERT_EQ(Device->GetRenderState(D3DRS_LIGHTING, &value), D3D_OK);
  EXPECT_EQ(value, static_cast<DWORD>(FALSE));
  ASSERT_EQ(Device->GetRenderState(D3DRS_CULLMODE, &value), D3D_OK);
  EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_NONE));

  EXPECT_TRUE(Transform(D3DTS_PROJECTION) == OrthoProjection(800, 600));
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  EXPECT_TRUE(Transform(D3DTS_VIEW) == identity) << "the view is never set";
}

TEST_F(RenderTest, SizeMessagesSetTheProjectionForTheNewClientSize) {
  struct Case {
    WPARAM kind;
    WORD width, height;
  };
  // The window is never resized: the message alone has to drive the projection, with the width in
  // the low word of lParam and the height in the high word. 1280 × 1001 gives an uneven aspect,
  // and 1 × 1 is the smallest size that still has one.
  for (const Case& c : {Case{SIZE_RESTORED, 640, 480}, Case{SIZE_MAXIMIZED, 1280, 1001}, Case{SIZE_RESTORED, 1, 1}}) {
    EXPECT_EQ(WindowProc(window_, WM_SIZE, c.kind, MAKELPARAM(c.width, c.height)), 0);
    EXPECT_TRUE(Transform(D3DTS_PROJECTION) == OrthoProjection(c.width, c.height)) << c.width << "x" << c.height;
  }
}

TEST_F(RenderTest, MinimisedWindowDrawsNothingUntilItsSizeComesBack) {
  // A zero client size has no usable aspect, so the next frame must come out as background only,
  // in every pixel.
  WindowProc(window_, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  const FramePixels hidden = Draw();
  for (std::uint32_t p : hidden.argb) ASSERT_EQ(p, Black);

  WindowProc(window_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
  const FramePixels back = Draw();
  // The apex stands 6 units above the centre at 40 pixels a unit: row 300 - 240 = 60, column 400.
  EXPECT_TRUE(ColorNear(back, 400, 60, Yellow)) << "the apex";
}

TEST(ShellExit, WinMainEndsWithTheQuitCodeAndReleasesEverything) {
  // Posted before WinMain starts, so WM_QUIT is already waiting when its message loop first looks.
  // The code 7 can be confused neither with a plain 0 nor with the 1 of a failed start.
  PostQuitMessage(7);
  char commandLine[] = "--ignored";
  EXPECT_EQ(WinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWDEFAULT), 7);
  for (ObjectKind kind : {ObjectKind::Direct3D, ObjectKind::Device, ObjectKind::VertexBuffer, ObjectKind::Surface}) {
    EXPECT_EQ(layer_testing::LiveObjects(kind), 0);
  }
  EXPECT_EQ(Device, nullptr);
  EXPECT_EQ(Direct3D, nullptr);
}

// One way for the start to fail. The name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct StartFault {
  const char* name;
  Fault fault;
  const char* line;  // all that the program writes on stderr
};

class ShellFaultTest : public ::testing::TestWithParam<StartFault> {
 protected:
  // Runs even after a failed assertion, so an injected fault cannot leak into the next test.
  void TearDown() override { layer_testing::ClearFaults(); }
};

// Without a window or a device nothing can be drawn: WinMain says why in one line, gives back every
// object that was made and ends at once with exit code 1.
TEST_P(ShellFaultTest, WithoutADeviceWinMainSaysWhyReturnsOneAndHoldsNothing) {
  // Windows are compared with the count from before, not with zero, so one that was already open
  // does not matter.
  const int windowsBefore = layer_testing::LiveObjects(ObjectKind::Window);
  layer_testing::InjectFault(GetParam().fault, 0, 1);
  char commandLine[] = "";
  ::testing::internal::CaptureStderr();
  const int exitCode = WinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  // The line is named after the executable that runs, here the test's own.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            std::string(program_invocation_short_name) + ": " + GetParam().line + "\n");
  EXPECT_EQ(exitCode, 1);
  for (ObjectKind kind : {ObjectKind::Direct3D, ObjectKind::Device, ObjectKind::VertexBuffer, ObjectKind::Surface}) {
    EXPECT_EQ(layer_testing::LiveObjects(kind), 0);
  }
  EXPECT_EQ(layer_testing::LiveObjects(ObjectKind::Window), windowsBefore) << "the window is destroyed too";
  EXPECT_EQ(Device, nullptr);
  EXPECT_EQ(Direct3D, nullptr);
  MSG message;
  // Empties this thread's queue: a WM_QUIT left behind would end the next message loop in this
  // process at once.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// NoDevice is the case with something to give back on the Direct3D side: CreateDevice is called on
// a Direct3D object, which therefore exists when the fault strikes.
INSTANTIATE_TEST_SUITE_P(
    Faults, ShellFaultTest,
    ::testing::Values(
        StartFault{"NoDirect3D", Fault::Direct3DCreate9, "Direct3D 9 is not available (injected fault)"},
        StartFault{"NoDevice", Fault::CreateDevice, "the Direct3D device is not available (injected fault)"},
        StartFault{"NoWindow", Fault::CreateWindowExW,
                   "cannot open a window: the display refused the window (injected fault)"}),
    [](const ::testing::TestParamInfo<StartFault>& param) { return std::string(param.param.name); });

}  // namespace
