/*
 * Runs each refused call between two snapshots of all that the device lets a caller see, and fails
 * if they differ. The fixture first brings the device into a state in which a line could be drawn,
 * so that a row's one bad argument or state is what gets refused. The helpers wrap a call in a
 * scene or lend it a surface, and undo that before the second snapshot is taken.
 */
#include "tests/d3d9/refused_calls.h"

#include <cstring>

#include "platform/testing/layer_testing.h"
#include "tests/d3d9/fake_window_bridge.h"

namespace refused_calls {

using layer_testing::ObjectKind;

// Keeps the call's result and ends the scene whatever it was, so no scene is left open for the
// second snapshot.
HRESULT InScene(Context& c, HRESULT (*call)(Context&)) {
  EXPECT_EQ(c.device->BeginScene(), D3D_OK);
  const HRESULT result = call(c);
  EXPECT_EQ(c.device->EndScene(), D3D_OK);
  return result;
}

HRESULT WithOffscreen(Context& c, UINT width, UINT height, D3DFORMAT format,
                      HRESULT (*call)(Context&, IDirect3DSurface9* offscreen)) {
  IDirect3DSurface9* offscreen = nullptr;
  EXPECT_EQ(c.device->CreateOffscreenPlainSurface(width, height, format, D3DPOOL_SYSTEMMEM, &offscreen, nullptr),
            D3D_OK);
  const HRESULT result = call(c, offscreen);
  // Released before returning: a surface still alive would raise the live count and look like a
  // change made by the call.
  offscreen->Release();
  return result;
}

HRESULT WithBackBuffer(Context& c, HRESULT (*call)(Context&, IDirect3DSurface9* backBuffer)) {
  IDirect3DSurface9* backBuffer = nullptr;
  EXPECT_EQ(c.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  const HRESULT result = call(c, backBuffer);
  backBuffer->Release();
  return result;
}

// The platform's structures have no operator==, so their bytes are compared; a float that went
// from 0 to -0 would count as a change.
bool Snapshot::operator==(const Snapshot& other) const {
  return pixels == other.pixels && fvf == other.fvf && std::memcmp(&viewport, &other.viewport, sizeof viewport) == 0 &&
         states == other.states && std::memcmp(&scissor, &other.scissor, sizeof scissor) == 0 &&
         std::memcmp(&world, &other.world, sizeof world) == 0 && presentations == other.presentations &&
         liveBuffers == other.liveBuffers && liveSurfaces == other.liveSurfaces && liveDevices == other.liveDevices;
}

void ValidationTest::SetUp() {
  DeviceTest::SetUp();
  buffer = Upload({AtPixel(2, 2), AtPixel(10, 2)});
  ASSERT_NE(buffer, nullptr);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, Background, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device->SetFVF(TestVertexFormat), D3D_OK);
  ASSERT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(TestVertex)), D3D_OK);
}

void ValidationTest::TearDown() {
  if (buffer != nullptr) buffer->Release();
  DeviceTest::TearDown();
}

Snapshot ValidationTest::Take() {
  Snapshot snapshot{ReadBack(), 0, {}, {}, {}, {}, fake_bridge::Presentations().size(),
                    layer_testing::LiveObjects(ObjectKind::VertexBuffer),
                    layer_testing::LiveObjects(ObjectKind::Surface),
                    layer_testing::LiveObjects(ObjectKind::Device)};
  EXPECT_EQ(device->GetFVF(&snapshot.fvf), D3D_OK);
  EXPECT_EQ(device->GetViewport(&snapshot.viewport), D3D_OK);
  // Tries each number and skips those the device does not know. The values are therefore packed: a
  // position in `states` is not a state's number.
  for (int state = 0; state < 256; ++state) {
    DWORD value = 0;
    if (device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &value) == D3D_OK) {
      snapshot.states.push_back(value);
    }
  }
  EXPECT_EQ(device->GetScissorRect(&snapshot.scissor), D3D_OK);
  EXPECT_EQ(device->GetTransform(D3DTS_WORLD, &snapshot.world), D3D_OK);
  return snapshot;
}

TEST_P(ValidationTest, IsRefusedAndChangesNothing) {
  Context context{direct3D, device, buffer, window, GetParam().low};
  // Must precede the first snapshot, or the row's own preparation would count as a change.
  if (GetParam().prepare != nullptr) GetParam().prepare(context);
  const Snapshot before = Take();
  // Captured around the call alone, so that output from the snapshots is not held against it.
  testing::internal::CaptureStderr();
  const HRESULT result = GetParam().call(context);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, GetParam().refused);
  EXPECT_EQ(written, "");
  EXPECT_TRUE(Take() == before) << "the call changed what it refused to do";
}

}  // namespace refused_calls
