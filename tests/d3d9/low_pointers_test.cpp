// No pointer of a Windows process lies below 64 KiB: every call of the device, its Direct3D object and
// its resources refuses a pointer there as it refuses none (an optional one as it refuses a bad one), and
// touches nothing; what refused_calls.h says of each. Each row runs at both ends of that range.
#include <string>
#include <vector>

#include "tests/d3d9/refused_calls.h"

namespace refused_calls {
namespace {

// The references an object holds, read without changing them.
ULONG References(IUnknown* object) {
  // AddRef has to come first: Release returns the count left after its own decrement, so an object
  // held once goes 1, 2, 1 and the answer is 1. Releasing first could take that object to zero and
  // destroy it.
  object->AddRef();
  return object->Release();
}

// QueryInterface into a low out pointer, and for a low interface id: E_POINTER and E_NOINTERFACE as
// QueryInterface documents, with NULL left behind for the second, and the object's count unchanged.
HRESULT QueryIntoLow(const Context& c, IUnknown* object, REFIID riid) {
  // Taken before the call, because a QueryInterface that adds its reference before it looks at the
  // out pointer would fail with the right code and still leave the object held once more, say 2
  // where it was 1. The result alone would not show that.
  const ULONG references = References(object);
  // Low takes the type pointed at, so Low<void*>() is the void** that QueryInterface expects. The
  // interface id is one the caller knows the object to have, which leaves the out pointer as the
  // reason to refuse.
  const HRESULT result = object->QueryInterface(riid, c.Low<void*>());
  EXPECT_EQ(References(object), references) << "the call took a reference";
  return result;
}

// The counterpart of QueryIntoLow: here the out pointer is good and the id is what lies low, so
// what the call leaves in the out pointer can be checked as well.
HRESULT QueryLowInterface(const Context& c, IUnknown* object) {
  const ULONG references = References(object);
  // REFIID is a reference in C++, so the dereference just hands the low address on to
  // QueryInterface; the sixteen bytes of the IID are not read here.
  const HRESULT result =
      LeavesOutNull<void>([&](void** out) { return object->QueryInterface(*c.Low<const IID>(), out); });
  EXPECT_EQ(References(object), references) << "the call took a reference";
  return result;
}

// The callback is a plain function pointer, so a lambda given here cannot capture. It gets the
// context as its own first parameter, which the rows below name d to keep it apart from the row's
// c.
HRESULT OnOffscreen(Context& c, HRESULT (*call)(Context&, IDirect3DSurface9* offscreen)) {
  return WithOffscreen(c, 4, 4, D3DFMT_X8R8G8B8, call);
}

// A second device on the window with a copy swap chain, the one kind that takes a dirty region.
HRESULT OnCopyDevice(Context& c, HRESULT (*call)(Context&, IDirect3DDevice9* copying)) {
  D3DPRESENT_PARAMETERS parameters = WindowedParameters(c.window);
  // With another swap effect Direct3D refuses a dirty region whatever its address, and the row
  // would pass without testing the low pointer at all.
  parameters.SwapEffect = D3DSWAPEFFECT_COPY;
  IDirect3DDevice9* copying = nullptr;
  EXPECT_EQ(c.direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, c.window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     &parameters, &copying),
            D3D_OK);
  // EXPECT_EQ records a failure but does not stop the function, so without this return a failed
  // CreateDevice would lead to calls through a null device.
  if (copying == nullptr) return E_FAIL;
  const HRESULT result = call(c, copying);
  // The callback only borrows the device. Its result is kept in a local first, so that this
  // Release runs before the value is returned.
  copying->Release();
  return result;
}

// Whether the offscreen surface is still unlocked: a refused lock must not leave it locked.
void ExpectUnlocked(IDirect3DSurface9* surface) {
  // UnlockRect doubles as the probe: it answers D3DERR_INVALIDCALL on a surface that is not
  // locked, and D3D_OK if the refused call had locked it after all.
  EXPECT_EQ(surface->UnlockRect(), D3DERR_INVALIDCALL) << "the refused lock left the surface locked";
}

// No row holds an address of its own: its call asks the context through Low when it runs, so one
// list serves for each address. Rows whose failure code is particular to QueryInterface give it as
// their last value.
std::vector<BadCall> LowPointerCalls() {
  return {
      // The Direct3D object.
      {"CreateDeviceFromLowParameters",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DDevice9>([&c](IDirect3DDevice9** out) {
           // Every argument but the parameters is a usable one, so that a refusal can be put down
           // to the low pointer.
           return c.direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, c.window,
                                           D3DCREATE_SOFTWARE_VERTEXPROCESSING, c.Low<D3DPRESENT_PARAMETERS>(), out);
         });
       }},
      {"CreateDeviceIntoLow",
       [](Context& c) {
         D3DPRESENT_PARAMETERS parameters = WindowedParameters(c.window);
         // CreateDevice also writes to its parameters: for a windowed device it replaces a zero
         // width or an unknown format with the real one. The copy shows whether it did so before
         // refusing the out pointer.
         const D3DPRESENT_PARAMETERS asked = parameters;
         const HRESULT result = c.direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, c.window,
                                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters,
                                                         c.Low<IDirect3DDevice9*>());
         EXPECT_EQ(parameters.BackBufferWidth, asked.BackBufferWidth) << "the parameters were filled in";
         EXPECT_EQ(parameters.BackBufferFormat, asked.BackBufferFormat) << "the parameters were filled in";
         return result;
       }},

      // QueryInterface, on each kind of object.
      {"QueryTheDirect3DObjectIntoLow", [](Context& c) { return QueryIntoLow(c, c.direct3D, IID_IDirect3D9); },
       nullptr, E_POINTER},
      {"QueryTheDirect3DObjectForALowId", [](Context& c) { return QueryLowInterface(c, c.direct3D); }, nullptr,
       E_NOINTERFACE},
      {"QueryTheDeviceIntoLow", [](Context& c) { return QueryIntoLow(c, c.device, IID_IUnknown); }, nullptr,
       E_POINTER},
      {"QueryTheDeviceForALowId", [](Context& c) { return QueryLowInterface(c, c.device); }, nullptr, E_NOINTERFACE},
      {"QueryAVertexBufferIntoLow", [](Context& c) { return QueryIntoLow(c, c.buffer, IID_IDirect3DVertexBuffer9); },
       nullptr, E_POINTER},
      {"QueryAVertexBufferForALowId", [](Context& c) { return QueryLowInterface(c, c.buffer); }, nullptr,
       E_NOINTERFACE},
      {"QueryASurfaceIntoLow",
       [](Context& c) {
         return OnOffscreen(
             c, [](Context& d, IDirect3DSurface9* offscreen) { return QueryIntoLow(d, offscreen, IID_IDirect3DSurface9); });
       },
       nullptr, E_POINTER},
      {"QueryASurfaceForALowId",
       [](Context& c) {
         return OnOffscreen(c, [](Context& d, IDirect3DSurface9* offscreen) { return QueryLowInterface(d, offscreen); });
       },
       nullptr, E_NOINTERFACE},

      // The device's states.
      {"GetRenderStateIntoLow", [](Context& c) { return c.device->GetRenderState(D3DRS_LIGHTING, c.Low<DWORD>()); }},
      {"SetTransformFromLow", [](Context& c) { return c.device->SetTransform(D3DTS_WORLD, c.Low<const D3DMATRIX>()); }},
      {"GetTransformIntoLow", [](Context& c) { return c.device->GetTransform(D3DTS_VIEW, c.Low<D3DMATRIX>()); }},
      {"SetViewportFromLow", [](Context& c) { return c.device->SetViewport(c.Low<const D3DVIEWPORT9>()); }},
      {"GetViewportIntoLow", [](Context& c) { return c.device->GetViewport(c.Low<D3DVIEWPORT9>()); }},
      {"SetScissorRectFromLow", [](Context& c) { return c.device->SetScissorRect(c.Low<const RECT>()); }},
      {"GetScissorRectIntoLow", [](Context& c) { return c.device->GetScissorRect(c.Low<RECT>()); }},
      {"GetFVFIntoLow", [](Context& c) { return c.device->GetFVF(c.Low<DWORD>()); }},
      {"SetStreamSourceFromLow",
       [](Context& c) { return c.device->SetStreamSource(0, c.Low<IDirect3DVertexBuffer9>(), 0, sizeof(TestVertex)); }},

      // Clearing and presenting: the optional pointers, given below 64 KiB.
      {"ClearLowRectangles",
       [](Context& c) { return c.device->Clear(1, c.Low<const D3DRECT>(), D3DCLEAR_TARGET, Red, 1.0f, 0); }},
      {"ClearNoLowRectangles",
       [](Context& c) { return c.device->Clear(0, c.Low<const D3DRECT>(), D3DCLEAR_TARGET, Red, 1.0f, 0); }},
      {"PresentALowSourceRectangle",
       [](Context& c) { return c.device->Present(c.Low<const RECT>(), nullptr, nullptr, nullptr); }},
      {"PresentALowDestinationRectangle",
       [](Context& c) { return c.device->Present(nullptr, c.Low<const RECT>(), nullptr, nullptr); }},
      {"PresentALowDirtyRegion",
       [](Context& c) {
         return OnCopyDevice(c, [](Context& d, IDirect3DDevice9* copying) {
           return copying->Present(nullptr, nullptr, nullptr, d.Low<const RGNDATA>());
         });
       }},

      // Resources.
      {"CreateVertexBufferIntoLow",
       [](Context& c) {
         return c.device->CreateVertexBuffer(32, 0, TestVertexFormat, D3DPOOL_MANAGED,
                                             c.Low<IDirect3DVertexBuffer9*>(), nullptr);
       }},
      {"CreateVertexBufferWithALowSharedHandle",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           // Here the out pointer is good and the HANDLE* is low, so the row can also check that a
           // refused call leaves the caller's pointer as it was.
           return c.device->CreateVertexBuffer(32, 0, TestVertexFormat, D3DPOOL_MANAGED, out, c.Low<HANDLE>());
         });
       }},
      {"LockAVertexBufferIntoLow", [](Context& c) { return c.buffer->Lock(0, 0, c.Low<void*>(), 0); }},
      {"DescribeAVertexBufferIntoLow", [](Context& c) { return c.buffer->GetDesc(c.Low<D3DVERTEXBUFFER_DESC>()); }},
      {"CreateOffscreenSurfaceIntoLow",
       [](Context& c) {
         return c.device->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                      c.Low<IDirect3DSurface9*>(), nullptr);
       }},
      {"CreateOffscreenSurfaceWithALowSharedHandle",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DSurface9>([&c](IDirect3DSurface9** out) {
           return c.device->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, out, c.Low<HANDLE>());
         });
       }},
      {"GetBackBufferIntoLow",
       [](Context& c) { return c.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, c.Low<IDirect3DSurface9*>()); }},
      {"GetRenderTargetIntoLow", [](Context& c) { return c.device->GetRenderTarget(0, c.Low<IDirect3DSurface9*>()); }},
      {"ReadBackFromALowSurface",
       [](Context& c) {
         return OnOffscreen(c, [](Context& d, IDirect3DSurface9* offscreen) {
           return d.device->GetRenderTargetData(d.Low<IDirect3DSurface9>(), offscreen);
         });
       }},
      {"ReadBackIntoALowSurface",
       [](Context& c) {
         return WithBackBuffer(c, [](Context& d, IDirect3DSurface9* backBuffer) {
           return d.device->GetRenderTargetData(backBuffer, d.Low<IDirect3DSurface9>());
         });
       }},
      {"DescribeASurfaceIntoLow",
       [](Context& c) {
         return WithBackBuffer(
             c, [](Context& d, IDirect3DSurface9* backBuffer) { return backBuffer->GetDesc(d.Low<D3DSURFACE_DESC>()); });
       }},
      {"LockASurfaceIntoLow",
       [](Context& c) {
         return OnOffscreen(c, [](Context& d, IDirect3DSurface9* offscreen) {
           const HRESULT result = offscreen->LockRect(d.Low<D3DLOCKED_RECT>(), nullptr, 0);
           // This must follow the lock and stay inside the callback, where the surface is certain
           // to be still held; the result is saved first because the probe makes a call of its
           // own.
           ExpectUnlocked(offscreen);
           return result;
         });
       }},
      {"LockALowRectangleOfASurface",
       [](Context& c) {
         return OnOffscreen(c, [](Context& d, IDirect3DSurface9* offscreen) {
           // The values are recognisable ones that a real lock would not give: four pixels of four
           // bytes need a pitch of at least 16, so 7 can only mean that nothing was written.
           D3DLOCKED_RECT locked{7, Sentinel<void>()};
           const HRESULT result = offscreen->LockRect(&locked, d.Low<const RECT>(), 0);
           EXPECT_EQ(locked.Pitch, 7) << "the locked rectangle was written";
           EXPECT_EQ(locked.pBits, Sentinel<void>()) << "the locked rectangle was written";
           ExpectUnlocked(offscreen);
           return result;
         });
       }},
  };
}

// The lowest addresses a caller's small number is likely to take, and the highest that is still no pointer.
constexpr std::uintptr_t LowAddresses[] = {0x20, 0xFFF0};

std::vector<BadCall> AtEachLowAddress() {
  std::vector<BadCall> rows;
  for (const std::uintptr_t low : LowAddresses) {
    // Each row is taken by value, so the suffix and the address go into a copy.
    for (BadCall row : LowPointerCalls()) {
      // The suffix keeps the names distinct, as googletest requires of the tests in one suite. It
      // tells just two addresses apart: any address but the first gets _AtTheTop.
      row.name += low == LowAddresses[0] ? "_AtTheBottom" : "_AtTheTop";
      // What counts is where the pointer starts. 0xFFF0 is 16 bytes short of 64 KiB, so a
      // D3DMATRIX of 64 bytes there would end at 0x10030, beyond the range, and still has to be
      // refused.
      row.low = low;
      rows.push_back(row);
    }
  }
  return rows;
}

}  // namespace

// The rows are built when googletest registers the tests, before a fixture has set up any device.
// Building them must therefore not use one; the device calls sit inside the lambdas and wait until
// a test runs.
INSTANTIATE_TEST_SUITE_P(LowPointers, ValidationTest, ::testing::ValuesIn(AtEachLowAddress()), NameOf);

}  // namespace refused_calls
