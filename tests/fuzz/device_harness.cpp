// The device layer driven by arbitrary input: each input is read as a sequence of device, buffer and
// surface calls with arguments taken from it (counts, starts, strides, offsets, sizes, rectangles,
// transforms with NaN, infinities and huge values, draws outside a scene or from locked buffers, locks,
// read-backs, releases, window changes and injected faults), on windows of a fake window bridge.
//
// Besides what the sanitizers watch (no access out of bounds, no use after free, no leak, no undefined
// behaviour), the harness keeps its own account of every object and holds the layer to it:
//   * a call whose arguments the account knows to be invalid returns D3DERR_INVALIDCALL and touches
//     nothing: out pointers, locked rectangles, states and the picture stay as they were;
//   * a call that the account knows to be valid succeeds (unless a fault was injected for it);
//   * every other answer is one of the codes the call is documented to return;
//   * a locked range is written wholly and only there: what was written reads back at its offset;
//   * once everything the harness holds is released, no object of the layer is left alive.
// A broken rule ends the run with a message naming it; libFuzzer keeps the input that did it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/testing/layer_testing.h"
#include "platform/window_bridge.h"
#include "tests/d3d9/fake_window_bridge.h"

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>) && (defined(__SANITIZE_ADDRESS__) || defined(BREVANDIL_LIBFUZZER))
#include <sanitizer/common_interface_defs.h>
#define BREVANDIL_SANITIZER_REPORT 1
#endif
#endif

namespace {

// A broken rule: said where the sanitizers' reports go (libFuzzer closes the program's own stderr,
// which the layer's "brevandil: ..." lines would otherwise flood), then the run ends.
[[noreturn]] void Broken(const char* rule, int line) {
  char text[512];
  std::snprintf(text, sizeof text, "device harness, line %d: %s", line, rule);
#if defined(BREVANDIL_SANITIZER_REPORT)
  __sanitizer_report_error_summary(text);
#endif
  std::fprintf(stderr, "%s\n", text);
  std::abort();
}

#define REQUIRE(condition, rule)                       \
  do {                                                 \
    if (!(condition)) Broken(rule, __LINE__);          \
  } while (false)

bool OneOf(HRESULT result, std::initializer_list<HRESULT> allowed) {
  for (HRESULT code : allowed) {
    if (result == code) return true;
  }
  return false;
}

// The input, read from the front; once it is used up every read gives zero.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return position_ >= size_; }

  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : std::uint8_t{0}; }

  std::uint32_t Word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
    return value;
  }

  bool Chance(unsigned in) { return Byte() % in == 0; }

  template <typename T, std::size_t N>
  T Pick(const std::array<T, N>& table) {
    return table[Byte() % N];
  }

  // A count, start, stride, offset or size: small ones, the edges, or any 32-bit value.
  UINT Count() {
    static constexpr std::array<UINT, 20> Edges = {0u,     1u,      2u,        3u,         4u,         12u,      15u,
                                                   16u,    17u,     20u,       32u,        64u,        1024u,    65535u,
                                                   65536u, 0xFFFFFu, 0x100000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    switch (Byte() % 4) {
      case 0: return Byte() % 8u;
      case 1: return Pick(Edges);
      case 2: return Byte();
      default: return Word();
    }
  }

  // A float: ordinary ones, NaN, the infinities, the largest, the smallest, or any bit pattern.
  float Float() {
    static constexpr std::array<float, 16> Values = {0.0f,  -0.0f,  1.0f,   -1.0f,   0.5f,   2.0f,  -7.5f,  20.0f,
                                                     1e20f, -1e20f, 1e-40f, 1e-30f, 3.0e38f, -3.4e38f, 0.25f, 100.0f};
    switch (Byte() % 5) {
      case 0: return std::numeric_limits<float>::quiet_NaN();
      case 1: return Byte() % 2 == 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
      case 2: {
        const std::uint32_t bits = Word();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      default: return Pick(Values);
    }
  }

  // A value for an enumeration: the enumerations of the interface hold values up to 0x7FFFFFFF.
  std::uint32_t Enumerator() { return Count() & 0x7FFFFFFFu; }

  LONG Coordinate() {
    static constexpr std::array<LONG, 12> Values = {0, 1, -1, 2, 7, 16, 63, 64, 65, 1000, std::numeric_limits<LONG>::max(),
                                                    std::numeric_limits<LONG>::min()};
    return Byte() % 3 == 0 ? static_cast<LONG>(Word()) : Pick(Values);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Vertex formats whose vertex size the harness knows, and whether the device draws them (untransformed
// positions only).
struct KnownFormat {
  DWORD fvf;
  UINT size;
  bool drawable;
};
constexpr std::array<KnownFormat, 12> KnownFormats = {{
    {D3DFVF_XYZ, 12, true},
    {D3DFVF_XYZ | D3DFVF_DIFFUSE, 16, true},
    {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, 20, true},
    {D3DFVF_XYZ | D3DFVF_NORMAL, 24, true},
    {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, 28, true},
    {D3DFVF_XYZ | D3DFVF_TEX1, 20, true},
    {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2, 32, true},
    {D3DFVF_XYZ | D3DFVF_PSIZE, 16, true},
    {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0), 24, true},
    {D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 20, false},
    {D3DFVF_XYZW | D3DFVF_DIFFUSE, 20, false},
    {D3DFVF_XYZB1 | D3DFVF_DIFFUSE, 20, false},
}};
// Formats that are invalid whatever the device: a reserved bit, more than eight texture sets.
constexpr std::array<DWORD, 3> InvalidFormats = {D3DFVF_RESERVED0 | D3DFVF_XYZ, D3DFVF_XYZ | 0x900u,
                                                 D3DFVF_XYZ | D3DFVF_LASTBETA_UBYTE4};

const KnownFormat* FindFormat(DWORD fvf) {
  for (const KnownFormat& known : KnownFormats) {
    if (known.fvf == fvf) return &known;
  }
  return nullptr;
}

bool IsTransformState(std::uint32_t state) {
  return state == D3DTS_VIEW || state == D3DTS_PROJECTION || (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) ||
         (state >= 256 && state <= 511);
}

// The largest vertex buffer the harness asks for: enough for long draws, small enough to run fast.
constexpr UINT LargestBuffer = 1u << 20;
constexpr UINT LargestSide = 16384;

struct DeviceState;

struct BufferState {
  IDirect3DVertexBuffer9* buffer = nullptr;
  int references = 0;  // held by the harness
  std::shared_ptr<DeviceState> device;
  UINT length = 0;
  DWORD usage = 0;
  DWORD fvf = 0;
  D3DPOOL pool = D3DPOOL_DEFAULT;
  int locks = 0;
  std::vector<std::int16_t> written;  // each byte as last written through a lock, −1 where unknown
};

struct DeviceState {
  IDirect3DDevice9* device = nullptr;
  int references = 0;
  HWND window = nullptr;  // where it presents
  UINT width = 0;         // of its back buffer
  UINT height = 0;
  bool lockable = false;
  D3DSWAPEFFECT swapEffect = D3DSWAPEFFECT_DISCARD;
  bool inScene = false;
  bool backBufferLocked = false;
  DWORD fvf = 0;
  D3DVIEWPORT9 viewport = {};
  std::shared_ptr<BufferState> stream0;
  UINT streamOffset = 0;
  UINT streamStride = 0;
};

struct SurfaceState {
  IDirect3DSurface9* surface = nullptr;
  int references = 0;
  std::shared_ptr<DeviceState> device;
  bool backBuffer = false;
  UINT width = 0;
  UINT height = 0;
  D3DFORMAT format = D3DFMT_X8R8G8B8;
  bool lockable = false;
  bool locked = false;
};

class Harness {
 public:
  explicit Harness(Input* input) : in_(*input) {
    layer_testing::ClearFaults();
    fake_bridge::Reset();
    direct3D_ = Direct3DCreate9(D3D_SDK_VERSION);
    REQUIRE(direct3D_ != nullptr, "Direct3DCreate9 gives the Direct3D object");
    REQUIRE(Direct3DCreate9(D3D_SDK_VERSION + 1) == nullptr, "Direct3DCreate9 of another version gives NULL");
    OpenWindow();
    CreateStandardDevice();
  }

  void Run() {
    for (int step = 0; step < 256 && !in_.Empty(); ++step) Step();
  }

  // Gives back everything held and checks that nothing of the layer is left alive.
  ~Harness() {
    // A device's stream and its buffer name each other in this account; let go of the bindings first.
    for (const auto& known : everyDevice_) {
      if (auto device = known.lock()) device->stream0 = nullptr;
    }
    for (auto& surface : surfaces_) {
      if (surface->locked) surface->surface->UnlockRect();
      while (surface->references-- > 0) surface->surface->Release();
    }
    for (auto& buffer : buffers_) {
      while (buffer->locks-- > 0) buffer->buffer->Unlock();
      while (buffer->references-- > 0) buffer->buffer->Release();
    }
    for (auto& device : devices_) {
      while (device->references-- > 0) device->device->Release();
    }
    REQUIRE(direct3D_->Release() == 0, "the harness held the last reference to the Direct3D object");
    using layer_testing::ObjectKind;
    for (ObjectKind kind : {ObjectKind::Direct3D, ObjectKind::Device, ObjectKind::VertexBuffer, ObjectKind::Surface}) {
      REQUIRE(layer_testing::LiveObjects(kind) == 0, "nothing is left alive once every reference is released");
    }
    layer_testing::ClearFaults();
    fake_bridge::Reset();
  }

  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

 private:
  void Step() {
    switch (in_.Byte() % 27) {
      case 0: CreateDevice(); break;
      case 1: ReleaseDevice(); break;
      case 2: CreateVertexBuffer(); break;
      case 3:
      case 4: LockBuffer(); break;
      case 5: UnlockBuffer(); break;
      case 6: ReleaseBuffer(); break;
      case 7: SetStreamSource(); break;
      case 8: SetFVF(); break;
      case 9: SetTransform(); break;
      case 10: SetViewport(); break;
      case 11: SetRenderState(); break;
      case 12: Scene(); break;
      case 13:
      case 14: DrawPrimitive(); break;
      case 15: Clear(); break;
      case 16: Present(); break;
      case 17: GetSurface(); break;
      case 18: CreateOffscreenSurface(); break;
      case 19: LockSurface(); break;
      case 20: ReadBack(); break;
      case 21: ReleaseSurface(); break;
      case 22: ChangeWindows(); break;
      case 23:
      case 24:
      case 25: DrawFigure(); break;
      default: InjectFault(); break;
    }
  }

  // --- windows ------------------------------------------------------------------------------------

  int ClientSide() {
    static constexpr std::array<int, 12> Sides = {1, 2, 3, 7, 16, 33, 64, 100, 0, -1, 16385, 70000};
    return in_.Byte() % 4 == 0 ? Sides[in_.Byte() % Sides.size()] : Sides[in_.Byte() % 8];
  }

  void OpenWindow() {
    if (windows_.size() >= 4) return;
    int width = ClientSide();
    int height = ClientSide();
    if (width > 1024 && height > 1024) height = 1;  // a device on it would take gigabytes
    windows_.push_back(fake_bridge::OpenWindow(width, height));
  }

  bool Live(HWND window) const {
    for (HWND live : windows_) {
      if (live == window) return true;
    }
    return false;
  }

  void ChangeWindows() {
    switch (in_.Byte() % 3) {
      case 0: OpenWindow(); break;
      case 1:
        if (!windows_.empty()) {
          const std::size_t index = in_.Byte() % windows_.size();
          int width = ClientSide();
          int height = ClientSide();
          if (width > 1024 && height > 1024) height = 1;
          fake_bridge::ResizeWindow(windows_[index], width, height);
        }
        break;
      default:
        if (!windows_.empty()) {
          const std::size_t index = in_.Byte() % windows_.size();
          fake_bridge::CloseWindow(windows_[index]);
          windows_.erase(windows_.begin() + static_cast<std::ptrdiff_t>(index));
        }
        break;
    }
  }

  // A window handle for a call: one of the live windows, none, or one that names no window.
  HWND SomeWindow() {
    const unsigned choice = in_.Byte() % 8;
    if (choice == 0) return nullptr;
    if (choice == 1) return reinterpret_cast<HWND>(std::uintptr_t{0x10});
    if (windows_.empty()) return nullptr;
    return windows_[in_.Byte() % windows_.size()];
  }

  // --- devices ------------------------------------------------------------------------------------

  std::shared_ptr<DeviceState> SomeDevice() {
    if (devices_.empty()) return nullptr;
    return devices_[in_.Byte() % devices_.size()];
  }

  UINT BackBufferSide() {
    static constexpr std::array<UINT, 10> Sides = {0u, 0u, 1u, 2u, 5u, 31u, 64u, 129u, LargestSide, LargestSide + 1};
    return in_.Byte() % 16 == 0 ? in_.Word() : in_.Pick(Sides);
  }

  void CreateDevice() {
    if (devices_.size() >= 3) return;
    const HWND focus = SomeWindow();
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.Windowed = in_.Chance(8) ? FALSE : TRUE;
    static constexpr std::array<D3DSWAPEFFECT, 7> SwapEffects = {
        D3DSWAPEFFECT_DISCARD, D3DSWAPEFFECT_DISCARD, D3DSWAPEFFECT_FLIP, D3DSWAPEFFECT_COPY,
        static_cast<D3DSWAPEFFECT>(0), D3DSWAPEFFECT_OVERLAY, static_cast<D3DSWAPEFFECT>(77)};
    parameters.SwapEffect = in_.Pick(SwapEffects);
    parameters.hDeviceWindow = in_.Chance(2) ? focus : SomeWindow();
    parameters.BackBufferWidth = BackBufferSide();
    parameters.BackBufferHeight = BackBufferSide();
    if (parameters.BackBufferWidth > 1024 && parameters.BackBufferHeight > 1024) parameters.BackBufferHeight = 1;
    static constexpr std::array<D3DFORMAT, 6> Formats = {D3DFMT_UNKNOWN, D3DFMT_UNKNOWN, D3DFMT_X8R8G8B8,
                                                         D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_D16};
    parameters.BackBufferFormat = in_.Pick(Formats);
    parameters.BackBufferCount = in_.Chance(4) ? in_.Byte() % 5u : 0u;
    parameters.Flags = in_.Chance(2) ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : (in_.Chance(8) ? in_.Word() : 0u);
    static constexpr std::array<UINT, 5> Intervals = {D3DPRESENT_INTERVAL_DEFAULT, D3DPRESENT_INTERVAL_IMMEDIATE,
                                                      D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_ONE,
                                                      D3DPRESENT_INTERVAL_TWO};
    parameters.PresentationInterval = in_.Pick(Intervals);
    if (in_.Chance(8)) parameters.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES;
    if (in_.Chance(8)) parameters.MultiSampleQuality = 1;
    if (in_.Chance(8)) parameters.EnableAutoDepthStencil = TRUE;
    if (in_.Chance(8)) parameters.FullScreen_RefreshRateInHz = 60;
    const UINT adapter = in_.Chance(8) ? 1u : D3DADAPTER_DEFAULT;
    static constexpr std::array<D3DDEVTYPE, 5> Types = {D3DDEVTYPE_HAL, D3DDEVTYPE_HAL, D3DDEVTYPE_HAL, D3DDEVTYPE_REF,
                                                        static_cast<D3DDEVTYPE>(9)};
    const D3DDEVTYPE type = in_.Pick(Types);
    static constexpr std::array<DWORD, 6> Behaviours = {
        D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DCREATE_HARDWARE_VERTEXPROCESSING,
        0u, D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING, 0x40000000u};
    const DWORD behaviour = in_.Pick(Behaviours);
    const bool noOut = in_.Chance(16);

    // What the documentation makes invalid whatever else the request says.
    const bool invalid = noOut || adapter != D3DADAPTER_DEFAULT ||
                         (behaviour != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
                          behaviour != D3DCREATE_HARDWARE_VERTEXPROCESSING) ||
                         parameters.BackBufferCount > D3DPRESENT_BACK_BUFFERS_MAX ||
                         (parameters.SwapEffect != D3DSWAPEFFECT_DISCARD && parameters.SwapEffect != D3DSWAPEFFECT_FLIP &&
                          parameters.SwapEffect != D3DSWAPEFFECT_COPY && parameters.SwapEffect != D3DSWAPEFFECT_OVERLAY) ||
                         (parameters.Windowed && parameters.FullScreen_RefreshRateInHz != 0) ||
                         (focus == nullptr && parameters.hDeviceWindow == nullptr) ||
                         (focus != nullptr && !Live(focus)) ||
                         (parameters.hDeviceWindow != nullptr && !Live(parameters.hDeviceWindow));

    const int devicesBefore = layer_testing::LiveObjects(layer_testing::ObjectKind::Device);
    IDirect3DDevice9* const untouched = reinterpret_cast<IDirect3DDevice9*>(std::uintptr_t{0x5EED});
    IDirect3DDevice9* device = untouched;
    const HRESULT result =
        direct3D_->CreateDevice(adapter, type, focus, behaviour, &parameters, noOut ? nullptr : &device);
    REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_NOTAVAILABLE, D3DERR_OUTOFVIDEOMEMORY,
                           D3DERR_DEVICELOST}),
            "CreateDevice returns a documented code");
    if (invalid) {
      REQUIRE(result == D3DERR_INVALIDCALL, "an invalid CreateDevice is refused with D3DERR_INVALIDCALL");
      REQUIRE(device == untouched, "a refused CreateDevice leaves the out pointer alone");
    }
    if (FAILED(result)) {
      REQUIRE(device == untouched || device == nullptr, "a failed CreateDevice hands out no device");
      REQUIRE(layer_testing::LiveObjects(layer_testing::ObjectKind::Device) == devicesBefore,
              "a failed CreateDevice makes no device");
      return;
    }
    REQUIRE(device != nullptr && device != untouched, "CreateDevice hands out the device it made");
    REQUIRE(parameters.BackBufferWidth > 0 && parameters.BackBufferWidth <= LargestSide &&
                parameters.BackBufferHeight > 0 && parameters.BackBufferHeight <= LargestSide,
            "CreateDevice reports the back buffer size it chose");
    Adopt(device, parameters, focus);
  }

  // A device as the program makes one, on the first window, so that every input has one to work on.
  void CreateStandardDevice() {
    if (windows_.empty()) return;
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = windows_.front();
    if (in_.Chance(2)) {
      parameters.BackBufferWidth = 1u + in_.Byte() % 64u;
      parameters.BackBufferHeight = 1u + in_.Byte() % 64u;
    }
    if (in_.Chance(2)) parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    IDirect3DDevice9* device = nullptr;
    const HRESULT result = direct3D_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, windows_.front(),
                                                   D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device);
    int width = 0;
    int height = 0;
    window_bridge::ClientSize(windows_.front(), &width, &height);
    // An empty client area (a minimised window) gets a small back buffer; only one too large is refused.
    const bool drawable = parameters.BackBufferWidth > 0 ||
                          (width <= static_cast<int>(LargestSide) && height <= static_cast<int>(LargestSide));
    if (drawable) REQUIRE(result == D3D_OK, "the program's kind of device can be made on any window of a sane size");
    if (FAILED(result)) return;
    Adopt(device, parameters, windows_.front());
  }

  void Adopt(IDirect3DDevice9* device, const D3DPRESENT_PARAMETERS& parameters, HWND focus) {
    auto state = std::make_shared<DeviceState>();
    state->device = device;
    state->references = 1;
    state->window = parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focus;
    state->width = parameters.BackBufferWidth;
    state->height = parameters.BackBufferHeight;
    state->lockable = (parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    state->swapEffect = parameters.SwapEffect;
    state->viewport = D3DVIEWPORT9{0, 0, state->width, state->height, 0.0f, 1.0f};
    devices_.push_back(state);
    everyDevice_.push_back(state);
  }

  void ReleaseDevice() {
    if (devices_.empty()) return;
    const std::size_t index = in_.Byte() % devices_.size();
    DeviceState& state = *devices_[index];
    if (in_.Chance(3)) {
      // Another reference, through AddRef or QueryInterface.
      if (in_.Chance(2)) {
        state.device->AddRef();
      } else {
        void* same = nullptr;
        REQUIRE(state.device->QueryInterface(IID_IDirect3DDevice9, &same) == S_OK && same == state.device,
                "a device answers QueryInterface for its own interface with itself");
        void* other = reinterpret_cast<void*>(std::uintptr_t{0x5EED});
        REQUIRE(state.device->QueryInterface(IID_IDirect3DVertexBuffer9, &other) == E_NOINTERFACE && other == nullptr,
                "a device answers QueryInterface for another interface with E_NOINTERFACE and NULL");
        REQUIRE(state.device->QueryInterface(IID_IUnknown, nullptr) == E_POINTER,
                "QueryInterface without a place for the answer returns E_POINTER");
      }
      ++state.references;
      return;
    }
    state.device->Release();
    if (--state.references == 0) devices_.erase(devices_.begin() + static_cast<std::ptrdiff_t>(index));
  }

  // --- vertex buffers -----------------------------------------------------------------------------

  UINT BufferLength() {
    static constexpr std::array<UINT, 14> Lengths = {0u,  1u,   11u,  12u,   16u,    20u,    32u,
                                                     64u, 100u, 816u, 1024u, 4096u, 65536u, LargestBuffer};
    return in_.Chance(8) ? in_.Word() % (LargestBuffer + 1) : in_.Pick(Lengths);
  }

  void CreateVertexBuffer() {
    auto device = SomeDevice();
    if (device == nullptr || buffers_.size() >= 8) return;
    const UINT length = BufferLength();
    static constexpr std::array<DWORD, 6> Usages = {0u, 0u, D3DUSAGE_WRITEONLY, D3DUSAGE_DYNAMIC,
                                                    D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x80000000u};
    const DWORD usage = in_.Pick(Usages);
    DWORD fvf = 0;
    switch (in_.Byte() % 3) {
      case 0: break;
      case 1: fvf = KnownFormats[in_.Byte() % KnownFormats.size()].fvf; break;
      default: fvf = in_.Chance(2) ? InvalidFormats[in_.Byte() % InvalidFormats.size()] : in_.Word(); break;
    }
    static constexpr std::array<D3DPOOL, 6> Pools = {D3DPOOL_MANAGED, D3DPOOL_MANAGED, D3DPOOL_DEFAULT,
                                                     D3DPOOL_SYSTEMMEM, D3DPOOL_SCRATCH, static_cast<D3DPOOL>(9)};
    const D3DPOOL pool = in_.Pick(Pools);
    const bool noOut = in_.Chance(16);
    HANDLE sharing = nullptr;  // a shared resource is Direct3D 9Ex's; here the handle must be NULL
    HANDLE* shared = in_.Chance(16) ? &sharing : nullptr;
    const KnownFormat* format = FindFormat(fvf);

    const bool invalid = noOut || shared != nullptr || length == 0 ||
                         ((usage & D3DUSAGE_DYNAMIC) != 0 && pool == D3DPOOL_MANAGED) ||
                         (format != nullptr && length < format->size);
    const bool valid = !noOut && shared == nullptr && length > 0 && (usage & 0x80000000u) == 0 &&
                       !((usage & D3DUSAGE_DYNAMIC) != 0 && pool == D3DPOOL_MANAGED) && format != nullptr &&
                       length >= format->size &&
                       (pool == D3DPOOL_MANAGED || pool == D3DPOOL_DEFAULT || pool == D3DPOOL_SYSTEMMEM);
    const int before = layer_testing::LiveObjects(layer_testing::ObjectKind::VertexBuffer);
    IDirect3DVertexBuffer9* const untouched = reinterpret_cast<IDirect3DVertexBuffer9*>(std::uintptr_t{0x5EED});
    IDirect3DVertexBuffer9* buffer = untouched;
    const HRESULT result =
        device->device->CreateVertexBuffer(length, usage, fvf, pool, noOut ? nullptr : &buffer, shared);
    REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_OUTOFVIDEOMEMORY, E_OUTOFMEMORY}),
            "CreateVertexBuffer returns a documented code");
    if (invalid) {
      REQUIRE(result == D3DERR_INVALIDCALL, "an invalid CreateVertexBuffer is refused with D3DERR_INVALIDCALL");
      REQUIRE(buffer == untouched, "a refused CreateVertexBuffer leaves the out pointer alone");
    }
    if (valid && !faulted_[static_cast<std::size_t>(layer_testing::Fault::CreateVertexBuffer)]) {
      REQUIRE(result == D3D_OK, "a valid CreateVertexBuffer succeeds");
    }
    if (FAILED(result)) {
      REQUIRE(buffer == untouched || buffer == nullptr, "a failed CreateVertexBuffer hands out no buffer");
      REQUIRE(layer_testing::LiveObjects(layer_testing::ObjectKind::VertexBuffer) == before,
              "a failed CreateVertexBuffer makes no buffer");
      return;
    }
    REQUIRE(buffer != nullptr && buffer != untouched, "CreateVertexBuffer hands out the buffer it made");
    D3DVERTEXBUFFER_DESC desc = {};
    REQUIRE(buffer->GetDesc(&desc) == D3D_OK && desc.Size == length && desc.Usage == usage && desc.FVF == fvf &&
                desc.Pool == pool && desc.Type == D3DRTYPE_VERTEXBUFFER,
            "a buffer describes itself as it was made");
    REQUIRE(buffer->GetDesc(nullptr) == D3DERR_INVALIDCALL, "GetDesc without a place for the answer is refused");
    auto state = std::make_shared<BufferState>();
    state->buffer = buffer;
    state->references = 1;
    state->device = device;
    state->length = length;
    state->usage = usage;
    state->fvf = fvf;
    state->pool = pool;
    state->written.assign(length, -1);
    buffers_.push_back(state);
  }

  std::shared_ptr<BufferState> SomeBuffer() {
    if (buffers_.empty()) return nullptr;
    return buffers_[in_.Byte() % buffers_.size()];
  }

  // What a lock of the whole buffer, read only, shows: every byte written through a lock, at its place.
  void CheckContents(BufferState& state) {
    void* data = nullptr;
    REQUIRE(state.buffer->Lock(0, 0, &data, D3DLOCK_READONLY) == D3D_OK || faulted_[LockFault()],
            "a read-only lock of a whole buffer succeeds");
    if (data == nullptr) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (UINT i = 0; i < state.length; ++i) {
      REQUIRE(state.written[i] < 0 || bytes[i] == state.written[i],
              "what was written through a lock reads back at the same offset");
    }
    REQUIRE(state.buffer->Unlock() == D3D_OK, "unlocking a locked buffer succeeds");
  }

  static std::size_t LockFault() { return static_cast<std::size_t>(layer_testing::Fault::VertexBufferLock); }

  void LockBuffer() {
    auto buffer = SomeBuffer();
    if (buffer == nullptr) return;
    BufferState& state = *buffer;
    if (in_.Chance(4)) {
      CheckContents(state);
      return;
    }
    UINT offset = 0;
    UINT size = 0;
    if (!in_.Chance(3)) {
      offset = in_.Chance(2) ? in_.Count() : in_.Byte() % (state.length + 1);
      size = in_.Chance(2) ? in_.Count() : in_.Byte() % (state.length + 1);
    }
    static constexpr std::array<DWORD, 8> Flags = {0u, 0u, 0u, D3DLOCK_READONLY, D3DLOCK_DISCARD, D3DLOCK_NOOVERWRITE,
                                                   D3DLOCK_NOSYSLOCK, 0x1u};
    const DWORD flags = in_.Pick(Flags);
    const bool noOut = in_.Chance(16);
    const bool dynamic = (state.usage & D3DUSAGE_DYNAMIC) != 0;

    // D3DLOCK_DISCARD and D3DLOCK_NOOVERWRITE lock a buffer that is not dynamic too, as on the platform.
    const bool invalid = noOut || offset > state.length || size > state.length - std::min(offset, state.length) ||
                         flags == 0x1u;
    const bool valid = !noOut && offset < state.length && size <= state.length - offset && flags != 0x1u;
    void* const untouched = reinterpret_cast<void*>(std::uintptr_t{0x5EED});
    void* data = untouched;
    const HRESULT result = state.buffer->Lock(offset, size, noOut ? nullptr : &data, flags);
    REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL}), "Lock returns a documented code");
    if (invalid) {
      REQUIRE(result == D3DERR_INVALIDCALL, "an invalid Lock is refused with D3DERR_INVALIDCALL");
      REQUIRE(data == untouched, "a refused Lock leaves the out pointer alone");
    }
    if (valid && !faulted_[LockFault()]) REQUIRE(result == D3D_OK, "a valid Lock succeeds");
    if (FAILED(result)) return;
    REQUIRE(data != nullptr && data != untouched, "a successful Lock hands out the locked memory");
    ++state.locks;
    if ((flags & D3DLOCK_READONLY) != 0) return;

    // Fill the whole locked range, and nothing else. Either wild floats from the input, then a byte
    // pattern; or small floats throughout, so that the vertices fall in and about the view and their lines
    // are clipped and drawn.
    const UINT range = size != 0 ? size : state.length - offset;
    auto* bytes = static_cast<std::uint8_t*>(data);
    const std::uint8_t seed = in_.Byte();
    const bool small = in_.Chance(2);
    UINT at = 0;
    for (int i = 0; i < 48 && at + 4 <= range; ++i, at += 4) {
      const float value = small ? static_cast<float>(in_.Byte() - 128) / 96.0f : in_.Float();
      std::memcpy(bytes + at, &value, sizeof value);
    }
    for (; small && at + 4 <= range; at += 4) {
      const float value = static_cast<float>(static_cast<int>((seed + at * 37u) % 256u) - 128) / 96.0f;
      std::memcpy(bytes + at, &value, sizeof value);
    }
    for (; at < range; ++at) bytes[at] = static_cast<std::uint8_t>(seed + at * 131u);
    // A discarding lock leaves the rest of a dynamic buffer undefined.
    if ((flags & D3DLOCK_DISCARD) != 0 && dynamic) std::fill(state.written.begin(), state.written.end(), std::int16_t{-1});
    for (UINT i = 0; i < range; ++i) state.written[offset + i] = bytes[i];
  }

  void UnlockBuffer() {
    auto buffer = SomeBuffer();
    if (buffer == nullptr) return;
    const HRESULT result = buffer->buffer->Unlock();
    // As on the platform, an Unlock without a Lock succeeds too, and changes nothing.
    REQUIRE(result == D3D_OK, "Unlock succeeds");
    if (buffer->locks > 0) --buffer->locks;
  }

  void ReleaseBuffer() {
    if (buffers_.empty()) return;
    const std::size_t index = in_.Byte() % buffers_.size();
    BufferState& state = *buffers_[index];
    if (in_.Chance(3)) {
      void* same = nullptr;
      REQUIRE(state.buffer->QueryInterface(IID_IDirect3DResource9, &same) == S_OK && same == state.buffer,
              "a buffer answers QueryInterface for the resource interface with itself");
      ++state.references;
      return;
    }
    state.buffer->Release();
    if (--state.references == 0) buffers_.erase(buffers_.begin() + static_cast<std::ptrdiff_t>(index));
  }

  void SetStreamSource() {
    auto device = SomeDevice();
    if (device == nullptr) return;
    const UINT stream = in_.Chance(8) ? in_.Count() : 0u;
    std::shared_ptr<BufferState> buffer = in_.Chance(6) ? nullptr : SomeBuffer();
    const UINT offset = in_.Chance(2) ? 0u : in_.Count();
    static constexpr std::array<UINT, 8> Strides = {16u, 16u, 12u, 20u, 0u, 4u, 1024u, 0xFFFFFFFFu};
    const UINT stride = in_.Chance(4) ? in_.Count() : in_.Pick(Strides);
    const bool invalid = stream >= 16 || (buffer != nullptr && buffer->device != device);
    const HRESULT result =
        device->device->SetStreamSource(stream, buffer != nullptr ? buffer->buffer : nullptr, offset, stride);
    REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL}), "SetStreamSource returns a documented code");
    if (invalid) REQUIRE(result == D3DERR_INVALIDCALL, "an invalid SetStreamSource is refused");
    if (result != D3D_OK || stream != 0) return;
    device->stream0 = buffer;
    device->streamOffset = buffer != nullptr ? offset : 0;
    device->streamStride = buffer != nullptr ? stride : 0;
  }

  // --- states -------------------------------------------------------------------------------------

  void SetFVF() {
    auto device = SomeDevice();
    if (device == nullptr) return;
    DWORD fvf = 0;
    bool invalid = false;
    switch (in_.Byte() % 4) {
      case 0:
      case 1: fvf = KnownFormats[in_.Byte() % KnownFormats.size()].fvf; break;
      case 2:
        fvf = InvalidFormats[in_.Byte() % InvalidFormats.size()];
        invalid = true;
        break;
      default: fvf = in_.Word(); break;
    }
    const HRESULT result = device->device->SetFVF(fvf);
    REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL}), "SetFVF returns a documented code");
    if (invalid) REQUIRE(result == D3DERR_INVALIDCALL, "an invalid vertex format is refused");
    if (FindFormat(fvf) != nullptr) REQUIRE(result == D3D_OK, "a valid vertex format is taken");
    if (result == D3D_OK) device->fvf = fvf;
    DWORD current = 0x5EED;
    REQUIRE(device->device->GetFVF(&current) == D3D_OK && current == device->fvf,
            "GetFVF tells the format last taken; a refused one changes nothing");
    REQUIRE(device->device->GetFVF(nullptr) == D3DERR_INVALIDCALL, "GetFVF without a place for the answer is refused");
  }

  void SetTransform() {
    auto device = SomeDevice();
    if (device == nullptr) return;
    static constexpr std::array<std::uint32_t, 8> States = {256u, 256u, 256u, D3DTS_VIEW, D3DTS_PROJECTION,
                                                            D3DTS_PROJECTION, D3DTS_TEXTURE3, 511u};
    const std::uint32_t state = in_.Chance(4) ? in_.Enumerator() : in_.Pick(States);
    D3DMATRIX matrix = {};
    const bool plain = in_.Chance(2);
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        // An ordinary matrix (the identity with a few entries changed) as often as a wild one.
        float value = row == column ? 1.0f : 0.0f;
        if (!plain || in_.Chance(6)) value = in_.Float();
        matrix.m[row][column] = value;
      }
    }
    const bool noMatrix = in_.Chance(16);
    const auto type = static_cast<D3DTRANSFORMSTATETYPE>(state);
    D3DMATRIX before = {};
    const bool known = IsTransformState(state);
    if (known) REQUIRE(device->device->GetTransform(type, &before) == D3D_OK, "GetTransform of a transform state");
    const HRESULT result = device->device->SetTransform(type, noMatrix ? nullptr : &matrix);
    if (!known || noMatrix) {
      REQUIRE(result == D3DERR_INVALIDCALL, "SetTransform of no transform state or no matrix is refused");
      REQUIRE(device->device->GetTransform(type, nullptr) == D3DERR_INVALIDCALL,
              "GetTransform without a place for the answer is refused");
      if (known) {
        D3DMATRIX after = {};
        device->device->GetTransform(type, &after);
        REQUIRE(std::memcmp(&after, &before, sizeof after) == 0, "a refused SetTransform changes nothing");
      }
      return;
    }
    REQUIRE(result == D3D_OK, "SetTransform of a transform state takes any matrix, NaN and infinities included");
    D3DMATRIX after = {};
    REQUIRE(device->device->GetTransform(type, &after) == D3D_OK && std::memcmp(&after, &matrix, sizeof after) == 0,
            "GetTransform gives back the matrix set, bit for bit");
  }

  void SetViewport() {
    auto device = SomeDevice();
    if (device == nullptr) return;
    D3DVIEWPORT9 viewport = {};
    if (in_.Chance(2)) {
      viewport.X = in_.Byte() % (device->width + 1);
      viewport.Y = in_.Byte() % (device->height + 1);
      viewport.Width = in_.Byte() % (device->width - viewport.X + 2);
      viewport.Height = in_.Byte() % (device->height - viewport.Y + 2);
    } else {
      viewport.X = in_.Count();
      viewport.Y = in_.Count();
      viewport.Width = in_.Count();
      viewport.Height = in_.Count();
    }
    viewport.MinZ = in_.Chance(2) ? 0.0f : in_.Float();
    viewport.MaxZ = in_.Chance(2) ? 1.0f : in_.Float();
    const bool noViewport = in_.Chance(16);
    const auto unit = [](float z) { return z >= 0.0f && z <= 1.0f; };
    const bool valid = !noViewport && viewport.Width > 0 && viewport.Height > 0 && unit(viewport.MinZ) &&
                       unit(viewport.MaxZ);
    const HRESULT result = device->device->SetViewport(noViewport ? nullptr : &viewport);
    REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL}), "SetViewport returns a documented code");
    if (noViewport) REQUIRE(result == D3DERR_INVALIDCALL, "SetViewport without a viewport is refused");
    if (valid) REQUIRE(result == D3D_OK, "a viewport of some size and a depth range in [0, 1] is taken, wherever it lies");
    if (result == D3D_OK) device->viewport = viewport;
    D3DVIEWPORT9 current = {};
    REQUIRE(device->device->GetViewport(&current) == D3D_OK &&
                std::memcmp(&current, &device->viewport, sizeof current) == 0,
            "GetViewport tells the viewport last taken; a refused one changes nothing");
  }

  void SetRenderState() {
    auto device = SomeDevice();
    if (device == nullptr) return;
    static constexpr std::array<D3DRENDERSTATETYPE, 17> States = {
        D3DRS_LIGHTING,         D3DRS_CULLMODE,         D3DRS_SHADEMODE,
        D3DRS_LASTPIXEL,        D3DRS_AMBIENT,          D3DRS_COLORVERTEX,
        D3DRS_CLIPPING,         D3DRS_ZENABLE,          D3DRS_DIFFUSEMATERIALSOURCE,
        D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_COLORWRITEENABLE, D3DRS_SCISSORTESTENABLE,
        D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,         D3DRS_DESTBLEND,
        D3DRS_BLENDOP,          D3DRS_SEPARATEALPHABLENDENABLE};
    const auto state = in_.Chance(3) ? static_cast<D3DRENDERSTATETYPE>(in_.Enumerator()) : in_.Pick(States);
    const DWORD value = in_.Chance(2) ? in_.Byte() % 4u : in_.Word();
    DWORD before = 0;
    const HRESULT known = device->device->GetRenderState(state, &before);
    const HRESULT result = device->device->SetRenderState(state, value);
    REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL}), "SetRenderState returns a documented code");
    REQUIRE(known == D3D_OK || result == D3DERR_INVALIDCALL, "a state that cannot be read cannot be set either");
    DWORD current = 0;
    const HRESULT read = device->device->GetRenderState(state, &current);
    REQUIRE(read == known, "setting a state does not change whether it can be read");
    if (result == D3D_OK) {
      REQUIRE(current == value, "GetRenderState gives back the value set");
    } else if (read == D3D_OK) {
      REQUIRE(current == before, "a refused value leaves the state as it was");
    }
    if (state == D3DRS_SCISSORTESTENABLE) {
      // Any rectangle is taken, on the target, beside it or inside out; drawing keeps to the target.
      const RECT scissor = {static_cast<LONG>(static_cast<std::int32_t>(in_.Word())), static_cast<LONG>(static_cast<std::int32_t>(in_.Word())),
                            static_cast<LONG>(static_cast<std::int32_t>(in_.Word())), static_cast<LONG>(static_cast<std::int32_t>(in_.Word()))};
      REQUIRE(device->device->SetScissorRect(&scissor) == D3D_OK, "SetScissorRect takes any rectangle");
      RECT taken = {};
      REQUIRE(device->device->GetScissorRect(&taken) == D3D_OK && std::memcmp(&taken, &scissor, sizeof taken) == 0,
              "GetScissorRect gives back the rectangle set");
      REQUIRE(device->device->SetScissorRect(nullptr) == D3DERR_INVALIDCALL, "SetScissorRect needs a rectangle");
    }
    REQUIRE(device->device->GetRenderState(D3DRS_LIGHTING, nullptr) == D3DERR_INVALIDCALL,
            "GetRenderState without a place for the answer is refused");
  }

  // --- scenes, draws, clears, presentation ---------------------------------------------------------

  void Scene() {
    auto device = SomeDevice();
    if (device == nullptr) return;
    if (in_.Chance(2)) {
      const HRESULT result = device->device->BeginScene();
      REQUIRE(result == (device->inScene ? D3DERR_INVALIDCALL : D3D_OK), "BeginScene inside a scene is refused");
      device->inScene = true;
    } else {
      const HRESULT result = device->device->EndScene();
      REQUIRE(result == (device->inScene ? D3D_OK : D3DERR_INVALIDCALL), "EndScene outside a scene is refused");
      device->inScene = false;
    }
  }

  // A digest of the back buffer, when the device lets it be read: to see that a refused call drew nothing.
  bool BackBufferDigest(DeviceState& device, std::uint64_t* digest) {
    if (!device.lockable || device.backBufferLocked) return false;
    IDirect3DSurface9* backBuffer = nullptr;
    if (device.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer) != D3D_OK) return false;
    D3DLOCKED_RECT locked = {};
    bool read = false;
    if (backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      std::uint64_t hash = 1469598103934665603u;
      for (UINT row = 0; row < device.height; ++row) {
        const auto* pixels = static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(row) *
                                                                                   static_cast<std::size_t>(locked.Pitch);
        for (std::size_t i = 0; i < std::size_t{device.width} * 4; ++i) hash = (hash ^ pixels[i]) * 1099511628211u;
      }
      *digest = hash;
      read = true;
      backBuffer->UnlockRect();
    }
    backBuffer->Release();
    return read;
  }

  void DrawPrimitive() {
    auto device = SomeDevice();
    if (device == nullptr) return;
    if (!device->inScene && in_.Chance(2)) {
      REQUIRE(device->device->BeginScene() == D3D_OK, "BeginScene outside a scene succeeds");
      device->inScene = true;
    }
    static constexpr std::array<std::uint32_t, 8> Types = {D3DPT_LINELIST,  D3DPT_LINELIST,      D3DPT_LINESTRIP,
                                                           D3DPT_LINESTRIP, D3DPT_TRIANGLELIST, D3DPT_POINTLIST,
                                                           0u,              7u};
    const auto type = static_cast<D3DPRIMITIVETYPE>(in_.Chance(8) ? in_.Enumerator() : in_.Pick(Types));
    const UINT start = in_.Chance(2) ? in_.Byte() % 8u : in_.Count();
    const UINT count = in_.Chance(2) ? in_.Byte() % 64u : in_.Count();

    const KnownFormat* format = FindFormat(device->fvf);
    const BufferState* buffer = device->stream0.get();
    const bool isLine = type == D3DPT_LINELIST || type == D3DPT_LINESTRIP;
    const bool badType = static_cast<std::uint32_t>(type) == 0 || static_cast<std::uint32_t>(type) > 6;
    bool beyond = false;  // reads past the end of the buffer
    bool fits = false;
    if (format != nullptr && buffer != nullptr && device->streamStride >= format->size && count > 0) {
      const std::uint64_t vertices = type == D3DPT_LINELIST ? std::uint64_t{count} * 2 : std::uint64_t{count} + 1;
      const std::uint64_t last = std::uint64_t{start} + vertices - 1;  // below 2^34, so no product overflows
      beyond = last > buffer->length / device->streamStride + 1 ||
               device->streamOffset + last * device->streamStride + format->size > buffer->length;
      fits = !beyond;
    }
    const bool invalid = !device->inScene || badType || count == 0 || buffer == nullptr ||
                         (buffer != nullptr && buffer->locks > 0) || beyond ||
                         (format != nullptr && device->streamStride < format->size) || device->backBufferLocked;
    const bool valid = device->inScene && isLine && count > 0 && count <= 0xFFFFFu && format != nullptr &&
                       format->drawable && fits && buffer->locks == 0 && !device->backBufferLocked;

    std::uint64_t before = 0;
    const bool digested = invalid && BackBufferDigest(*device, &before);
    const HRESULT result = device->device->DrawPrimitive(type, start, count);
    REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL}), "DrawPrimitive returns a documented code");
    if (invalid) {
      REQUIRE(result == D3DERR_INVALIDCALL,
              "a draw outside a scene, of no primitives, from no buffer, a locked one or past its end is refused");
      std::uint64_t after = 0;
      if (digested && BackBufferDigest(*device, &after)) REQUIRE(after == before, "a refused draw draws nothing");
    }
    if (valid) REQUIRE(result == D3D_OK, "a draw of lines within an unlocked buffer, inside a scene, succeeds");
  }

  // A whole figure as the program draws one: a buffer of XYZ | DIFFUSE vertices made, filled and bound,
  // its format and a world transform set, drawn as lines inside a scene, perhaps presented. The input
  // chooses the vertices (mostly in and about the view, so that lines are clipped and rasterised), their
  // colours, the transform, the number and the kind of lines.
  void DrawFigure() {
    auto device = SomeDevice();
    if (device == nullptr || buffers_.size() >= 8) return;
    constexpr DWORD Format = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    constexpr UINT Stride = 16;
    const bool strip = in_.Chance(2);
    const UINT lines = 1u + in_.Byte() % 40u;
    const UINT vertices = strip ? lines + 1 : lines * 2;
    IDirect3DVertexBuffer9* buffer = nullptr;
    const HRESULT created =
        device->device->CreateVertexBuffer(vertices * Stride, 0, Format, D3DPOOL_MANAGED, &buffer, nullptr);
    if (!faulted_[static_cast<std::size_t>(layer_testing::Fault::CreateVertexBuffer)]) {
      REQUIRE(created == D3D_OK, "a buffer for a figure can be made");
    }
    if (FAILED(created)) return;
    auto state = std::make_shared<BufferState>();
    state->buffer = buffer;
    state->references = 1;
    state->device = device;
    state->length = vertices * Stride;
    state->fvf = Format;
    state->pool = D3DPOOL_MANAGED;
    state->written.assign(state->length, -1);
    buffers_.push_back(state);

    void* data = nullptr;
    const HRESULT locked = buffer->Lock(0, 0, &data, 0);
    if (!faulted_[LockFault()]) REQUIRE(locked == D3D_OK, "a new buffer can be locked whole");
    if (FAILED(locked)) return;
    const bool wild = in_.Chance(4);
    auto* bytes = static_cast<std::uint8_t*>(data);
    for (UINT vertex = 0; vertex < vertices; ++vertex) {
      float position[3];
      for (float& coordinate : position) {
        coordinate = wild && in_.Chance(2) ? in_.Float() : static_cast<float>(in_.Byte() - 128) / 64.0f;
      }
      const D3DCOLOR color = in_.Chance(2) ? D3DCOLOR{0x00FFFF00u} : in_.Word();
      std::uint8_t* at = bytes + vertex * Stride;
      std::memcpy(at, position, sizeof position);
      std::memcpy(at + sizeof position, &color, sizeof color);
      for (UINT i = 0; i < Stride; ++i) state->written[vertex * Stride + i] = at[i];
    }
    REQUIRE(buffer->Unlock() == D3D_OK, "unlocking a locked buffer succeeds");

    REQUIRE(device->device->SetStreamSource(0, buffer, 0, Stride) == D3D_OK, "a buffer of the device can be bound");
    device->stream0 = state;
    device->streamOffset = 0;
    device->streamStride = Stride;
    REQUIRE(device->device->SetFVF(Format) == D3D_OK, "the figure's format can be set");
    device->fvf = Format;
    if (in_.Chance(2)) {
      // A scale and a shift, now and then a wild entry: the spin and projection of a picture, or worse.
      D3DMATRIX world = {};
      world._11 = static_cast<float>(in_.Byte() - 128) / 32.0f;
      world._22 = static_cast<float>(in_.Byte() - 128) / 32.0f;
      world._33 = 1.0f;
      world._44 = 1.0f;
      world._41 = static_cast<float>(in_.Byte() - 128) / 64.0f;
      world._42 = static_cast<float>(in_.Byte() - 128) / 64.0f;
      world._12 = in_.Chance(4) ? in_.Float() : 0.0f;
      world._14 = in_.Chance(8) ? in_.Float() : 0.0f;
      world._24 = in_.Chance(8) ? in_.Float() : 0.0f;
      world._44 = in_.Chance(8) ? in_.Float() : 1.0f;
      REQUIRE(device->device->SetTransform(D3DTS_WORLD, &world) == D3D_OK, "a world transform can be set");
    }
    if (!device->inScene) {
      REQUIRE(device->device->BeginScene() == D3D_OK, "BeginScene outside a scene succeeds");
      device->inScene = true;
    }
    const HRESULT drawn = device->device->DrawPrimitive(strip ? D3DPT_LINESTRIP : D3DPT_LINELIST, 0, lines);
    REQUIRE(drawn == (device->backBufferLocked ? D3DERR_INVALIDCALL : D3D_OK),
            "a figure's lines inside a scene are drawn, unless the back buffer is locked");
    if (in_.Chance(2)) {
      REQUIRE(device->device->EndScene() == D3D_OK, "EndScene inside a scene succeeds");
      device->inScene = false;
      if (in_.Chance(2)) PresentOn(device);
    }
    if (in_.Chance(2)) {
      // As the program does with the buffer of an earlier frame; the binding keeps it until replaced.
      buffer->Release();
      buffers_.pop_back();
    }
  }

  void Clear() {
    auto device = SomeDevice();
    if (device == nullptr) return;
    std::array<D3DRECT, 4> rects = {};
    for (D3DRECT& rect : rects) {
      rect.x1 = in_.Coordinate();
      rect.y1 = in_.Coordinate();
      rect.x2 = in_.Coordinate();
      rect.y2 = in_.Coordinate();
    }
    DWORD count = in_.Byte() % 5u;
    const D3DRECT* pointer = count > 0 ? rects.data() : nullptr;
    if (in_.Chance(8)) pointer = pointer == nullptr ? rects.data() : nullptr;  // the two disagree
    static constexpr std::array<DWORD, 6> Flags = {D3DCLEAR_TARGET, D3DCLEAR_TARGET, D3DCLEAR_TARGET,
                                                   D3DCLEAR_ZBUFFER, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0u};
    const DWORD flags = in_.Pick(Flags);
    const D3DCOLOR color = in_.Word();
    const bool invalid = (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 || device->backBufferLocked;
    const bool valid = flags == D3DCLEAR_TARGET && !device->backBufferLocked;
    // Rectangles counted as none: the count decides, and nothing is cleared.
    const bool clearsNothing = invalid || (count == 0 && pointer != nullptr);
    std::uint64_t before = 0;
    const bool digested = clearsNothing && BackBufferDigest(*device, &before);
    const HRESULT result = device->device->Clear(count, pointer, flags, color, in_.Float(), 0);
    if (invalid) {
      REQUIRE(result == D3DERR_INVALIDCALL,
              "a clear of a missing depth or stencil buffer, or of a locked target, is refused");
    }
    if (valid) REQUIRE(result == D3D_OK, "a clear of the target, with any rectangles and count, succeeds");
    std::uint64_t after = 0;
    if (digested && BackBufferDigest(*device, &after)) {
      REQUIRE(after == before, "a refused clear, or one of rectangles counted as none, clears nothing");
    }
  }

  void Present() {
    auto device = SomeDevice();
    if (device != nullptr) PresentOn(device);
  }

  void PresentOn(const std::shared_ptr<DeviceState>& device) {
    RECT rect = {in_.Coordinate(), in_.Coordinate(), in_.Coordinate(), in_.Coordinate()};
    const bool withSource = in_.Chance(8);
    const bool withDest = in_.Chance(8);
    const HWND override = in_.Chance(8) ? SomeWindow() : nullptr;
    const std::size_t shown = fake_bridge::Presentations().size();
    const HRESULT result = device->device->Present(withSource ? &rect : nullptr, withDest ? &rect : nullptr, override,
                                                   nullptr);
    REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_DEVICELOST, D3DERR_DRIVERINTERNALERROR,
                           D3DERR_OUTOFVIDEOMEMORY, E_OUTOFMEMORY}),
            "Present returns a documented code");
    const HWND target = override != nullptr ? override : device->window;
    const bool invalid = device->inScene || ((withSource || withDest) && device->swapEffect != D3DSWAPEFFECT_COPY);
    if (invalid) REQUIRE(result == D3DERR_INVALIDCALL, "Present inside a scene, or with rectangles that its swap "
                                                       "effect does not take, is refused");
    if (result == D3D_OK) {
      REQUIRE(Live(target), "a picture is presented on a live window only");
      REQUIRE(fake_bridge::Presentations().size() == shown + 1, "a successful Present shows one picture");
      const fake_bridge::Presentation& last = fake_bridge::Presentations().back();
      REQUIRE(last.window == target && last.width == static_cast<int>(device->width) &&
                  last.height == static_cast<int>(device->height),
              "the picture shown is the whole back buffer, on the target window");
    } else {
      REQUIRE(fake_bridge::Presentations().size() == shown, "a failed Present shows nothing");
    }
    fake_bridge::RefusePictures(in_.Chance(16));
  }

  // --- surfaces -----------------------------------------------------------------------------------

  void Track(IDirect3DSurface9* surface, const std::shared_ptr<DeviceState>& device, bool backBuffer, UINT width,
             UINT height, D3DFORMAT format, bool lockable) {
    for (auto& known : surfaces_) {
      if (known->surface == surface) {
        REQUIRE(backBuffer && known->backBuffer, "only the back buffer is handed out twice");
        ++known->references;
        return;
      }
    }
    auto state = std::make_shared<SurfaceState>();
    state->surface = surface;
    state->references = 1;
    state->device = device;
    state->backBuffer = backBuffer;
    state->width = width;
    state->height = height;
    state->format = format;
    state->lockable = lockable;
    state->locked = backBuffer && device->backBufferLocked;  // a back buffer may have been let go while locked
    surfaces_.push_back(state);
  }

  void GetSurface() {
    auto device = SomeDevice();
    if (device == nullptr || surfaces_.size() >= 8) return;
    IDirect3DSurface9* const untouched = reinterpret_cast<IDirect3DSurface9*>(std::uintptr_t{0x5EED});
    IDirect3DSurface9* surface = untouched;
    HRESULT result = D3D_OK;
    bool invalid = false;
    bool nullOnFailure = false;  // GetBackBuffer sets its out pointer to NULL when it fails
    if (in_.Chance(2)) {
      const UINT chain = in_.Chance(8) ? 1u : 0u;
      const UINT index = in_.Chance(8) ? in_.Count() : 0u;
      const auto type = in_.Chance(8) ? D3DBACKBUFFER_TYPE_LEFT : D3DBACKBUFFER_TYPE_MONO;
      invalid = chain != 0 || index != 0;
      nullOnFailure = true;
      result = device->device->GetBackBuffer(chain, index, type, &surface);
    } else {
      const DWORD index = in_.Chance(8) ? in_.Count() : 0u;
      invalid = index != 0;
      result = device->device->GetRenderTarget(index, &surface);
    }
    REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_NOTFOUND}), "the back buffer's getters return "
                                                                          "documented codes");
    if (invalid) {
      REQUIRE(result == D3DERR_INVALIDCALL, "a back buffer or render target that does not exist is refused");
      REQUIRE(surface == (nullOnFailure ? nullptr : untouched),
              "a refused GetBackBuffer leaves NULL behind, a refused GetRenderTarget the out pointer alone");
    }
    if (FAILED(result)) return;
    REQUIRE(surface != nullptr && surface != untouched, "the getter hands out the back buffer");
    D3DSURFACE_DESC desc = {};
    REQUIRE(surface->GetDesc(&desc) == D3D_OK && desc.Width == device->width && desc.Height == device->height,
            "the back buffer has the size CreateDevice reported");
    Track(surface, device, true, desc.Width, desc.Height, desc.Format, device->lockable);
  }

  void CreateOffscreenSurface() {
    auto device = SomeDevice();
    if (device == nullptr || surfaces_.size() >= 8) return;
    UINT width = in_.Chance(2) ? device->width : BackBufferSide();
    UINT height = in_.Chance(2) ? device->height : BackBufferSide();
    if (width > 1024 && height > 1024 && width <= LargestSide && height <= LargestSide) height = 1;
    static constexpr std::array<D3DFORMAT, 5> Formats = {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8,
                                                         D3DFMT_R5G6B5, D3DFMT_UNKNOWN};
    const D3DFORMAT format = in_.Pick(Formats);
    static constexpr std::array<D3DPOOL, 4> Pools = {D3DPOOL_SYSTEMMEM, D3DPOOL_SYSTEMMEM, D3DPOOL_MANAGED,
                                                     D3DPOOL_DEFAULT};
    const D3DPOOL pool = in_.Pick(Pools);
    const bool noOut = in_.Chance(16);
    const bool invalid = noOut || width == 0 || height == 0 || pool == D3DPOOL_MANAGED || format == D3DFMT_UNKNOWN;
    IDirect3DSurface9* const untouched = reinterpret_cast<IDirect3DSurface9*>(std::uintptr_t{0x5EED});
    IDirect3DSurface9* surface = untouched;
    const HRESULT result =
        device->device->CreateOffscreenPlainSurface(width, height, format, pool, noOut ? nullptr : &surface, nullptr);
    REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_NOTAVAILABLE, D3DERR_OUTOFVIDEOMEMORY, E_OUTOFMEMORY}),
            "CreateOffscreenPlainSurface returns a documented code");
    if (invalid) {
      REQUIRE(result == D3DERR_INVALIDCALL, "an invalid CreateOffscreenPlainSurface is refused");
      REQUIRE(surface == untouched, "a refused CreateOffscreenPlainSurface leaves the out pointer alone");
    }
    if (FAILED(result)) return;
    REQUIRE(surface != nullptr && surface != untouched, "CreateOffscreenPlainSurface hands out the surface");
    Track(surface, device, false, width, height, format, true);
  }

  std::shared_ptr<SurfaceState> SomeSurface() {
    if (surfaces_.empty()) return nullptr;
    return surfaces_[in_.Byte() % surfaces_.size()];
  }

  void LockSurface() {
    auto surface = SomeSurface();
    if (surface == nullptr) return;
    SurfaceState& state = *surface;
    if (in_.Chance(4)) {
      const HRESULT result = state.surface->UnlockRect();
      REQUIRE(result == (state.locked ? D3D_OK : D3DERR_INVALIDCALL), "UnlockRect of a surface not locked is refused");
      if (state.locked && state.backBuffer) state.device->backBufferLocked = false;
      state.locked = false;
      return;
    }
    RECT rect = {};
    const bool withRect = in_.Chance(2);
    if (withRect) {
      if (in_.Chance(2)) {
        rect.left = static_cast<LONG>(in_.Byte() % (state.width + 1));
        rect.top = static_cast<LONG>(in_.Byte() % (state.height + 1));
        rect.right = rect.left + static_cast<LONG>(in_.Byte() % 4);
        rect.bottom = rect.top + static_cast<LONG>(in_.Byte() % 4);
      } else {
        rect = RECT{in_.Coordinate(), in_.Coordinate(), in_.Coordinate(), in_.Coordinate()};
      }
    }
    const DWORD flags = in_.Chance(4) ? D3DLOCK_READONLY : (in_.Chance(8) ? in_.Word() : 0u);
    const bool noOut = in_.Chance(16);
    const bool outside = withRect && (rect.left < 0 || rect.top < 0 || rect.left >= rect.right ||
                                      rect.top >= rect.bottom || static_cast<std::uint64_t>(rect.right) > state.width ||
                                      static_cast<std::uint64_t>(rect.bottom) > state.height);
    const bool invalid = noOut || !state.lockable || state.locked || outside;
    D3DLOCKED_RECT locked = {0x5EED, reinterpret_cast<void*>(std::uintptr_t{0x5EED})};
    const HRESULT result = state.surface->LockRect(noOut ? nullptr : &locked, withRect ? &rect : nullptr, flags);
    REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_WASSTILLDRAWING}), "LockRect returns a documented code");
    if (invalid) {
      REQUIRE(result == D3DERR_INVALIDCALL,
              "locking a surface that cannot be locked, is locked, or outside its bounds is refused");
      REQUIRE(locked.Pitch == 0x5EED && locked.pBits == reinterpret_cast<void*>(std::uintptr_t{0x5EED}),
              "a refused LockRect leaves the locked rectangle alone");
    }
    if (FAILED(result)) return;
    state.locked = true;
    if (state.backBuffer) state.device->backBufferLocked = true;
    REQUIRE(locked.Pitch >= static_cast<INT>(state.width * 4), "a row of the locked surface holds its width");
    if ((flags & D3DLOCK_READONLY) != 0) return;
    // Write the whole locked rectangle, row by row through the pitch: every pixel of it and no other.
    const LONG left = withRect ? rect.left : 0;
    const LONG top = withRect ? rect.top : 0;
    const LONG right = withRect ? rect.right : static_cast<LONG>(state.width);
    const LONG bottom = withRect ? rect.bottom : static_cast<LONG>(state.height);
    const std::uint32_t color = in_.Word();
    for (LONG row = 0; row < bottom - top; ++row) {
      auto* pixels = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                      static_cast<std::ptrdiff_t>(row) * locked.Pitch);
      for (LONG column = 0; column < right - left; ++column) pixels[column] = color;
    }
  }

  void ReadBack() {
    auto source = SomeSurface();
    auto destination = SomeSurface();
    if (source == nullptr || destination == nullptr) return;
    auto device = in_.Chance(4) ? SomeDevice() : source->device;
    if (device == nullptr) return;
    const bool invalid = source == destination || !source->backBuffer || destination->backBuffer ||
                         source->width != destination->width || source->height != destination->height ||
                         source->device != device;
    const bool valid = source->backBuffer && !destination->backBuffer && source->device == device &&
                       destination->device == device && source->width == destination->width &&
                       source->height == destination->height && source->format == destination->format &&
                       !source->locked && !destination->locked;
    const HRESULT result = device->device->GetRenderTargetData(source->surface, destination->surface);
    REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_DRIVERINTERNALERROR, D3DERR_DEVICELOST}),
            "GetRenderTargetData returns a documented code");
    if (invalid) REQUIRE(result == D3DERR_INVALIDCALL, "a read-back from no render target or into another size is refused");
    if (valid) REQUIRE(result == D3D_OK, "a read-back of the back buffer into a surface like it succeeds");
    REQUIRE(device->device->GetRenderTargetData(nullptr, destination->surface) == D3DERR_INVALIDCALL,
            "a read-back from nothing is refused");
  }

  void ReleaseSurface() {
    if (surfaces_.empty()) return;
    const std::size_t index = in_.Byte() % surfaces_.size();
    SurfaceState& state = *surfaces_[index];
    if (in_.Chance(3)) {
      if (in_.Chance(2)) {
        state.surface->AddRef();
      } else {
        void* same = nullptr;
        REQUIRE(state.surface->QueryInterface(IID_IDirect3DSurface9, &same) == S_OK && same == state.surface,
                "a surface answers QueryInterface for its own interface with itself");
        void* other = reinterpret_cast<void*>(std::uintptr_t{0x5EED});
        REQUIRE(state.surface->QueryInterface(IID_IDirect3DDevice9, &other) == E_NOINTERFACE && other == nullptr,
                "a surface answers QueryInterface for another interface with E_NOINTERFACE and NULL");
      }
      ++state.references;
      return;
    }
    state.surface->Release();
    if (--state.references == 0) surfaces_.erase(surfaces_.begin() + static_cast<std::ptrdiff_t>(index));
  }

  // --- faults -------------------------------------------------------------------------------------

  void InjectFault() {
    static constexpr std::array<layer_testing::Fault, 5> Faults = {
        layer_testing::Fault::CreateDevice, layer_testing::Fault::CreateVertexBuffer,
        layer_testing::Fault::VertexBufferLock, layer_testing::Fault::Present, layer_testing::Fault::Direct3DCreate9};
    const layer_testing::Fault fault = in_.Pick(Faults);
    const int skip = in_.Byte() % 4;
    const int times = static_cast<int>(in_.Byte() % 4) - 1;
    layer_testing::InjectFault(fault, skip, times);
    faulted_[static_cast<std::size_t>(fault)] = true;
    if (fault == layer_testing::Fault::Direct3DCreate9) {
      IDirect3D9* another = Direct3DCreate9(D3D_SDK_VERSION);
      if (another != nullptr) REQUIRE(another->Release() == 0, "a second Direct3D object goes with its release");
    }
  }

  Input& in_;
  IDirect3D9* direct3D_ = nullptr;
  std::vector<HWND> windows_;
  std::vector<std::shared_ptr<DeviceState>> devices_;
  std::vector<std::weak_ptr<DeviceState>> everyDevice_;
  std::vector<std::shared_ptr<BufferState>> buffers_;
  std::vector<std::shared_ptr<SurfaceState>> surfaces_;
  std::array<bool, 8> faulted_ = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  Harness harness(&input);
  harness.Run();
  return 0;
}
