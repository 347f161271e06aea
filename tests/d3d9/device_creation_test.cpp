// Making a device: what its back buffer becomes, which requests are refused as bad, and which fail for
// an outside reason with one line on stderr.
#include <gtest/gtest.h>

#include <set>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/layer_testing.h"
#include "tests/d3d9/device_fixture.h"
#include "tests/d3d9/fake_window_bridge.h"

namespace {

using layer_testing::ObjectKind;

// Sends device requests through CreateDevice against a fake window bridge and checks the result,
// the parameters written back and what reaches stderr. The fixture opens a window and a Direct3D
// object, Good() builds a request that succeeds, and a test alters its copy before passing it to
// Create(). Two tables hold the failures: malformed requests must be refused silently with nothing
// touched, while well-formed ones that cannot be met must null the device pointer and write one
// line. Teardown counts live objects, so a test has to release whatever it obtained.
struct Request {
  UINT adapter = D3DADAPTER_DEFAULT;
  D3DDEVTYPE type = D3DDEVTYPE_HAL;
  HWND focus = nullptr;
  DWORD behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  D3DPRESENT_PARAMETERS parameters = {};
};

// Shared by the plain tests and, through derived classes, by both tables of failing requests.
class DeviceCreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 640 x 480 client area is where the sizes expected below come from when a request leaves
    // them open.
    window = fake_bridge::OpenWindow(640, 480);
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
  }

  void TearDown() override {
    // TearDown also runs when the assertion in SetUp failed, and then there is no object to
    // release.
    if (direct3D != nullptr) direct3D->Release();
    // Faults are cleared here so that one injected by a test cannot reach the next.
    layer_testing::ClearFaults();
    // The counts come after the release above, because the fixture's own Direct3D object would
    // otherwise still be counted. A reference left over from the test body shows up here as a
    // failure.
    EXPECT_EQ(layer_testing::LiveObjects(ObjectKind::Device), 0);
    EXPECT_EQ(layer_testing::LiveObjects(ObjectKind::Direct3D), 0);
    EXPECT_EQ(layer_testing::LiveObjects(ObjectKind::Surface), 0);
    fake_bridge::Reset();
  }

  // Returned by value, so a test can spoil its request without affecting another.
  Request Good() const {
    Request request;
    request.focus = window;
    request.parameters = WindowedParameters(window);
    return request;
  }

  // The request is taken by non-const reference because CreateDevice writes the chosen size,
  // format and count back into its parameters, and tests read them after the call.
  HRESULT Create(Request& request, IDirect3DDevice9** device) {
    return direct3D->CreateDevice(request.adapter, request.type, request.focus, request.behaviour,
                                  &request.parameters, device);
  }

  // The back buffer's description, read through GetBackBuffer.
  static D3DSURFACE_DESC BackBuffer(IDirect3DDevice9* device) {
    IDirect3DSurface9* surface = nullptr;
    D3DSURFACE_DESC desc = {};
    // EXPECT rather than ASSERT, since GoogleTest's fatal assertions only work in functions
    // returning void.
    EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    EXPECT_EQ(surface->GetDesc(&desc), D3D_OK);
    // GetBackBuffer hands out a reference of its own; kept, it would upset the surface count in
    // TearDown.
    surface->Release();
    return desc;
  }

  HWND window = nullptr;
  IDirect3D9* direct3D = nullptr;
};

TEST_F(DeviceCreationTest, BackBufferTakesTheClientSizeAndTheDesktopFormatWhenLeftOpen) {
  Request request = Good();
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(Create(request, &device), D3D_OK);
  const D3DSURFACE_DESC desc = BackBuffer(device);
  EXPECT_EQ(desc.Width, 640u);
  EXPECT_EQ(desc.Height, 480u);
  EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
  EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
  // What was left open is reported back.
  EXPECT_EQ(request.parameters.BackBufferWidth, 640u);
  EXPECT_EQ(request.parameters.BackBufferHeight, 480u);
  EXPECT_EQ(request.parameters.BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(request.parameters.BackBufferCount, 1u);
  device->Release();
}

TEST_F(DeviceCreationTest, WithoutADeviceWindowTheFocusWindowIsTaken) {
  // Its size differs from the fixture window's 640 x 480, so the back buffer's size tells which
  // window was used.
  const HWND focus = fake_bridge::OpenWindow(320, 200);
  Request request = Good();
  request.focus = focus;
  request.parameters.hDeviceWindow = nullptr;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(Create(request, &device), D3D_OK);
  EXPECT_EQ(BackBuffer(device).Width, 320u);
  EXPECT_EQ(BackBuffer(device).Height, 200u);
  // With no window override, Present goes to the device's own window, and the recorded
  // presentation shows that this is the focus window as well.
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_EQ(fake_bridge::Presentations().size(), 1u);
  EXPECT_EQ(fake_bridge::Presentations()[0].window, focus);
  device->Release();
}

TEST_F(DeviceCreationTest, ExplicitSizeAndFormatAreHonoured) {
  Request request = Good();
  // Width and height are settled separately: 1000 is kept, while the 0 below becomes the window's
  // 480.
  request.parameters.BackBufferWidth = 1000;
  request.parameters.BackBufferHeight = 0;  // this one still comes from the window
  request.parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(Create(request, &device), D3D_OK);
  const D3DSURFACE_DESC desc = BackBuffer(device);
  EXPECT_EQ(desc.Width, 1000u);
  EXPECT_EQ(desc.Height, 480u);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  device->Release();
}

// A program started minimised: the window has no client area, and the device an 8 x 8 back buffer, as the
// platform gives under Wine; a side asked for explicitly is still honoured.
TEST_F(DeviceCreationTest, EmptyClientAreaGetsASmallBackBufferSilently) {
  fake_bridge::ResizeWindow(window, 0, 0);
  // Asking for 0 gives 8 x 8; asking for 300 gives 300 x 8, as the height is still left open.
  for (const UINT askedWidth : {0u, 300u}) {
    Request request = Good();
    request.parameters.BackBufferWidth = askedWidth;
    IDirect3DDevice9* device = nullptr;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(Create(request, &device), D3D_OK);
    // An empty client area counts as a normal state, so nothing may be written about it.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const D3DSURFACE_DESC desc = BackBuffer(device);
    EXPECT_EQ(desc.Width, askedWidth == 0 ? 8u : askedWidth);
    EXPECT_EQ(desc.Height, 8u);
    EXPECT_EQ(request.parameters.BackBufferWidth, desc.Width);
    EXPECT_EQ(request.parameters.BackBufferHeight, 8u);
    // The small device must be usable, not merely created: clearing and presenting succeed though
    // the window has no area to show.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    device->Release();
  }
}

// Windowed swap chains of one to three back buffers, each its own surface; a copy swap chain has one.
TEST_F(DeviceCreationTest, SwapChainsOfUpToThreeBackBuffers) {
  struct Chain {
    D3DSWAPEFFECT effect;
    UINT count;
    HRESULT result;
  };
  // Three is the limit for discard and flip, so four is refused; copy is already refused at two.
  const Chain chains[] = {{D3DSWAPEFFECT_DISCARD, 2, D3D_OK}, {D3DSWAPEFFECT_DISCARD, 3, D3D_OK},
                          {D3DSWAPEFFECT_FLIP, 2, D3D_OK},    {D3DSWAPEFFECT_FLIP, 3, D3D_OK},
                          {D3DSWAPEFFECT_COPY, 2, D3DERR_INVALIDCALL}, {D3DSWAPEFFECT_DISCARD, 4, D3DERR_INVALIDCALL}};
  for (const Chain& chain : chains) {
    SCOPED_TRACE(testing::Message() << "swap effect " << chain.effect << ", " << chain.count << " back buffers");
    Request request = Good();
    request.parameters.SwapEffect = chain.effect;
    request.parameters.BackBufferCount = chain.count;
    IDirect3DDevice9* device = nullptr;
    // A mismatch ends the whole test, not just this round, because the lines below rely on the
    // device matching the expected result.
    ASSERT_EQ(Create(request, &device), chain.result);
    if (chain.result != D3D_OK) {
      EXPECT_EQ(device, nullptr);
      continue;
    }
    EXPECT_EQ(request.parameters.BackBufferCount, chain.count);
    // A set keeps distinct addresses only, so its size equals the count just when no two indices
    // gave the same surface. The pointers are compared, not used, after their release.
    std::set<IDirect3DSurface9*> buffers;
    for (UINT index = 0; index < chain.count; ++index) {
      IDirect3DSurface9* buffer = nullptr;
      ASSERT_EQ(device->GetBackBuffer(0, index, D3DBACKBUFFER_TYPE_MONO, &buffer), D3D_OK);
      buffers.insert(buffer);
      buffer->Release();
    }
    EXPECT_EQ(buffers.size(), chain.count);
    // Indices run from 0 to count - 1, so count is the first one outside. Starting from a non-null
    // value shows that the failing call itself sets the pointer to null.
    IDirect3DSurface9* beyond = reinterpret_cast<IDirect3DSurface9*>(1);
    EXPECT_EQ(device->GetBackBuffer(0, chain.count, D3DBACKBUFFER_TYPE_MONO, &beyond), D3DERR_INVALIDCALL);
    EXPECT_EQ(beyond, nullptr);
    device->Release();
  }
}

// The spoil member is a plain function pointer, so the lambdas in the table cannot capture; the
// fixture's window reaches them as an argument.
struct BadRequest {
  std::string name;
  void (*spoil)(Request&, HWND window);
};

void PrintTo(const BadRequest& bad, std::ostream* out) { *out << bad.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class BadRequestTest : public DeviceCreationTest, public ::testing::WithParamInterface<BadRequest> {};

TEST_P(BadRequestTest, IsRefusedSilentlyAndTouchesNothing) {
  Request request = Good();
  GetParam().spoil(request, window);
  // Copied after the spoiling, so the comparison below sees only what CreateDevice itself changed.
  const D3DPRESENT_PARAMETERS before = request.parameters;
  // A made-up address that is only compared, not dereferenced. It tells a pointer left alone from
  // one set to null, which a null start could not.
  auto* const sentinel = reinterpret_cast<IDirect3DDevice9*>(std::uintptr_t{0x5EED});
  IDirect3DDevice9* device = sentinel;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Create(request, &device), D3DERR_INVALIDCALL);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(device, sentinel);
  EXPECT_EQ(std::memcmp(&before, &request.parameters, sizeof before), 0);
  EXPECT_EQ(layer_testing::LiveObjects(ObjectKind::Device), 0);
}

// These requests are wrong in themselves, whatever the display can do. Rows start from Good(), so
// the spoiled fields are the reason for the refusal.
INSTANTIATE_TEST_SUITE_P(
    Requests, BadRequestTest,
    ::testing::Values(
        BadRequest{"SecondAdapter", [](Request& r, HWND) { r.adapter = 1; }},
        BadRequest{"UnregisteredSoftwareDevice", [](Request& r, HWND) { r.type = D3DDEVTYPE_SW; }},
        BadRequest{"UnknownDeviceType", [](Request& r, HWND) { r.type = static_cast<D3DDEVTYPE>(9); }},
        BadRequest{"NoWindowAtAll",
                   [](Request& r, HWND) {
                     // Both handles have to go: with only the device window null, the focus window
                     // is taken and creation succeeds.
                     r.focus = nullptr;
                     r.parameters.hDeviceWindow = nullptr;
                   }},
        BadRequest{"ClosedDeviceWindow",
                   [](Request& r, HWND) {
                     // Opening and then closing a window yields a handle that was once valid but
                     // no longer names an open window.
                     const HWND closed = fake_bridge::OpenWindow(10, 10);
                     fake_bridge::CloseWindow(closed);
                     r.parameters.hDeviceWindow = closed;
                   }},
        BadRequest{"NoVertexProcessing", [](Request& r, HWND) { r.behaviour = D3DCREATE_FPU_PRESERVE; }},
        BadRequest{"TwoKindsOfVertexProcessing",
                   [](Request& r, HWND) {
                     // Exactly one kind of vertex processing must be chosen; the row before this
                     // has none, this one has two.
                     r.behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING;
                   }},
        BadRequest{"PureDeviceWithSoftwareVertexProcessing",
                   [](Request& r, HWND) { r.behaviour |= D3DCREATE_PUREDEVICE; }},
        BadRequest{"UnknownBehaviourFlag", [](Request& r, HWND) { r.behaviour |= 0x1u; }},
        BadRequest{"NoSwapEffect", [](Request& r, HWND) { r.parameters.SwapEffect = static_cast<D3DSWAPEFFECT>(0); }},
        BadRequest{"FlipExWithoutDirect3D9Ex", [](Request& r, HWND) { r.parameters.SwapEffect = D3DSWAPEFFECT_FLIPEX; }},
        BadRequest{"CopyWithTwoBackBuffers",
                   [](Request& r, HWND) {
                     r.parameters.SwapEffect = D3DSWAPEFFECT_COPY;
                     r.parameters.BackBufferCount = 2;
                   }},
        BadRequest{"FourBackBuffers", [](Request& r, HWND) { r.parameters.BackBufferCount = 4; }},
        BadRequest{"EveryOtherRetrace",
                   [](Request& r, HWND) { r.parameters.PresentationInterval = D3DPRESENT_INTERVAL_TWO; }},
        BadRequest{"RefreshRateWhenWindowed", [](Request& r, HWND) { r.parameters.FullScreen_RefreshRateInHz = 60; }},
        BadRequest{"MultisamplingWithoutDiscard",
                   [](Request& r, HWND) {
                     // The swap effect makes this malformed. Four samples without this change are
                     // a valid request that cannot be met, and belong to the second table.
                     r.parameters.SwapEffect = D3DSWAPEFFECT_COPY;
                     r.parameters.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
                   }},
        BadRequest{"QualityWithoutMultisampling", [](Request& r, HWND) { r.parameters.MultiSampleQuality = 1; }},
        BadRequest{"WiderThanAnyBackBuffer", [](Request& r, HWND) { r.parameters.BackBufferWidth = 16385; }},
        BadRequest{"NoSuchFormat",
                   [](Request& r, HWND) { r.parameters.BackBufferFormat = static_cast<D3DFORMAT>(12345); }},
        BadRequest{"UnknownPresentationFlag", [](Request& r, HWND) { r.parameters.Flags = 0x100u; }}),
    [](const ::testing::TestParamInfo<BadRequest>& param_info) { return param_info.param.name; });

TEST_F(DeviceCreationTest, MissingArgumentsAreRefused) {
  Request request = Good();
  IDirect3DDevice9* device = nullptr;
  // Here the parameters are null and in the next call the place for the device is; both calls are
  // otherwise good.
  EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   nullptr, &device),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &request.parameters, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
  EXPECT_EQ(Direct3DCreate9(0), nullptr);
  // The one object is the fixture's own, so the two refused SDK versions left nothing alive.
  EXPECT_EQ(layer_testing::LiveObjects(ObjectKind::Direct3D), 1);
}

// Like BadRequest, with the expected result and a word of the message added.
struct UnmetRequest {
  std::string name;
  void (*spoil)(Request&, HWND window);
  HRESULT expected;
  const char* cause;  // a word the line on stderr names
};

void PrintTo(const UnmetRequest& unmet, std::ostream* out) { *out << unmet.name; }

class UnmetRequestTest : public DeviceCreationTest, public ::testing::WithParamInterface<UnmetRequest> {};

TEST_P(UnmetRequestTest, FailsWithOneLineNamingTheCause) {
  Request request = Good();
  GetParam().spoil(request, window);
  // Starts non-null so that the null check below proves the call cleared it, the opposite of a
  // malformed request, which leaves the pointer as it was.
  IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(std::uintptr_t{0x5EED});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Create(request, &device), GetParam().expected);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(device, nullptr);
  // Named after the executable that runs, here the test's own.
  EXPECT_EQ(written.rfind(std::string(program_invocation_short_name) + ": ", 0), 0u) << written;
  EXPECT_NE(written.find(GetParam().cause), std::string::npos) << written;
  // The first newline must be the last character. Empty output would pass this comparison too, as
  // npos equals 0 - 1 in unsigned arithmetic; the prefix check above is what rules it out.
  EXPECT_EQ(written.find('\n'), written.size() - 1) << "not exactly one line: " << written;
}

// The same trouble can fall in either table: a requested width of 16385 is malformed, but a window
// 20000 wide with the size left open is an outside reason, reported on stderr.
INSTANTIATE_TEST_SUITE_P(
    Requests, UnmetRequestTest,
    ::testing::Values(
        UnmetRequest{"ReferenceRasteriser", [](Request& r, HWND) { r.type = D3DDEVTYPE_REF; }, D3DERR_NOTAVAILABLE,
                     "HAL"},
        UnmetRequest{"FullScreen", [](Request& r, HWND) { r.parameters.Windowed = FALSE; }, D3DERR_NOTAVAILABLE,
                     "full-screen"},
        UnmetRequest{"DepthBuffer",
                     [](Request& r, HWND) {
                       // Both fields are set so that the request is complete and fails for wanting
                       // a depth buffer, not for lacking its format.
                       r.parameters.EnableAutoDepthStencil = TRUE;
                       r.parameters.AutoDepthStencilFormat = D3DFMT_D16;
                     },
                     D3DERR_NOTAVAILABLE, "depth"},
        UnmetRequest{"Multisampling",
                     [](Request& r, HWND) { r.parameters.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES; },
                     D3DERR_NOTAVAILABLE, "multisampled"},
        UnmetRequest{"SixteenBitBackBuffer", [](Request& r, HWND) { r.parameters.BackBufferFormat = D3DFMT_R5G6B5; },
                     D3DERR_NOTAVAILABLE, "32-bit"},
        UnmetRequest{"ClientAreaLargerThanAnyBackBuffer",
                     [](Request&, HWND w) { fake_bridge::ResizeWindow(w, 20000, 100); }, D3DERR_NOTAVAILABLE,
                     "largest"},
        UnmetRequest{"DisplayThatCanNeverShowAFrame", [](Request&, HWND) { fake_bridge::NeverShowPictures(true); },
                     D3DERR_NOTAVAILABLE, "cannot show the picture"},
        UnmetRequest{"InjectedFault",
                     [](Request&, HWND) { layer_testing::InjectFault(layer_testing::Fault::CreateDevice, 0, 1); },
                     D3DERR_NOTAVAILABLE, "injected"}),
    [](const ::testing::TestParamInfo<UnmetRequest>& param_info) { return param_info.param.name; });

}  // namespace
