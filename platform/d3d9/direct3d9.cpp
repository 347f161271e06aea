// Direct3DCreate9 and the Direct3D object, which checks what a device is asked to be and makes it.
#include <algorithm>
#include <string>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/object_counts.h"
#include "platform/d3d9/objects.h"
#include "platform/failure_report.h"
#include "platform/layer_faults.h"
#include "platform/layer_pointers.h"
#include "platform/window_bridge.h"

namespace d3d9_layer {

namespace {

using layer_faults::Fault;

// The largest back buffer this layer makes, on either side.
constexpr UINT MaxBackBufferSide = 16384;
// The side of the back buffer taken for an empty client area: what the platform gives under Wine.
constexpr UINT EmptyClientBackBufferSide = 8;

constexpr DWORD VertexProcessingFlags =
    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;
constexpr DWORD KnownBehaviorFlags =
    D3DCREATE_FPU_PRESERVE | D3DCREATE_MULTITHREADED | D3DCREATE_PUREDEVICE | VertexProcessingFlags |
    D3DCREATE_DISABLE_DRIVER_MANAGEMENT | D3DCREATE_ADAPTERGROUP_DEVICE | D3DCREATE_DISABLE_DRIVER_MANAGEMENT_EX |
    D3DCREATE_NOWINDOWCHANGES | D3DCREATE_DISABLE_PSGP_THREADING | D3DCREATE_ENABLE_PRESENTSTATS |
    D3DCREATE_DISABLE_PRINTSCREEN | D3DCREATE_SCREENSAVER;
constexpr DWORD KnownPresentFlags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER | D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL |
                                    D3DPRESENTFLAG_DEVICECLIP | D3DPRESENTFLAG_VIDEO;

// One line on stderr, "brevandil: " and the cause, for a device that cannot be made for an outside reason.
void ReportUnavailable(const std::string& cause) { failure_report::Tell(cause); }

bool IsLiveWindow(HWND window) {
  int width = 0;
  int height = 0;
  return window != nullptr && window_bridge::ClientSize(window, &width, &height);
}

// Formats a windowed back buffer may have; this layer draws only the 32-bit ones.
bool IsBackBufferFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A2R10G10B10:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_R5G6B5: return true;
    default: return false;
  }
}

// The outcome of checking the parameters: a device to make, or an error and whether it is an outside
// reason worth a line on stderr.
struct Verdict {
  HRESULT result = D3D_OK;
  const char* unavailable = nullptr;
};

Verdict Refuse() { return Verdict{D3DERR_INVALIDCALL, nullptr}; }
Verdict Unavailable(HRESULT result, const char* cause) { return Verdict{result, cause}; }

Verdict CheckRequest(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                     const D3DPRESENT_PARAMETERS& parameters) {
  if (adapter != D3DADAPTER_DEFAULT) return Refuse();
  if ((behaviorFlags & ~KnownBehaviorFlags) != 0) return Refuse();
  const DWORD processing = behaviorFlags & VertexProcessingFlags;
  if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
      processing != D3DCREATE_MIXED_VERTEXPROCESSING) {
    return Refuse();
  }
  if ((behaviorFlags & D3DCREATE_PUREDEVICE) != 0 && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING) return Refuse();
  // An adapter group drives every head of a card full-screen; windowed devices cannot be one.
  if ((behaviorFlags & D3DCREATE_ADAPTERGROUP_DEVICE) != 0) return Refuse();

  if (focusWindow == nullptr && parameters.hDeviceWindow == nullptr) return Refuse();
  if (focusWindow != nullptr && !IsLiveWindow(focusWindow)) return Refuse();
  if (parameters.hDeviceWindow != nullptr && !IsLiveWindow(parameters.hDeviceWindow)) return Refuse();

  if ((parameters.Flags & ~KnownPresentFlags) != 0) return Refuse();
  switch (parameters.SwapEffect) {
    case D3DSWAPEFFECT_DISCARD:
    case D3DSWAPEFFECT_FLIP: break;
    case D3DSWAPEFFECT_COPY:
      if (parameters.BackBufferCount > 1) return Refuse();
      break;
    default: return Refuse();
  }
  if (parameters.BackBufferCount > D3DPRESENT_BACK_BUFFERS_MAX) return Refuse();
  const UINT interval = parameters.PresentationInterval;
  if (interval != D3DPRESENT_INTERVAL_DEFAULT && interval != D3DPRESENT_INTERVAL_ONE &&
      interval != D3DPRESENT_INTERVAL_IMMEDIATE) {
    return Refuse();  // windowed swap chains know only these three
  }
  if (parameters.BackBufferFormat != D3DFMT_UNKNOWN && !IsBackBufferFormat(parameters.BackBufferFormat)) {
    return Refuse();
  }
  if (parameters.MultiSampleType != D3DMULTISAMPLE_NONE && parameters.SwapEffect != D3DSWAPEFFECT_DISCARD) {
    return Refuse();
  }
  if (parameters.MultiSampleType == D3DMULTISAMPLE_NONE && parameters.MultiSampleQuality != 0) return Refuse();
  if (parameters.BackBufferWidth > MaxBackBufferSide || parameters.BackBufferHeight > MaxBackBufferSide) {
    return Refuse();
  }
  if (parameters.Windowed && parameters.FullScreen_RefreshRateInHz != 0) return Refuse();

  // Valid requests that this layer cannot meet.
  if (deviceType == D3DDEVTYPE_REF || deviceType == D3DDEVTYPE_NULLREF) {
    return Unavailable(D3DERR_NOTAVAILABLE, "only the hardware (HAL) Direct3D device is available");
  }
  if (deviceType != D3DDEVTYPE_HAL) return Refuse();  // a software device would have to be registered first
  if (!parameters.Windowed) return Unavailable(D3DERR_NOTAVAILABLE, "full-screen Direct3D devices are not available");
  if (parameters.MultiSampleType != D3DMULTISAMPLE_NONE) {
    return Unavailable(D3DERR_NOTAVAILABLE, "multisampled back buffers are not available");
  }
  if (parameters.EnableAutoDepthStencil) {
    return Unavailable(D3DERR_NOTAVAILABLE, "depth-stencil buffers are not available");
  }
  if (parameters.BackBufferFormat != D3DFMT_UNKNOWN && parameters.BackBufferFormat != D3DFMT_X8R8G8B8 &&
      parameters.BackBufferFormat != D3DFMT_A8R8G8B8) {
    return Unavailable(D3DERR_NOTAVAILABLE, "only 32-bit back buffers (X8R8G8B8, A8R8G8B8) are available");
  }
  return Verdict{};
}

}  // namespace

Direct3D9Object::Direct3D9Object() : ComObject(1) { CountCreated(ObjectKind::Direct3D); }

Direct3D9Object::~Direct3D9Object() { CountDestroyed(ObjectKind::Direct3D); }

HRESULT Direct3D9Object::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                      D3DPRESENT_PARAMETERS* pPresentationParameters,
                                      IDirect3DDevice9** ppReturnedDeviceInterface) {
  if (!layer_pointers::Usable(pPresentationParameters) || !layer_pointers::Usable(ppReturnedDeviceInterface)) {
    return D3DERR_INVALIDCALL;
  }
  D3DPRESENT_PARAMETERS& parameters = *pPresentationParameters;

  const Verdict verdict = CheckRequest(Adapter, DeviceType, hFocusWindow, BehaviorFlags, parameters);
  if (verdict.result != D3D_OK) {
    if (verdict.unavailable == nullptr) return verdict.result;
    ReportUnavailable(verdict.unavailable);
    *ppReturnedDeviceInterface = nullptr;
    return verdict.result;
  }
  const HWND presentWindow = parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : hFocusWindow;
  UINT width = parameters.BackBufferWidth;
  UINT height = parameters.BackBufferHeight;
  if (width == 0 || height == 0) {
    int clientWidth = 0;
    int clientHeight = 0;
    window_bridge::ClientSize(presentWindow, &clientWidth, &clientHeight);
    // A window with no client area (a program started minimised) gets a small back buffer, as on the
    // platform; the caller resets the device, or makes a new one, once the window has a size.
    if (width == 0) width = clientWidth > 0 ? static_cast<UINT>(clientWidth) : EmptyClientBackBufferSide;
    if (height == 0) height = clientHeight > 0 ? static_cast<UINT>(clientHeight) : EmptyClientBackBufferSide;
    if (width > MaxBackBufferSide || height > MaxBackBufferSide) {
      ReportUnavailable("the window's client area is larger than the largest back buffer (16384 x 16384)");
      *ppReturnedDeviceInterface = nullptr;
      return D3DERR_NOTAVAILABLE;
    }
  }

  if (const char* cause = layer_faults::Strikes(Fault::CreateDevice)) {
    ReportUnavailable("the Direct3D device is not available (" + std::string(cause) + ")");
    *ppReturnedDeviceInterface = nullptr;
    return D3DERR_NOTAVAILABLE;
  }

  // A display that can never take a frame is no device: better said now than a window that stays blank.
  std::string cannotShow;
  if (!window_bridge::CanShowFrames(presentWindow, &cannotShow)) {
    ReportUnavailable(cannotShow.c_str());
    *ppReturnedDeviceInterface = nullptr;
    return D3DERR_NOTAVAILABLE;
  }

  DeviceSetup setup{};
  setup.direct3D = this;
  setup.focusWindow = hFocusWindow;
  setup.deviceWindow = presentWindow;
  setup.width = width;
  setup.height = height;
  setup.format = parameters.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : parameters.BackBufferFormat;
  setup.swapEffect = parameters.SwapEffect;
  setup.backBufferCount = std::max<UINT>(parameters.BackBufferCount, 1);
  setup.lockableBackBuffer = (parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
  setup.waitForRetrace = parameters.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;

  Device* device = Device::Create(setup);
  if (device == nullptr) {
    const std::string cause = "not enough memory for " +
                              (setup.backBufferCount > 1 ? std::to_string(setup.backBufferCount) + " " : std::string("a ")) +
                              std::to_string(width) + " x " + std::to_string(height) +
                              (setup.backBufferCount > 1 ? " back buffers" : " back buffer");
    ReportUnavailable(cause);
    *ppReturnedDeviceInterface = nullptr;
    return D3DERR_OUTOFVIDEOMEMORY;
  }

  // The runtime reports back what it chose for what the caller left open.
  parameters.BackBufferWidth = width;
  parameters.BackBufferHeight = height;
  parameters.BackBufferFormat = setup.format;
  if (parameters.BackBufferCount == 0) parameters.BackBufferCount = 1;
  *ppReturnedDeviceInterface = device;
  return D3D_OK;
}

}  // namespace d3d9_layer

IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion) {
  if (SDKVersion != D3D_SDK_VERSION) return nullptr;
  if (const char* cause = layer_faults::Strikes(layer_faults::Fault::Direct3DCreate9)) {
    d3d9_layer::ReportUnavailable("Direct3D 9 is not available (" + std::string(cause) + ")");
    return nullptr;
  }
  return new d3d9_layer::Direct3D9Object();
}
