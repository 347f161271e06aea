// The Direct3D 9 subset of our platform layer: a software device that draws lines into a 32-bit back
// buffer and shows it through the window bridge. The calls and their signatures are the documented
// ones, so that the same calling code builds against the Windows SDK; only the methods the system and
// its tests use are present.
//
// What the device honours. It draws D3DPT_LINELIST and D3DPT_LINESTRIP of untransformed vertices
// (D3DFVF_XYZ, with D3DFVF_DIFFUSE and D3DFVF_SPECULAR optional) through the world, view and projection
// transforms, clipped to the viewport. Of the render states, these act on what it draws:
//   D3DRS_LIGHTING, D3DRS_AMBIENT, D3DRS_COLORVERTEX, D3DRS_DIFFUSEMATERIALSOURCE,
//   D3DRS_SPECULARMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE, D3DRS_EMISSIVEMATERIALSOURCE
//                                   a vertex's colour (no lights; the default material)
//   D3DRS_SHADEMODE, D3DRS_LASTPIXEL  a line's colour along it and its last pixel
//   D3DRS_SCISSORTESTENABLE          with SetScissorRect: the pixels a line or a Clear may write
//   D3DRS_COLORWRITEENABLE           the channels a lit pixel writes
//   D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_BLENDOP, D3DRS_BLENDFACTOR,
//   D3DRS_SEPARATEALPHABLENDENABLE, D3DRS_SRCBLENDALPHA, D3DRS_DESTBLENDALPHA, D3DRS_BLENDOPALPHA
//                                   blending, with every D3DBLEND factor and D3DBLENDOP operation
// Every other state is kept and reported and changes nothing a line shows: there is no depth or stencil
// buffer, texture, point, patch or multisampling, lines are never culled, and they are clipped to the
// viewport whatever D3DRS_CLIPPING says.
//
// What the device deliberately does not offer, refused with the documented error and nothing changed:
//   CreateDevice, with D3DERR_NOTAVAILABLE (and one line on stderr saying why):
//     full-screen devices (Windowed FALSE); device types other than D3DDEVTYPE_HAL (REF and NULLREF;
//     a SW device is D3DERR_INVALIDCALL, as none is registered); multisampled back buffers; an automatic
//     depth-stencil buffer (EnableAutoDepthStencil); back buffer formats other than D3DFMT_X8R8G8B8 and
//     D3DFMT_A8R8G8B8.
//   CreateDevice, with D3DERR_INVALIDCALL: more than one back buffer for D3DSWAPEFFECT_COPY; adapter
//     group devices.
//   Clear, with D3DERR_INVALIDCALL: D3DCLEAR_ZBUFFER and D3DCLEAR_STENCIL, as there is no depth-stencil
//     buffer.
//   SetRenderState, with D3DERR_INVALIDCALL, the state keeping its value: the states below set to anything
//     but their default, because they would change a line's pixels and the device does not act on them:
//       D3DRS_FOGENABLE, D3DRS_ALPHATESTENABLE, D3DRS_ANTIALIASEDLINEENABLE (antialiased lines),
//       D3DRS_SPECULARENABLE, D3DRS_SRGBWRITEENABLE, D3DRS_VERTEXBLEND, and D3DRS_FILLMODE set to
//       D3DFILL_POINT.
//   DrawPrimitive, with D3DERR_INVALIDCALL: primitive types other than lines, and vertices without an
//     untransformed D3DFVF_XYZ position (D3DFVF_XYZRHW and the blended positions).
//   Present, with D3DERR_INVALIDCALL: source and destination rectangles (the whole back buffer always goes
//     over the whole client area).
//   CreateOffscreenPlainSurface, with D3DERR_INVALIDCALL: pools other than D3DPOOL_SYSTEMMEM and formats
//     other than the two 32-bit ones; CreateVertexBuffer in D3DPOOL_SCRATCH; GetRenderTarget of an index
//     other than 0; a shared handle for any resource.
//   Every call, as for NULL: a pointer below 64 KiB, where none lies on the platform (layer_pointers.h).
#pragma once

#include "platform/d3d9/d3d9_types.h"
#include "platform/win_types.h"

#define D3D_SDK_VERSION 32u

struct IDirect3DDevice9;
struct IDirect3DVertexBuffer9;
struct IDirect3DSurface9;

inline constexpr IID IID_IDirect3D9 = {0x81BDCBCAu, 0x64D4u, 0x426Du, {0xAEu, 0x8Du, 0xADu, 0x01u, 0x47u, 0xF4u, 0x27u, 0x5Cu}};
inline constexpr IID IID_IDirect3DDevice9 = {
    0xD0223B96u, 0xBF7Au, 0x43FDu, {0x92u, 0xBDu, 0xA4u, 0x3Bu, 0x0Du, 0x82u, 0xB9u, 0xEBu}};
inline constexpr IID IID_IDirect3DResource9 = {
    0x05EEC05Du, 0x8F7Du, 0x4362u, {0xB9u, 0x99u, 0xD1u, 0xBAu, 0xF3u, 0x57u, 0xC7u, 0x04u}};
inline constexpr IID IID_IDirect3DVertexBuffer9 = {
    0xB64BB1B5u, 0xFD70u, 0x4DF6u, {0xBFu, 0x91u, 0x19u, 0xD0u, 0xA1u, 0x24u, 0x55u, 0xE3u}};
inline constexpr IID IID_IDirect3DSurface9 = {
    0x0CFBAF3Au, 0x9FF6u, 0x429Au, {0x99u, 0xB3u, 0xA2u, 0x79u, 0x6Au, 0xF8u, 0xB8u, 0x9Bu}};

struct IDirect3D9 : public IUnknown {
  // Windowed devices only, on the one adapter, of type D3DDEVTYPE_HAL.
  virtual HRESULT STDMETHODCALLTYPE CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                                                 DWORD BehaviorFlags, D3DPRESENT_PARAMETERS* pPresentationParameters,
                                                 IDirect3DDevice9** ppReturnedDeviceInterface) = 0;

 protected:
  ~IDirect3D9() = default;
};

// What every resource of a device shares; our resources are vertex buffers and surfaces.
struct IDirect3DResource9 : public IUnknown {
 protected:
  ~IDirect3DResource9() = default;
};

struct IDirect3DVertexBuffer9 : public IDirect3DResource9 {
  virtual HRESULT STDMETHODCALLTYPE Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unlock() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;

 protected:
  ~IDirect3DVertexBuffer9() = default;
};

struct IDirect3DSurface9 : public IDirect3DResource9 {
  virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* pDesc) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnlockRect() = 0;

 protected:
  ~IDirect3DSurface9() = default;
};

struct IDirect3DDevice9 : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                                                  IDirect3DSurface9** ppBackBuffer) = 0;
  virtual HRESULT STDMETHODCALLTYPE Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                                            const RGNDATA* pDirtyRegion) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                                       IDirect3DVertexBuffer9** ppVertexBuffer,
                                                       HANDLE* pSharedHandle) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9* pRenderTarget,
                                                        IDirect3DSurface9* pDestSurface) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                                D3DPOOL Pool, IDirect3DSurface9** ppSurface,
                                                                HANDLE* pSharedHandle) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) = 0;
  virtual HRESULT STDMETHODCALLTYPE BeginScene() = 0;
  virtual HRESULT STDMETHODCALLTYPE EndScene() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                                          DWORD Stencil) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9* pViewport) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* pViewport) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetScissorRect(const RECT* pRect) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetScissorRect(RECT* pRect) = 0;
  // Draws D3DPT_LINELIST and D3DPT_LINESTRIP; every other primitive type is refused in this layer.
  virtual HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex,
                                                  UINT PrimitiveCount) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetFVF(DWORD FVF) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFVF(DWORD* pFVF) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData,
                                                    UINT OffsetInBytes, UINT Stride) = 0;

 protected:
  ~IDirect3DDevice9() = default;
};

typedef IDirect3D9* LPDIRECT3D9;
typedef IDirect3DDevice9* LPDIRECT3DDEVICE9;
typedef IDirect3DResource9* LPDIRECT3DRESOURCE9;
typedef IDirect3DVertexBuffer9* LPDIRECT3DVERTEXBUFFER9;
typedef IDirect3DSurface9* LPDIRECT3DSURFACE9;

// The Direct3D object, or NULL when SDKVersion is not D3D_SDK_VERSION or Direct3D is unavailable.
IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion);
