// Bad calls of every kind but pointers below 64 KiB (low_pointers_test.cpp): what refused_calls.h says
// of each.
#include <limits>
#include <string>
#include <vector>

#include "tests/d3d9/refused_calls.h"

namespace refused_calls {
namespace {

// Reads render target 0 into the surface lent by WithOffscreen, which releases that surface
// itself. Here only the reference from GetRenderTarget has to be given back.
HRESULT ReadBackInto(Context& c, IDirect3DSurface9* offscreen) {
  IDirect3DSurface9* target = nullptr;
  EXPECT_EQ(c.device->GetRenderTarget(0, &target), D3D_OK);
  const HRESULT result = c.device->GetRenderTargetData(target, offscreen);
  target->Release();
  return result;
}

// The draw that the fixture makes valid: one line from vertex 0, inside a scene. Rows that use it
// spoil one piece of state in their `prepare`, so that piece is the reason for the refusal. The
// inner lambda takes the context as `d` because it may capture nothing if it is to become a
// function pointer.
HRESULT DrawOneLine(Context& c) {
  return InScene(c, [](Context& d) { return d.device->DrawPrimitive(D3DPT_LINELIST, 0, 1); });
}

// Covers the target exactly (right and bottom are exclusive), so a refusal comes from giving a
// rectangle at all and not from its size.
const RECT WholeTarget{0, 0, TargetWidth, TargetHeight};

// One row for each bad call: its name, the call and, where needed, a `prepare` that runs before
// the first snapshot. The remaining fields keep their defaults, so D3DERR_INVALIDCALL is expected
// throughout. Calls are plain function pointers, so the outer lambdas capture nothing and reach
// the device through the context. Whatever a row opens, locks or creates it must undo before it
// returns, or the second snapshot may differ.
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
         // 0x100000 is 1,048,576 lines, which would take 2,097,152 vertices; the buffer holds two.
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
         // In 32 bits this start plus the line's two vertices wraps round to 1, which would seem
         // to fit a buffer of two. The range check must not be fooled by the wrapped sum.
         return InScene(c, [](Context& d) { return d.device->DrawPrimitive(D3DPT_LINELIST, 0xFFFFFFFFu, 1); });
       }},
      {"DrawWithoutAStream", DrawOneLine, [](Context& c) { EXPECT_EQ(c.device->SetStreamSource(0, nullptr, 0, 0), D3D_OK); }},
      {"DrawWithAStrideShorterThanAVertex", DrawOneLine, [](Context& c) { EXPECT_EQ(c.device->SetStreamSource(0, c.buffer, 0, 12), D3D_OK); }},
      {"DrawWithAnOffsetThatLeavesTooFewVertices", DrawOneLine, [](Context& c) { EXPECT_EQ(c.device->SetStreamSource(0, c.buffer, 4, sizeof(TestVertex)), D3D_OK); }},
      {"DrawWhileTheBufferIsLocked",
       [](Context& c) {
         void* bytes = nullptr;
         // A read-only lock is enough to bar drawing. It is taken inside the call and not in
         // `prepare`, so that it can be given back below before the second snapshot.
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
         // Opens the scene that the second BeginScene runs into. The refusal must leave that scene
         // open, as the single EndScene afterwards has to succeed.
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
         // Empty, but its address is not null, and that is enough to be refused here. A device
         // with the copy swap effect accepts the same argument.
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
         // A marker that must survive: a failed read leaves the caller's variable as it was.
         DWORD value = 0x5EED;
         const HRESULT result = c.device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(6), &value);
         EXPECT_EQ(value, 0x5EEDu);
         return result;
       }},
      {"SetTransformZero",
       [](Context& c) {
         // A real matrix is passed in this row and the next two, so that the state number, not a
         // null pointer, is the fault.
         const D3DMATRIX zero = {};
         return c.device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(0), &zero);
       }},
      {"SetTransformBetweenTextureAndWorld",
       [](Context& c) {
         // The eight texture transforms end at 23 and the world matrices begin at 256, so 24 is
         // the first number in the gap between them.
         const D3DMATRIX zero = {};
         return c.device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(24), &zero);
       }},
      {"SetTransformPastTheLastWorld",
       [](Context& c) {
         // The 256 world matrices take the numbers 256 to 511, so 512 is the first past them.
         const D3DMATRIX zero = {};
         return c.device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(512), &zero);
       }},
      {"SetTransformFromNothing", [](Context& c) { return c.device->SetTransform(D3DTS_WORLD, nullptr); }},
      {"GetTransformIntoNothing", [](Context& c) { return c.device->GetTransform(D3DTS_VIEW, nullptr); }},
      {"SetViewportOfNoHeight",
       [](Context& c) {
         // The width of 4 is fine; the height of 0 alone makes the viewport bad.
         const D3DVIEWPORT9 viewport{0, 0, 4, 0, 0.0f, 1.0f};
         return c.device->SetViewport(&viewport);
       }},
      {"SetViewportDepthNotANumber",
       [](Context& c) {
         // NaN compares false with everything, so a check that asks only whether the depth is
         // below 0 or above 1 would let it through. The test has to ask whether the depth lies
         // within the range.
         const D3DVIEWPORT9 viewport{0, 0, 4, 4, std::numeric_limits<float>::quiet_NaN(), 1.0f};
         return c.device->SetViewport(&viewport);
       }},
      {"SetViewportDepthBeyondOne",
       [](Context& c) {
         // The depth range must stay within 0 to 1; here the far end is 2.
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
         // A second device on the same window, made only to own the foreign buffer.
         D3DPRESENT_PARAMETERS parameters = WindowedParameters(c.window);
         IDirect3DDevice9* other = nullptr;
         EXPECT_EQ(c.direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, c.window,
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &other),
                   D3D_OK);
         IDirect3DVertexBuffer9* foreign = nullptr;
         // Same size, format and pool as an ordinary buffer for one line, so that belonging to
         // another device is the only thing wrong with it.
         EXPECT_EQ(other->CreateVertexBuffer(32, 0, TestVertexFormat, D3DPOOL_MANAGED, &foreign, nullptr), D3D_OK);
         const HRESULT result = c.device->SetStreamSource(0, foreign, 0, sizeof(TestVertex));
         // Buffer and device both go before the row returns; either one left alive would show in
         // the second snapshot's live counts.
         foreign->Release();
         other->Release();
         return result;
       }},

      // Vertex buffers.
      {"CreateVertexBufferIntoNothing",
       [](Context& c) { return c.device->CreateVertexBuffer(32, 0, TestVertexFormat, D3DPOOL_MANAGED, nullptr, nullptr); }},
      {"CreateVertexBufferOfNoLength",
       [](Context& c) {
         // The pointer type must be spelled out, as it cannot be deduced from the lambda. This
         // inner lambda may capture `c`, since LeavesOutAlone takes any callable and not a
         // function pointer.
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           // With no vertex format there is no vertex size to fall short of, so the length of 0 is
           // refused for its own sake.
           return c.device->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, out, nullptr);
         });
       }},
      {"CreateVertexBufferShorterThanOneVertex",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           // One byte short: a vertex of this format takes 16 bytes.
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
           // The platform's pools are numbered 0 to 3.
           return c.device->CreateVertexBuffer(32, 0, TestVertexFormat, static_cast<D3DPOOL>(7), out, nullptr);
         });
       }},
      {"CreateVertexBufferShared",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           HANDLE shared = nullptr;
           // Any non-null handle address asks for sharing. The pool is the default one, where the
           // platform has its shared resources, so the pool is not what is refused.
           return c.device->CreateVertexBuffer(32, 0, TestVertexFormat, D3DPOOL_DEFAULT, out, &shared);
         });
       }},
      {"CreateDynamicVertexBufferInTheManagedPool",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           // Either half would do alone; it is the pairing of dynamic usage with the managed pool
           // that is refused.
           return c.device->CreateVertexBuffer(32, D3DUSAGE_DYNAMIC, TestVertexFormat, D3DPOOL_MANAGED, out, nullptr);
         });
       }},
      {"CreateVertexBufferAsARenderTarget",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           // Render targets belong in the default pool, so the pool fits the usage and the fault
           // is asking it of a vertex buffer.
           return c.device->CreateVertexBuffer(32, D3DUSAGE_RENDERTARGET, TestVertexFormat, D3DPOOL_DEFAULT, out,
                                               nullptr);
         });
       }},
      {"CreateVertexBufferOfAnInvalidFormat",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DVertexBuffer9>([&c](IDirect3DVertexBuffer9** out) {
           // The format is otherwise the fixture's own; one reserved bit makes it invalid.
           return c.device->CreateVertexBuffer(32, 0, TestVertexFormat | D3DFVF_RESERVED0, D3DPOOL_MANAGED, out,
                                               nullptr);
         });
       }},
      {"LockIntoNothing", [](Context& c) { return c.buffer->Lock(0, 0, nullptr, 0); }},
      {"LockFromTheEnd",
       [](Context& c) {
         // Offset 32 is the buffer's length, so not one byte is left to lock. The size of 0 must
         // not turn this into a lock of nothing that succeeds.
         return LeavesOutAlone<void>([&c](void** out) { return c.buffer->Lock(32, 0, out, 0); });
       }},
      {"LockPastTheEnd",
       [](Context& c) {
         // 16 + 17 = 33, one byte past the 32 the buffer has, although offset and size would each
         // fit alone.
         return LeavesOutAlone<void>([&c](void** out) { return c.buffer->Lock(16, 17, out, 0); });
       }},
      {"LockWithAnUnknownFlag",
       [](Context& c) { return LeavesOutAlone<void>([&c](void** out) { return c.buffer->Lock(0, 0, out, 0x1); }); }},
      {"DescribeABufferIntoNothing", [](Context& c) { return c.buffer->GetDesc(nullptr); }},

      // Surfaces and read-back.
      {"GetBackBufferOfSwapChainOne",
       [](Context& c) {
         // GetBackBuffer differs from the creating calls above: on failure it overwrites the
         // caller's pointer with NULL, so this row and the next check for that and not for the
         // untouched marker.
         return LeavesOutNull<IDirect3DSurface9>([&c](IDirect3DSurface9** out) {
           return c.device->GetBackBuffer(1, 0, D3DBACKBUFFER_TYPE_MONO, out);
         });
       }},
      {"GetASecondBackBuffer",
       [](Context& c) {
         return LeavesOutNull<IDirect3DSurface9>([&c](IDirect3DSurface9** out) {
           // The fixture's device has a single back buffer, so index 1 is the first one missing.
           return c.device->GetBackBuffer(0, 1, D3DBACKBUFFER_TYPE_MONO, out);
         });
       }},
      {"GetBackBufferIntoNothing",
       [](Context& c) { return c.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, nullptr); }},
      {"GetASecondRenderTarget",
       [](Context& c) {
         // Here, unlike in GetBackBuffer, the out pointer has to stay untouched.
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
           // 4 pixels of 4 bytes by 0x40000000 rows is 2^34 bytes, which is 0 when cut to 32 bits.
           // The size has to be refused before such a product can pass for a small one.
           return c.device->CreateOffscreenPlainSurface(4, 0x40000000u, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, out,
                                                        nullptr);
         });
       }},
      {"CreateOffscreenSurfaceOfSixteenBits",
       [](Context& c) {
         return LeavesOutAlone<IDirect3DSurface9>([&c](IDirect3DSurface9** out) {
           // The size and pool are good; the 16-bit format is what the device does not take.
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
         // Same size and same 4 bytes a pixel as the target, but the format has an alpha channel.
         // The formats must match exactly, not merely in width.
         return WithOffscreen(c, TargetWidth, TargetHeight, D3DFMT_A8R8G8B8, ReadBackInto);
       }},
      {"ReadBackFromAnOffscreenSurface",
       [](Context& c) {
         return WithOffscreen(c, TargetWidth, TargetHeight, D3DFMT_X8R8G8B8, [](Context& d, IDirect3DSurface9* offscreen) {
           // One surface on both sides agrees with itself in size and format, so those checks
           // cannot be what refuses it: the source is no render target.
           return d.device->GetRenderTargetData(offscreen, offscreen);
         });
       }},
      {"ReadBackIntoTheBackBuffer",
       [](Context& c) {
         return WithBackBuffer(c, [](Context& d, IDirect3DSurface9* backBuffer) {
           // Now the source is a proper render target, and the destination is at fault for not
           // being a surface in system memory.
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
           // The fixture's device was not created with D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, and
           // without it even a read-only lock is refused.
           return backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY);
         });
       }},
      {"LockARectanglePastTheSurface",
       [](Context& c) {
         return WithOffscreen(c, 4, 4, D3DFMT_X8R8G8B8, [](Context&, IDirect3DSurface9* offscreen) {
           D3DLOCKED_RECT locked = {};
           // Right and bottom are exclusive: bottom 4 just fits a surface 4 pixels high, while
           // right 5 reaches one column too far.
           const RECT rect{2, 2, 5, 4};
           return offscreen->LockRect(&locked, &rect, 0);
         });
       }},
      {"LockAnEmptyRectangle",
       [](Context& c) {
         return WithOffscreen(c, 4, 4, D3DFMT_X8R8G8B8, [](Context&, IDirect3DSurface9* offscreen) {
           D3DLOCKED_RECT locked = {};
           // Left equals right, so the rectangle lies within the surface but is 0 pixels wide.
           const RECT rect{2, 2, 2, 4};
           return offscreen->LockRect(&locked, &rect, 0);
         });
       }},
      {"LockARectangleDiscarding",
       [](Context& c) {
         return WithOffscreen(c, 4, 4, D3DFMT_X8R8G8B8, [](Context&, IDirect3DSurface9* offscreen) {
           D3DLOCKED_RECT locked = {};
           // Within the surface and not empty, so the refusal comes from asking to discard while
           // locking only a part.
           const RECT rect{0, 0, 2, 2};
           return offscreen->LockRect(&locked, &rect, D3DLOCK_DISCARD);
         });
       }},
      {"LockASurfaceTwice",
       [](Context& c) {
         return WithOffscreen(c, 4, 4, D3DFMT_X8R8G8B8, [](Context&, IDirect3DSurface9* offscreen) {
           D3DLOCKED_RECT locked = {};
           EXPECT_EQ(offscreen->LockRect(&locked, nullptr, 0), D3D_OK);
           // The refused second lock must leave the first in force: the UnlockRect that follows
           // has to succeed, and it also frees the surface before WithOffscreen releases it.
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

}  // namespace

// Runs the one test body in refused_calls.cpp for every row, each time with a fresh fixture, so no
// row sees what another left behind. NameOf makes the row's name part of the test's name: names in
// the table must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Calls, ValidationTest, ::testing::ValuesIn(BadCalls()), NameOf);

}  // namespace refused_calls
