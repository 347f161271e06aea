// Bad calls: each returns D3DERR_INVALIDCALL, writes nothing on stderr, leaves its out pointers as
// they were (or NULL, where the platform sets them so), and changes nothing that can be seen: the picture, the states, the presentations and the
// live objects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/testing/layer_testing.h"
#include "tests/d3d9/device_fixture.h"
#include "tests/d3d9/fake_window_bridge.h"

namespace {

using layer_testing::ObjectKind;

// The fixture's line: two vertices, 32 bytes, bound to stream 0 with its format set.
struct Context {
  IDirect3D9* direct3D;
  IDirect3DDevice9* device;
  IDirect3DVertexBuffer9* buffer;
  HWND window;
};

template <typename T>
T* Sentinel() {
  return reinterpret_cast<T*>(std::uintptr_t{0x5EED});
}

// Calls `create` with an out pointer and checks that the pointer was left alone.
template <typename T, typename Create>
HRESULT LeavesOutAlone(Create create) {
  T* out = Sentinel<T>();
  const HRESULT result = create(&out);
  EXPECT_EQ(out, Sentinel<T>()) << "the out pointer was written";
  return result;
}

// The same for the calls that, as on the platform, leave NULL behind when they fail (GetBackBuffer).
template <typename T, typename Create>
HRESULT LeavesOutNull(Create create) {
  T* out = Sentinel<T>();
  const HRESULT result = create(&out);
  EXPECT_EQ(out, nullptr) << "the out pointer was not set to NULL";
  return result;
}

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

HRESULT ReadBackInto(Context& c, IDirect3DSurface9* offscreen) {
  IDirect3DSurface9* target = nullptr;
  EXPECT_EQ(c.device->GetRenderTarget(0, &target), D3D_OK);
  const HRESULT result = c.device->GetRenderTargetData(target, offscreen);
  target->Release();
  return result;
}

struct BadCall {
  std::string name;
  HRESULT (*call)(Context&);
  void (*prepare)(Context&) = nullptr;  // runs before the picture of what must not change is taken
};

HRESULT DrawOneLine(Context& c) {
  return InScene(c, [](Context& d) { return d.device->DrawPrimitive(D3DPT_LINELIST, 0, 1); });
}

void PrintTo(const BadCall& badCall, std::ostream* out) { *out << badCall.name; }

const RECT WholeTarget{0, 0, TargetWidth, TargetHeight};

std::vector<BadCall> BadCalls() {
  return {
      // Drawing.
      {"DrawOutsideAScene", [](Context& c) { return c.device->DrawPrimitive(D3DPT_LINELIST, 0, 1); }},
      {"DrawTriangles",
       [](Context& c) {
         return InScene(c, [](Context& d) { return d.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1); });
       }},
      {"DrawPoints",
       [](Context& c) { return InScene(c, [](Context& d) { return d.device->DrawPrimitive(D3DPT_POINTLIST, 0, 1); }); }},
      {"DrawNoPrimitives",
       [](Context& c) { return InScene(c, [](Context& d) { return d.device->DrawPrimitive(D3DPT_LINELIST, 0, 0); }); }},
      {"DrawMorePrimitivesThanAllowed",
       [](Context& c) {
         return InScene(c, [](Context& d) { return d.device->DrawPrimitive(D3DPT_LINELIST, 0, 0x100000); });
       }},
      {"DrawStartingPastTheVertices",
       [](Context& c) { return InScene(c, [](Context& d) { return d.device->DrawPrimitive(D3DPT_LINELIST, 1, 1); }); }},
      {"DrawMoreLinesThanTheBufferHolds",
       [](Context& c) { return InScene(c, [](Context& d) { return d.device->DrawPrimitive(D3DPT_LINELIST, 0, 2); }); }},
      {"DrawStripPastTheEnd",
       [](Context& c) { return InScene(c, [](Context& d) { return d.device->DrawPrimitive(D3DPT_LINESTRIP, 0, 2); }); }},
      {"DrawFromAStartThatWrapsAround",
       [](Context& c) {
         return InScene(c, [](Context& d) { return d.device->DrawPrimitive(D3DPT_LINELIST, 0xFFFFFFFFu, 1); });
       }},
      {"DrawWithoutAStream", DrawOneLine, [](Context& c) { EXPECT_EQ(c.device->SetStreamSource(0, nullptr, 0, 0), D3D_OK); }},
      {"DrawWithAStrideShorterThanAVertex", DrawOneLine, [](Context& c) { EXPECT_EQ(c.device->SetStreamSource(0, c.buffer, 0, 12), D3D_OK); }},
      {"DrawWithAnOffsetThatLeavesTooFewVertices", DrawOneLine, [](Context& c) { EXPECT_EQ(c.device->SetStreamSource(0, c.buffer, 4, sizeof(TestVertex)), D3D_OK); }},
      {"DrawWhileTheBufferIsLocked",
       [](Context& c) {
         void* bytes = nullptr;
         EXPECT_EQ(c.buffer->Lock(0, 0, &bytes, D3DLOCK_READONLY), D3D_OK);
         const HRESULT result =
             InScene(c, [](Context& d) { return d.device->DrawPrimitive(D3DPT_LINELIST, 0, 1); });
         EXPECT_EQ(c.buffer->Unlock(), D3D_OK);
         return result;
       }},
      {"DrawWithoutAVertexFormat", DrawOneLine, [](Context& c) { EXPECT_EQ(c.device->SetFVF(0), D3D_OK); }},
      {"DrawTransformedVertices", DrawOneLine, [](Context& c) { EXPECT_EQ(c.device->SetFVF(D3DFVF_XYZRHW), D3D_OK); }},

      // Scenes and presentation.
      {"BeginASceneTwice",
       [](Context& c) {
         EXPECT_EQ(c.device->BeginScene(), D3D_OK);
         const HRESULT result = c.device->BeginScene();
         EXPECT_EQ(c.device->EndScene(), D3D_OK);
         return result;
       }},
      {"EndASceneNeverBegun", [](Context& c) { return c.device->EndScene(); }},
      {"PresentInsideAScene",
       [](Context& c) { return InScene(c, [](Context& d) { return d.device->Present(nullptr, nullptr, nullptr, nullptr); }); }},
      {"PresentASourceRectangleWithoutCopy",
       [](Context& c) { return c.device->Present(&WholeTarget, nullptr, nullptr, nullptr); }},
      {"PresentADestinationRectangleWithoutCopy",
       [](Context& c) { return c.device->Present(nullptr, &WholeTarget, nullptr, nullptr); }},
      {"PresentADirtyRegionWithoutCopy",
       [](Context& c) {
         RGNDATA region = {};
         return c.device->Present(nullptr, nullptr, nullptr, &region);
       }},

      // Clearing.
      {"ClearAMissingDepthBuffer",
       [](Context& c) { return c.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Red, 1.0f, 0); }},
      {"ClearAMissingStencilBuffer",
       [](Context& c) { return c.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, Red, 1.0f, 0); }},
      {"ClearNothing", [](Context& c) { return c.device->Clear(0, nullptr, 0, Red, 1.0f, 0); }},
      {"ClearAnUnknownSurface", [](Context& c) { return c.device->Clear(0, nullptr, 0x8, Red, 1.0f, 0); }},

      // States.
      {"SetRenderStateZero", [](Context& c) { return c.device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(0), 1); }},
      {"SetRenderStateOne", [](Context& c) { return c.device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(1), 1); }},
      {"SetRenderStateInAGap",
       [](Context& c) { return c.device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(177), 1); }},
      {"SetRenderStatePastTheLast",
       [](Context& c) { return c.device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(210), 1); }},
      {"SetRenderStateForceDword", [](Context& c) { return c.device->SetRenderState(D3DRS_FORCE_DWORD, 1); }},
      // Values a state cannot have, and the states that would change a line but that the device does not
      // act on (the list in d3d9.h), switched on.
      {"SetAnUnknownBlendFactor", [](Context& c) { return c.device->SetRenderState(D3DRS_SRCBLEND, 16); }},
      {"SetBlendFactorZero", [](Context& c) { return c.device->SetRenderState(D3DRS_DESTBLEND, 0); }},
      {"SetAnUnknownBlendOperation", [](Context& c) { return c.device->SetRenderState(D3DRS_BLENDOP, 6); }},
      {"SetAnUnknownAlphaBlendOperation",
       [](Context& c) { return c.device->SetRenderState(D3DRS_BLENDOPALPHA, 0); }},
      {"SetAWriteMaskBeyondTheFourChannels",
       [](Context& c) { return c.device->SetRenderState(D3DRS_COLORWRITEENABLE, 0x1F); }},
      {"SetAnUnknownShadeMode", [](Context& c) { return c.device->SetRenderState(D3DRS_SHADEMODE, 4); }},
      {"SetFillModePoint", [](Context& c) { return c.device->SetRenderState(D3DRS_FILLMODE, D3DFILL_POINT); }},
      {"SetFogOn", [](Context& c) { return c.device->SetRenderState(D3DRS_FOGENABLE, TRUE); }},
      {"SetAlphaTestOn", [](Context& c) { return c.device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE); }},
      {"SetAntialiasedLinesOn",
       [](Context& c) { return c.device->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, TRUE); }},
      {"SetSpecularOn", [](Context& c) { return c.device->SetRenderState(D3DRS_SPECULARENABLE, TRUE); }},
      {"SetSrgbWriteOn", [](Context& c) { return c.device->SetRenderState(D3DRS_SRGBWRITEENABLE, TRUE); }},
      {"SetVertexBlendOn", [](Context& c) { return c.device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS); }},
      {"SetScissorRectFromNothing", [](Context& c) { return c.device->SetScissorRect(nullptr); }},
      {"GetScissorRectIntoNothing", [](Context& c) { return c.device->GetScissorRect(nullptr); }},
      {"GetRenderStateIntoNothing", [](Context& c) { return c.device->GetRenderState(D3DRS_LIGHTING, nullptr); }},
      {"GetAnUnknownRenderState",
       [](Context& c) {
         DWORD value = 0x5EED;
         const HRESULT result = c.device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(6), &value);
         EXPECT_EQ(value, 0x5EEDu);
         return result;
       }},
      {"SetTransformZero",
       [](Context& c) {
         const D3DMATRIX zero = {};
         return c.device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(0), &zero);
       }},
      {"SetTransformBetweenTextureAndWorld",
       [](Context& c) {
         const D3DMATRIX zero = {};
         return c.device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(24), &zero);
       }},
      {"SetTransformPastTheLastWorld",
       [](Context& c) {
         const D3DMATRIX zero = {};
         return c.device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(512), &zero);
       }},
      {"SetTransformFromNothing", [](Context& c) { return c.device->SetTransform(D3DTS_WORLD, nullptr); }},
      {"GetTransformIntoNothing", [](Context& c) { return c.device->GetTransform(D3DTS_VIEW, nullptr); }},
      {"SetViewportOfNoHeight",
       [](Context& c) {
         const D3DVIEWPORT9 viewport{0, 0, 4, 0, 0.0f, 1.0f};
         return c.device->SetViewport(&viewport);
       }},
      {"SetViewportDepthNotANumber",
       [](Context& c) {
         const D3DVIEWPORT9 viewport{0, 0, 4, 4, std::numeric_limits<float>::quiet_NaN(), 1.0f};
         return c.device->SetViewport(&viewport);
       }},
      {"SetViewportDepthBeyondOne",
       [](Context& c) {
         const D3DVIEWPORT9 viewport{0, 0, 4, 4, 0.0f, 2.0f};
         return c.device->SetViewport(&viewport);
       }},
      {"SetViewportFromNothing", [](Context& c) { return c.device->SetViewport(nullptr); }},
      {"GetViewportIntoNothing", [](Context& c) { return c.device->GetViewport(nullptr); }},
      {"SetFVFReservedBit", [](Context& c) { return c.device->SetFVF(TestVertexFormat | D3DFVF_RESERVED0); }},
      {"SetFVFNineTextureSets", [](Context& c) { return c.device->SetFVF(D3DFVF_XYZ | 0x900u); }},
      {"SetFVFUnknownPosition", [](Context& c) { return c.device->SetFVF(0x4000u | D3DFVF_DIFFUSE); }},
      {"SetFVFBlendIndicesWithoutBlending",
       [](Context& c) { return c.device->SetFVF(D3DFVF_XYZ | D3DFVF_LASTBETA_UBYTE4); }},
      {"GetFVFIntoNothing", [](Context& c) { return c.device->GetFVF(nullptr); }},

      // Stream sources.
      {"SetStreamSixteen", [](Context& c) { return c.device->SetStreamSource(16, c.buffer, 0, sizeof(TestVertex)); }},
      {"SetStreamOffsetAtTheEnd",
       [](Context& c) { return c.device->SetStreamSource(0, c.buffer, 2 * sizeof(TestVertex), sizeof(TestVertex)); }},
      {"SetStreamBufferOfAnotherDevice",
       [](Context& c) {
         D3DPRESENT_PARAMETERS parameters = WindowedParameters(c.window);
         IDirect3DDevice9* other = nullptr;
         EXPECT_EQ(c.direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, c.window,
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &other),
                   D3D_OK);
         IDirect3DVertexBuffer9* foreign = nullptr;
         EXPECT_EQ(other->CreateVertexBuffer(32, 0, TestVertexFormat, D3DPOOL_MANAGED, &foreign, nullptr), D3D_OK);
         const HRESULT result = c.device->SetStreamSource(0, foreign, 0, sizeof(TestVertex));
         foreign->Release();
         other->Release();
         return result;
       }},

      // Vertex buffers.
      {"CreateVertexBufferIntoNothing",
       [](Context& c) { return c.device->CreateVertexBuffer(32, 0, TestVertexFormat, D3DPOOL_MANAGED, nullptr, nullptr); }},
      {"CreateVertexBufferOfNoLength",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           return c.device->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, out, nullptr);
         });
       }},
      {"CreateVertexBufferShorterThanOneVertex",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           return c.device->CreateVertexBuffer(15, 0, TestVertexFormat, D3DPOOL_MANAGED, out, nullptr);
         });
       }},
      {"CreateVertexBufferInTheScratchPool",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           return c.device->CreateVertexBuffer(32, 0, TestVertexFormat, D3DPOOL_SCRATCH, out, nullptr);
         });
       }},
      {"CreateVertexBufferInAnUnknownPool",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           return c.device->CreateVertexBuffer(32, 0, TestVertexFormat, static_cast<D3DPOOL>(7), out, nullptr);
         });
       }},
      {"CreateVertexBufferShared",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           HANDLE shared = nullptr;
           return c.device->CreateVertexBuffer(32, 0, TestVertexFormat, D3DPOOL_DEFAULT, out, &shared);
         });
       }},
      {"CreateDynamicVertexBufferInTheManagedPool",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           return c.device->CreateVertexBuffer(32, D3DUSAGE_DYNAMIC, TestVertexFormat, D3DPOOL_MANAGED, out, nullptr);
         });
       }},
      {"CreateVertexBufferAsARenderTarget",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           return c.device->CreateVertexBuffer(32, D3DUSAGE_RENDERTARGET, TestVertexFormat, D3DPOOL_DEFAULT, out,
                                               nullptr);
         });
       }},
      {"CreateVertexBufferOfAnInvalidFormat",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           return c.device->CreateVertexBuffer(32, 0, TestVertexFormat | D3DFVF_RESERVED0, D3DPOOL_MANAGED, out,
                                               nullptr);
         });
       }},
      {"LockIntoNothing", [](Context& c) { return c.buffer->Lock(0, 0, nullptr, 0); }},
      {"LockFromTheEnd",
       [](Context& c) {
         return LeavesOutAlone<void>([&c](void** out) { return c.buffer->Lock(32, 0, out, 0); });
       }},
      {"LockPastTheEnd",
       [](Context& c) {
         return LeavesOutAlone<void>([&c](void** out) { return c.buffer->Lock(16, 17, out, 0); });
       }},
      {"LockWithAnUnknownFlag",
       [](Context& c) { return LeavesOutAlone<void>([&c](void** out) { return c.buffer->Lock(0, 0, out, 0x1); }); }},
      {"DescribeABufferIntoNothing", [](Context& c) { return c.buffer->GetDesc(nullptr); }},

      // Surfaces and read-back.
      {"GetBackBufferOfSwapChainOne",
       [](Context& c) {
         return LeavesOutNull<IDirect3DSurface9>([&c](IDirect3DSurface9** out) {
           return c.device->GetBackBuffer(1, 0, D3DBACKBUFFER_TYPE_MONO, out);
         });
       }},
      {"GetASecondBackBuffer",
       [](Context& c) {
         return LeavesOutNull<IDirect3DSurface9>([&c](IDirect3DSurface9** out) {
           return c.device->GetBackBuffer(0, 1, D3DBACKBUFFER_TYPE_MONO, out);
         });
       }},
      {"GetBackBufferIntoNothing",
       [](Context& c) { return c.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, nullptr); }},
      {"GetASecondRenderTarget",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DSurface9>([&c](IDirect3DSurface9** out) { return c.device->GetRenderTarget(1, out); });
       }},
      {"GetRenderTargetIntoNothing", [](Context& c) { return c.device->GetRenderTarget(0, nullptr); }},
      {"CreateOffscreenSurfaceInTheManagedPool",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DSurface9>([&c](IDirect3DSurface9** out) {
           return c.device->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, out, nullptr);
         });
       }},
      {"CreateOffscreenSurfaceOfNoWidth",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DSurface9>([&c](IDirect3DSurface9** out) {
           return c.device->CreateOffscreenPlainSurface(0, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, out, nullptr);
         });
       }},
      {"CreateOffscreenSurfaceTooTall",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DSurface9>([&c](IDirect3DSurface9** out) {
           return c.device->CreateOffscreenPlainSurface(4, 0x40000000u, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, out,
                                                        nullptr);
         });
       }},
      {"CreateOffscreenSurfaceOfSixteenBits",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DSurface9>([&c](IDirect3DSurface9** out) {
           return c.device->CreateOffscreenPlainSurface(4, 4, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, out, nullptr);
         });
       }},
      {"CreateOffscreenSurfaceIntoNothing",
       [](Context& c) {
         return c.device->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, nullptr, nullptr);
       }},
      {"ReadBackIntoASurfaceOfAnotherSize",
       [](Context& c) { return WithOffscreen(c, 8, TargetHeight, D3DFMT_X8R8G8B8, ReadBackInto); }},
      {"ReadBackIntoASurfaceOfAnotherFormat",
       [](Context& c) {
         return WithOffscreen(c, TargetWidth, TargetHeight, D3DFMT_A8R8G8B8, ReadBackInto);
       }},
      {"ReadBackFromAnOffscreenSurface",
       [](Context& c) {
         return WithOffscreen(c, TargetWidth, TargetHeight, D3DFMT_X8R8G8B8, [](Context& d, IDirect3DSurface9* offscreen) {
           return d.device->GetRenderTargetData(offscreen, offscreen);
         });
       }},
      {"ReadBackIntoTheBackBuffer",
       [](Context& c) {
         return WithBackBuffer(c, [](Context& d, IDirect3DSurface9* backBuffer) {
           return d.device->GetRenderTargetData(backBuffer, backBuffer);
         });
       }},
      {"ReadBackIntoNothing",
       [](Context& c) {
         return WithBackBuffer(c, [](Context& d, IDirect3DSurface9* backBuffer) {
           return d.device->GetRenderTargetData(backBuffer, nullptr);
         });
       }},
      {"LockTheBackBufferWithoutAskingForIt",
       [](Context& c) {
         return WithBackBuffer(c, [](Context&, IDirect3DSurface9* backBuffer) {
           D3DLOCKED_RECT locked = {};
           return backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY);
         });
       }},
      {"LockARectanglePastTheSurface",
       [](Context& c) {
         return WithOffscreen(c, 4, 4, D3DFMT_X8R8G8B8, [](Context&, IDirect3DSurface9* offscreen) {
           D3DLOCKED_RECT locked = {};
           const RECT rect{2, 2, 5, 4};
           return offscreen->LockRect(&locked, &rect, 0);
         });
       }},
      {"LockAnEmptyRectangle",
       [](Context& c) {
         return WithOffscreen(c, 4, 4, D3DFMT_X8R8G8B8, [](Context&, IDirect3DSurface9* offscreen) {
           D3DLOCKED_RECT locked = {};
           const RECT rect{2, 2, 2, 4};
           return offscreen->LockRect(&locked, &rect, 0);
         });
       }},
      {"LockARectangleDiscarding",
       [](Context& c) {
         return WithOffscreen(c, 4, 4, D3DFMT_X8R8G8B8, [](Context&, IDirect3DSurface9* offscreen) {
           D3DLOCKED_RECT locked = {};
           const RECT rect{0, 0, 2, 2};
           return offscreen->LockRect(&locked, &rect, D3DLOCK_DISCARD);
         });
       }},
      {"LockASurfaceTwice",
       [](Context& c) {
         return WithOffscreen(c, 4, 4, D3DFMT_X8R8G8B8, [](Context&, IDirect3DSurface9* offscreen) {
           D3DLOCKED_RECT locked = {};
           EXPECT_EQ(offscreen->LockRect(&locked, nullptr, 0), D3D_OK);
           const HRESULT result = offscreen->LockRect(&locked, nullptr, 0);
           EXPECT_EQ(offscreen->UnlockRect(), D3D_OK);
           return result;
         });
       }},
      {"LockASurfaceIntoNothing",
       [](Context& c) {
         return WithOffscreen(c, 4, 4, D3DFMT_X8R8G8B8,
                              [](Context&, IDirect3DSurface9* offscreen) { return offscreen->LockRect(nullptr, nullptr, 0); });
       }},
      {"UnlockAnUnlockedSurface",
       [](Context& c) {
         return WithOffscreen(c, 4, 4, D3DFMT_X8R8G8B8,
                              [](Context&, IDirect3DSurface9* offscreen) { return offscreen->UnlockRect(); });
       }},
      {"DescribeASurfaceIntoNothing",
       [](Context& c) {
         return WithBackBuffer(c, [](Context&, IDirect3DSurface9* backBuffer) { return backBuffer->GetDesc(nullptr); });
       }},
  };
}

// What a bad call must leave as it found it.
struct Snapshot {
  std::vector<std::uint32_t> pixels;
  DWORD fvf;
  D3DVIEWPORT9 viewport;
  std::vector<DWORD> states;  // every state that can be read, by number
  RECT scissor;
  D3DMATRIX world;
  std::size_t presentations;
  int liveBuffers;
  int liveSurfaces;
  int liveDevices;

  bool operator==(const Snapshot& other) const {
    return pixels == other.pixels && fvf == other.fvf && std::memcmp(&viewport, &other.viewport, sizeof viewport) == 0 &&
           states == other.states && std::memcmp(&scissor, &other.scissor, sizeof scissor) == 0 &&
           std::memcmp(&world, &other.world, sizeof world) == 0 &&
           presentations == other.presentations && liveBuffers == other.liveBuffers &&
           liveSurfaces == other.liveSurfaces && liveDevices == other.liveDevices;
  }
};

class ValidationTest : public DeviceTest, public ::testing::WithParamInterface<BadCall> {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    buffer = Upload({AtPixel(2, 2), AtPixel(10, 2)});
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, Background, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->SetFVF(TestVertexFormat), D3D_OK);
    ASSERT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(TestVertex)), D3D_OK);
  }

  void TearDown() override {
    if (buffer != nullptr) buffer->Release();
    DeviceTest::TearDown();
  }

  Snapshot Take() {
    Snapshot snapshot{ReadBack(), 0, {}, {}, {}, {}, fake_bridge::Presentations().size(),
                      layer_testing::LiveObjects(ObjectKind::VertexBuffer),
                      layer_testing::LiveObjects(ObjectKind::Surface),
                      layer_testing::LiveObjects(ObjectKind::Device)};
    EXPECT_EQ(device->GetFVF(&snapshot.fvf), D3D_OK);
    EXPECT_EQ(device->GetViewport(&snapshot.viewport), D3D_OK);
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

  IDirect3DVertexBuffer9* buffer = nullptr;
};

TEST_P(ValidationTest, IsRefusedAndChangesNothing) {
  Context context{direct3D, device, buffer, window};
  if (GetParam().prepare != nullptr) GetParam().prepare(context);
  const Snapshot before = Take();
  testing::internal::CaptureStderr();
  const HRESULT result = GetParam().call(context);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, D3DERR_INVALIDCALL);
  EXPECT_EQ(written, "");
  EXPECT_TRUE(Take() == before) << "the call changed what it refused to do";
}

INSTANTIATE_TEST_SUITE_P(Calls, ValidationTest, ::testing::ValuesIn(BadCalls()),
                         [](const ::testing::TestParamInfo<BadCall>& param_info) { return param_info.param.name; });

}  // namespace
