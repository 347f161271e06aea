// Who keeps whom alive: reference counts, live objects of each kind, and the faults that can be
// injected. The fixture checks after every test that nothing is left alive.
#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <vector>

#include "platform/testing/layer_testing.h"
#include "tests/d3d9/device_fixture.h"
#include "tests/d3d9/fake_window_bridge.h"

namespace {

using layer_testing::Fault;
using layer_testing::ObjectKind;

int Live(ObjectKind kind) { return layer_testing::LiveObjects(kind); }

// The count an object has now, without changing it.
ULONG CountOf(IUnknown* object) {
  // Release returns the count left after its own decrement, so the reference added here is already
  // gone from the result. Call it only while a reference is held: on an object at 0, this pair
  // would go from 1 back to 0 and run the last release again.
  object->AddRef();
  return object->Release();
}

// The caller owns the one reference the new buffer comes with. A failed creation is recorded with
// EXPECT_EQ because gtest's ASSERT macros return without a value and so cannot stand in a function
// that returns a pointer.
IDirect3DVertexBuffer9* NewBuffer(IDirect3DDevice9* device) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  EXPECT_EQ(device->CreateVertexBuffer(32, 0, TestVertexFormat, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
  return buffer;
}

TEST_F(DeviceTest, DeviceHoldsItsDirect3DObjectAndResourcesHoldTheirDevice) {
  EXPECT_EQ(CountOf(direct3D), 2u);  // ours and the device's
  EXPECT_EQ(CountOf(device), 1u);
  IDirect3DVertexBuffer9* buffer = NewBuffer(device);
  EXPECT_EQ(CountOf(buffer), 1u);
  // One reference is the test's own, the other was taken by the buffer when it was created.
  EXPECT_EQ(CountOf(device), 2u);

  // Released first, the Direct3D object and the device live on for what still needs them.
  EXPECT_EQ(direct3D->Release(), 1u);
  // The reference behind this fixture member is given up, so the pointer is cleared rather than
  // left for a second release.
  direct3D = nullptr;
  EXPECT_EQ(device->Release(), 1u);
  device = nullptr;
  EXPECT_EQ(Live(ObjectKind::Direct3D), 1);
  EXPECT_EQ(Live(ObjectKind::Device), 1);
  EXPECT_EQ(Live(ObjectKind::VertexBuffer), 1);

  // The last buffer takes the device with it, and the device its Direct3D object.
  EXPECT_EQ(buffer->Release(), 0u);
  EXPECT_EQ(Live(ObjectKind::VertexBuffer), 0);
  EXPECT_EQ(Live(ObjectKind::Device), 0);
  EXPECT_EQ(Live(ObjectKind::Direct3D), 0);
}

TEST_F(DeviceTest, BoundBufferOutlivesItsLastReleaseUntilUnbound) {
  IDirect3DVertexBuffer9* buffer = NewBuffer(device);
  ASSERT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(TestVertex)), D3D_OK);
  // The same buffer goes on two streams, so that unbinding one of them can be told apart from
  // unbinding the last.
  ASSERT_EQ(device->SetStreamSource(3, buffer, 0, sizeof(TestVertex)), D3D_OK);
  EXPECT_EQ(CountOf(buffer), 1u);  // binding adds nothing to the count
  // The count reaches 0 here, yet the object stays: a binding keeps the memory alive without
  // showing in the count, so a return of 0 does not mean that the buffer was destroyed.
  EXPECT_EQ(buffer->Release(), 0u);
  EXPECT_EQ(Live(ObjectKind::VertexBuffer), 1);
  EXPECT_EQ(CountOf(device), 1u);  // a released buffer no longer holds its device

  ASSERT_EQ(device->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
  EXPECT_EQ(Live(ObjectKind::VertexBuffer), 1);  // stream 3 still has it
  ASSERT_EQ(device->SetStreamSource(3, nullptr, 0, 0), D3D_OK);
  EXPECT_EQ(Live(ObjectKind::VertexBuffer), 0);
}

TEST_F(DeviceTest, BoundBufferAndItsDeviceDoNotKeepEachOtherAlive) {
  // The order the program ends in: buffers still bound and held when the device goes.
  IDirect3DVertexBuffer9* buffer = NewBuffer(device);
  // This closes a ring: the device refers to the buffer through stream 0, and the buffer holds a
  // counted reference to the device. If the binding counted too, neither could reach 0.
  ASSERT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(TestVertex)), D3D_OK);
  EXPECT_EQ(device->Release(), 1u);  // the buffer still holds it
  device = nullptr;
  EXPECT_EQ(direct3D->Release(), 1u);
  direct3D = nullptr;
  // At 0 the buffer lets go of the device, whose count falls from 1 to 0. The device then drops
  // its binding, which frees the buffer, and gives up its Direct3D object.
  EXPECT_EQ(buffer->Release(), 0u);
  EXPECT_EQ(Live(ObjectKind::VertexBuffer), 0);
  EXPECT_EQ(Live(ObjectKind::Device), 0);
  EXPECT_EQ(Live(ObjectKind::Direct3D), 0);
}

TEST_F(DeviceTest, RebindingTheSameBufferKeepsIt) {
  IDirect3DVertexBuffer9* buffer = NewBuffer(device);
  ASSERT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(TestVertex)), D3D_OK);
  EXPECT_EQ(buffer->Release(), 0u);
  // Only the binding keeps the buffer alive by now. Were the old binding dropped before the new
  // one is taken, the buffer would be destroyed in the middle of this call and the stream left
  // pointing at freed memory.
  ASSERT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(TestVertex)), D3D_OK);
  EXPECT_EQ(Live(ObjectKind::VertexBuffer), 1);
}

TEST_F(DeviceTest, ReplacingBuffersEveryFrameKeepsAtMostThreeAlive) {
  IDirect3DVertexBuffer9* slots[3] = {};
  for (int frame = 0; frame < 50; ++frame) {
    for (IDirect3DVertexBuffer9*& slot : slots) {
      IDirect3DVertexBuffer9* fresh = NewBuffer(device);
      ASSERT_EQ(device->SetStreamSource(0, fresh, 0, sizeof(TestVertex)), D3D_OK);
      // The fresh buffer is bound first, so stream 0 no longer refers to the one released here or
      // to anything outside the slots. From the second frame on, four buffers exist for a moment,
      // three in the slots and the fresh one, and this release brings them back to three. In the
      // first frame the slots are still empty.
      if (slot != nullptr) slot->Release();
      slot = fresh;
    }
    ASSERT_LE(Live(ObjectKind::VertexBuffer), 3);
  }
  for (IDirect3DVertexBuffer9* slot : slots) slot->Release();
  EXPECT_EQ(Live(ObjectKind::VertexBuffer), 1);  // the one stream 0 still refers to
}

TEST_F(DeviceTest, BackBufferBelongsToTheDeviceAndIsHandedOutCounted) {
  // The back buffer exists from the start, before anyone has asked for it.
  EXPECT_EQ(Live(ObjectKind::Surface), 1);
  IDirect3DSurface9* first = nullptr;
  IDirect3DSurface9* second = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &first), D3D_OK);
  ASSERT_EQ(device->GetRenderTarget(0, &second), D3D_OK);
  EXPECT_EQ(first, second);
  EXPECT_EQ(CountOf(first), 2u);
  // It is 2 and not 3: the surface takes a single reference on its device, however many references
  // it has itself.
  EXPECT_EQ(CountOf(device), 2u);  // held, the back buffer holds its device

  EXPECT_EQ(device->Release(), 1u);
  device = nullptr;
  EXPECT_EQ(Live(ObjectKind::Device), 1);
  EXPECT_EQ(first->Release(), 1u);
  // This last reference was what kept the device alive, so the device goes, and its back buffer
  // with it.
  EXPECT_EQ(second->Release(), 0u);
  EXPECT_EQ(Live(ObjectKind::Device), 0);
  EXPECT_EQ(Live(ObjectKind::Surface), 0);
}

TEST_F(DeviceTest, OffscreenSurfaceIsFreedByItsLastRelease) {
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr), D3D_OK);
  // The back buffer is the other one.
  EXPECT_EQ(Live(ObjectKind::Surface), 2);
  EXPECT_EQ(CountOf(device), 2u);
  EXPECT_EQ(surface->Release(), 0u);
  EXPECT_EQ(Live(ObjectKind::Surface), 1);
  EXPECT_EQ(CountOf(device), 1u);
}

TEST_F(DeviceTest, QueryInterfaceAnswersForEachObjectsOwnInterfaces) {
  IDirect3DVertexBuffer9* buffer = NewBuffer(device);
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);

  struct Answer {
    IUnknown* object;
    // Objects with just two interfaces name one of them twice to fill the array.
    const IID* known[3];
    const IID* foreign;
  };
  const Answer answers[] = {
      {direct3D, {&IID_IUnknown, &IID_IDirect3D9, &IID_IDirect3D9}, &IID_IDirect3DDevice9},
      {device, {&IID_IUnknown, &IID_IDirect3DDevice9, &IID_IDirect3DDevice9}, &IID_IDirect3D9},
      {buffer, {&IID_IUnknown, &IID_IDirect3DResource9, &IID_IDirect3DVertexBuffer9}, &IID_IDirect3DSurface9},
      {surface, {&IID_IUnknown, &IID_IDirect3DResource9, &IID_IDirect3DSurface9}, &IID_IDirect3DVertexBuffer9},
  };
  for (const Answer& answer : answers) {
    // Taken anew for each object, since they start from different counts: the device, for one, is
    // also held by the buffer and by the back buffer.
    const ULONG count = CountOf(answer.object);
    for (const IID* iid : answer.known) {
      void* found = nullptr;
      EXPECT_EQ(answer.object->QueryInterface(*iid, &found), S_OK);
      EXPECT_NE(found, nullptr);
      EXPECT_EQ(CountOf(answer.object), count + 1);
      // A successful query hands out a reference, which has to be given back here or the next
      // count would be one too high.
      answer.object->Release();
    }
    // Starting from a value other than null shows that the failing call itself cleared the
    // pointer.
    void* found = reinterpret_cast<void*>(std::uintptr_t{0x5EED});
    EXPECT_EQ(answer.object->QueryInterface(*answer.foreign, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(answer.object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(CountOf(answer.object), count);
  }
  surface->Release();
  buffer->Release();
}

TEST_F(DeviceTest, LiveWindowsComeFromTheWindowBridge) {
  EXPECT_EQ(Live(ObjectKind::Window), 1);
  const HWND second = fake_bridge::OpenWindow(4, 4);
  EXPECT_EQ(Live(ObjectKind::Window), 2);
  // The count follows the bridge's windows directly; no device was ever made for this one.
  fake_bridge::CloseWindow(second);
  EXPECT_EQ(Live(ObjectKind::Window), 1);
}

// Injected faults: `skip` calls succeed, then `times` fail, and a new plan replaces the old one.
TEST_F(DeviceTest, Direct3DCreate9FaultGivesNoObjectAndSaysWhy) {
  // One call is skipped and one fails, so the first and third calls give an object and the second
  // gives none.
  layer_testing::InjectFault(Fault::Direct3DCreate9, 1, 1);
  IDirect3D9* first = Direct3DCreate9(D3D_SDK_VERSION);
  // Only the failing call is captured, so the text checked below is its own.
  testing::internal::CaptureStderr();
  IDirect3D9* second = Direct3DCreate9(D3D_SDK_VERSION);
  const std::string written = testing::internal::GetCapturedStderr();
  IDirect3D9* third = Direct3DCreate9(D3D_SDK_VERSION);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for the prefix: the program's name, then a colon and a space.
  EXPECT_EQ(written.rfind(std::string(program_invocation_short_name) + ": ", 0), 0u) << written;
  EXPECT_NE(third, nullptr);
  first->Release();
  third->Release();
}

TEST_F(DeviceTest, CreateVertexBufferFaultLastsAsLongAsPlanned) {
  // A count of -1 does not run out: the plan fails each call until it is cleared or replaced.
  layer_testing::InjectFault(Fault::CreateVertexBuffer, 0, -1);
  for (int attempt = 0; attempt < 3; ++attempt) {
    IDirect3DVertexBuffer9* buffer = reinterpret_cast<IDirect3DVertexBuffer9*>(std::uintptr_t{0x5EED});
    EXPECT_EQ(device->CreateVertexBuffer(32, 0, TestVertexFormat, D3DPOOL_MANAGED, &buffer, nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(buffer, nullptr);
  }
  EXPECT_EQ(Live(ObjectKind::VertexBuffer), 0);
  layer_testing::ClearFaults();
  IDirect3DVertexBuffer9* buffer = NewBuffer(device);
  ASSERT_NE(buffer, nullptr);
  buffer->Release();
}

TEST_F(DeviceTest, VertexBufferLockFaultGivesNoPointerAndLeavesTheBufferUnlocked) {
  // Two vertices are just enough for the single line drawn below.
  IDirect3DVertexBuffer9* buffer = Upload({AtPixel(1, 1), AtPixel(5, 1)});
  layer_testing::InjectFault(Fault::VertexBufferLock, 0, 1);
  void* bytes = reinterpret_cast<void*>(std::uintptr_t{0x5EED});
  EXPECT_EQ(buffer->Lock(0, 0, &bytes, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(bytes, nullptr);
  // The buffer still draws: it is not left locked.
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  ASSERT_EQ(device->SetFVF(TestVertexFormat), D3D_OK);
  ASSERT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(TestVertex)), D3D_OK);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3D_OK);
  ASSERT_EQ(device->EndScene(), D3D_OK);
  EXPECT_EQ(buffer->Lock(0, 0, &bytes, 0), D3D_OK);  // the plan is spent
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
  buffer->Release();
}

TEST_F(DeviceTest, PresentFaultLosesTheDeviceAndShowsNothing) {
  // Calls 1 and 2 are skipped, 3 and 4 fail, and 5 finds the plan spent. That leaves three
  // pictures at the bridge, as a failed call hands none over.
  layer_testing::InjectFault(Fault::Present, 2, 2);
  const HRESULT expected[] = {D3D_OK, D3D_OK, D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3D_OK};
  for (const HRESULT result : expected) EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), result);
  EXPECT_EQ(fake_bridge::Presentations().size(), 3u);
}

TEST_F(DeviceTest, NewFaultPlanReplacesTheOld) {
  layer_testing::InjectFault(Fault::Present, 0, -1);
  // Had the endless plan survived, the first Present would fail; had the two been added together,
  // the third would.
  layer_testing::InjectFault(Fault::Present, 1, 1);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

}  // namespace
