/*
 * Plays a seeded random series of clears, line draws, locked writes, presents and window changes,
 * and checks that the window shows the right picture. Each drawing step goes to two devices: the
 * real one, and a naive one that is locked before every clear. Present compares their back
 * buffers, then compares the real window's pixels with the naive frame stretched to the client
 * size. Every step adds to a log, and a failure returns that log with the reason, while an empty
 * string means success. The windows must exist before the devices that draw into them.
 */
#include "tests/user32/picture_history.h"

#include <SDL.h>

#include <cstring>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/user32/user32_testing.h"
#include "tests/user32/recording_window.h"

namespace picture_history {

namespace {

// Copied byte for byte into the vertex buffer, so the order and size of the fields must match
// VertexFormat: three floats of position, then the diffuse colour, 16 bytes in all.
struct Vertex {
  float x;
  float y;
  float z;
  D3DCOLOR color;
};
// Untransformed: with the identity transforms, x and y from -1 to 1 span the viewport.
constexpr DWORD VertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// Must hold the largest draw that DrawLines can choose: a strip of 40 lines has 41 vertices and a
// list of 20 has 40. Raise it together with those counts.
constexpr UINT MostVertices = 48;

// Few colours, so that clears often repeat the colour the picture already has.
constexpr D3DCOLOR Palette[] = {0xFF000000u, 0xFFFFFF00u, 0xFFFF0000u, 0xFF2040C0u};

// One device with what the history keeps beside it.
struct Drawer {
  IDirect3DDevice9* device = nullptr;
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DSurface9* copy = nullptr;  // for reading the back buffer without touching it

  // Releases what the device made before the device itself. Setting everything back to null lets
  // it run again, or after a Make that stopped half way.
  void Release() {
    if (copy != nullptr) copy->Release();
    if (vertices != nullptr) vertices->Release();
    if (device != nullptr) device->Release();
    *this = {};
  }
};

// One object serves one run. All choices come from random_, both devices share width_ and height_
// as their back buffer size, and log_ grows from the first devices to the last step.
class History {
 public:
  History(std::uint64_t seed, PresentCheck check) : random_(seed), check_(std::move(check)) {}
  // The devices go before the Direct3D object that made them, and all of it before
  // recording::Reset, because the devices were made on the recorded windows.
  ~History() {
    real_.Release();
    naive_.Release();
    if (direct3D_ != nullptr) direct3D_->Release();
    recording::Reset();
  }

  // Returns an empty string when all steps pass, otherwise the history so far and the reason on a
  // new line.
  std::string Run(int steps) {
    recording::Reset();
    // Popup windows have no frame: the client area is the size asked for.
    window_ = recording::Create(WS_POPUP, 0, 0, 64, 48);
    naiveWindow_ = recording::Create(WS_POPUP, 100, 0, 16, 16);
    direct3D_ = Direct3DCreate9(D3D_SDK_VERSION);
    if (window_ == nullptr || naiveWindow_ == nullptr || direct3D_ == nullptr) return "could not set up";
    // Only the real window is shown. The naive one stays hidden, since nothing but its device's
    // back buffer is ever read.
    ShowWindow(window_, SW_SHOW);
    recording::Drain();
    if (!NewDevices()) return log_.str() + "\ncould not make the devices";
    for (int step = 0; step < steps; ++step) {
      if (!Step()) return log_.str() + "\n" + failure_;
      // Nothing here reads the recorded messages, so they are dropped now and then to keep a long
      // run from piling them up.
      if (recording::Log.size() > 4096) recording::Log.clear();
    }
    return {};
  }

 private:
  // Gives 0 to n - 1, and n must be above 0. Each call moves random_ on, so adding or removing one
  // changes all later choices for the same seed.
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  D3DCOLOR AnyColor() { return Palette[Below(4)]; }

  // Always returns false, so that a step can end in "worked || Fail(reason)".
  bool Fail(const std::string& why) {
    failure_ = why;
    return false;
  }

  bool Make(HWND window, Drawer* drawer) {
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = static_cast<UINT>(width_);
    parameters.BackBufferHeight = static_cast<UINT>(height_);
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    // Forget and Write lock the back buffer directly, which Direct3D allows only with this flag.
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (direct3D_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                &parameters, &drawer->device) != D3D_OK) {
      return false;
    }
    // Lighting is off because the vertices carry their own colour and no normals. The chain stops
    // at the first failure and leaves what was made in the drawer, for Release to clear up.
    return drawer->device->SetRenderState(D3DRS_LIGHTING, FALSE) == D3D_OK &&
           drawer->device->CreateVertexBuffer(MostVertices * sizeof(Vertex), D3DUSAGE_WRITEONLY, VertexFormat,
                                              D3DPOOL_MANAGED, &drawer->vertices, nullptr) == D3D_OK &&
           drawer->device->SetStreamSource(0, drawer->vertices, 0, sizeof(Vertex)) == D3D_OK &&
           drawer->device->SetFVF(VertexFormat) == D3D_OK &&
           drawer->device->CreateOffscreenPlainSurface(static_cast<UINT>(width_), static_cast<UINT>(height_),
                                                       D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &drawer->copy,
                                                       nullptr) == D3D_OK;
  }

  // Both devices again, on the same windows, with a back buffer of a new size now and then.
  bool NewDevices() {
    real_.Release();
    naive_.Release();
    // A width of 0 means that no size was chosen yet, so the first call always picks one; later
    // calls do so half the time. Widths run from 8 to 47 and heights from 6 to 35.
    if (width_ == 0 || Below(2) == 0) {
      width_ = 8 + Below(40);
      height_ = 6 + Below(30);
    }
    log_ << " devices(" << width_ << "x" << height_ << ")";
    return Make(window_, &real_) && Make(naiveWindow_, &naive_);
  }

  bool Step() {
    // The number of cases is the weight: of 20, three clear, four draw and five present. Case 18
    // makes new devices a quarter of the time and otherwise presents; the default, 19, plays a
    // whole frame.
    switch (Below(20)) {
      case 0: case 1: case 2: return ClearAll();
      case 3: return ClearRects();
      case 4: case 5: case 6: case 7: return DrawLines();
      case 8: return LockAndWrite();
      case 9: case 10: case 11: case 12: case 13: return Present();
      case 14: return Bounce();
      case 15: return Resize();
      case 16: return MinimiseOrHide();
      case 17: return Expose();
      case 18: return Below(4) == 0 ? (NewDevices() || Fail("could not make new devices")) : Present();
      default: return ClearAll() && DrawLines() && Present();
    }
  }

  // The naive device is made to forget what its picture holds before every clear, so that each clear
  // fills every pixel.
  static bool Forget(IDirect3DDevice9* device) {
    IDirect3DSurface9* buffer = nullptr;
    if (device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &buffer) != D3D_OK) return false;
    D3DLOCKED_RECT locked = {};
    // Locking and unlocking is enough, with no pixel changed: after a lock the device can no
    // longer assume what the buffer holds.
    const bool done = buffer->LockRect(&locked, nullptr, 0) == D3D_OK && buffer->UnlockRect() == D3D_OK;
    // GetBackBuffer added a reference, which has to be given back whether or not the lock worked.
    buffer->Release();
    return done;
  }

  bool ClearAll() {
    const D3DCOLOR color = AnyColor();
    log_ << " clear(" << std::hex << color << std::dec << ")";
    // Only the naive device is made to forget. The real one may use what it knows of its picture,
    // and a wrong shortcut shows up when Present compares the two.
    return (Forget(naive_.device) && real_.device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0) == D3D_OK &&
            naive_.device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0) == D3D_OK) ||
           Fail("a clear failed");
  }

  bool ClearRects() {
    const D3DCOLOR color = AnyColor();
    std::vector<D3DRECT> rects(static_cast<std::size_t>(1 + Below(3)));
    log_ << " clear(" << std::hex << color << std::dec;
    for (D3DRECT& r : rects) {
      // Now and then reaching past the back buffer, which the clear cuts off.
      r.x1 = Below(width_ + 2) - 1;
      r.y1 = Below(height_ + 2) - 1;
      // At least one pixel wide. With width_ 8, x1 lies between -1 and 8 and x2 is 1 to 8 more, so
      // a rectangle can start outside on the left, end as far as 16, or miss the buffer entirely.
      r.x2 = r.x1 + 1 + Below(width_);
      r.y2 = r.y1 + 1 + Below(height_);
      log_ << " " << r.x1 << "," << r.y1 << "-" << r.x2 << "," << r.y2;
    }
    log_ << ")";
    const auto count = static_cast<DWORD>(rects.size());
    return (Forget(naive_.device) &&
            real_.device->Clear(count, rects.data(), D3DCLEAR_TARGET, color, 1.0f, 0) == D3D_OK &&
            naive_.device->Clear(count, rects.data(), D3DCLEAR_TARGET, color, 1.0f, 0) == D3D_OK) ||
           Fail("a clear of rectangles failed");
  }

  static bool Draw(const Drawer& drawer, const std::vector<Vertex>& vertices, D3DPRIMITIVETYPE type, UINT count,
                   int times) {
    void* bytes = nullptr;
    if (drawer.vertices->Lock(0, 0, &bytes, 0) != D3D_OK) return false;
    std::memcpy(bytes, vertices.data(), vertices.size() * sizeof(Vertex));
    if (drawer.vertices->Unlock() != D3D_OK || drawer.device->BeginScene() != D3D_OK) return false;
    bool drawn = true;
    // After a failed draw the remaining ones are skipped, but EndScene below still runs, so the
    // scene is not left open.
    for (int time = 0; time < times; ++time) drawn = drawn && drawer.device->DrawPrimitive(type, 0, count) == D3D_OK;
    return drawer.device->EndScene() == D3D_OK && drawn;
  }

  bool DrawLines() {
    const bool strip = Below(2) == 0;
    const UINT count = static_cast<UINT>(1 + Below(strip ? 40 : 20));
    // Lines in a strip share their ends: 5 lines need 6 vertices as a strip but 10 as a list.
    const std::size_t size = strip ? count + 1 : 2 * count;
    std::vector<Vertex> vertices(size);
    const D3DCOLOR color = AnyColor();
    for (Vertex& v : vertices) {
      // Some ends off the back buffer, for the clipping; one colour a draw, as a wire frame has.
      const float x = static_cast<float>(Below((width_ + 8) * 4)) / 4.0f - 4.0f;
      const float y = static_cast<float>(Below((height_ + 8) * 4)) / 4.0f - 4.0f;
      // Turns pixels into the -1 to 1 range, with y flipped because it points up there. With
      // width_ 8, x runs from -4 to 11.75 in quarter pixels: 4 becomes 0, the middle, and -4
      // becomes -2, well off the left edge.
      v = Vertex{2.0f * x / static_cast<float>(width_) - 1.0f, 1.0f - 2.0f * y / static_cast<float>(height_), 0.5f,
                 color};
    }
    // Now and then the same lines twice over, as a rim drawn twice round.
    const int times = Below(4) == 0 ? 2 : 1;
    log_ << " draw(" << (strip ? "strip " : "list ") << count << (times == 2 ? " twice" : "") << ")";
    const D3DPRIMITIVETYPE type = strip ? D3DPT_LINESTRIP : D3DPT_LINELIST;
    return (Draw(real_, vertices, type, count, times) && Draw(naive_, vertices, type, count, times)) ||
           Fail("a draw failed");
  }

  static bool Write(IDirect3DDevice9* device, const RECT& area, D3DCOLOR color) {
    IDirect3DSurface9* buffer = nullptr;
    if (device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &buffer) != D3D_OK) return false;
    D3DLOCKED_RECT locked = {};
    bool done = buffer->LockRect(&locked, &area, 0) == D3D_OK;
    if (done) {
      for (LONG y = 0; y < area.bottom - area.top; ++y) {
        // pBits points at the corner of the locked area, so x and y count from 0 and not from
        // area.left and area.top. Pitch is in bytes, hence the step through a byte pointer before
        // the cast.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (LONG x = 0; x < area.right - area.left; ++x) row[x] = color;
      }
      done = buffer->UnlockRect() == D3D_OK;
    }
    buffer->Release();
    return done;
  }

  bool LockAndWrite() {
    RECT area;
    area.left = Below(width_);
    area.top = Below(height_);
    // Keeps the area at least one pixel wide and inside the buffer: with width_ 8 and left 7,
    // right can only be 8.
    area.right = area.left + 1 + Below(width_ - area.left);
    area.bottom = area.top + 1 + Below(height_ - area.top);
    const D3DCOLOR color = AnyColor();
    log_ << " lock(" << area.left << "," << area.top << "-" << area.right << "," << area.bottom << ")";
    return (Write(real_.device, area, color) && Write(naive_.device, area, color)) || Fail("a locked write failed");
  }

  bool ReadBack(const Drawer& drawer, std::vector<std::uint32_t>* pixels) {
    IDirect3DSurface9* buffer = nullptr;
    if (drawer.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &buffer) != D3D_OK) return false;
    // The copy must have the size and format of the back buffer, which holds because Make creates
    // both from width_ and height_.
    const bool copied = drawer.device->GetRenderTargetData(buffer, drawer.copy) == D3D_OK;
    buffer->Release();
    D3DLOCKED_RECT locked = {};
    if (!copied || drawer.copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return false;
    pixels->resize(static_cast<std::size_t>(width_ * height_));
    for (int y = 0; y < height_; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch);
      // Rows are packed without the pitch. The top byte is masked off because it means nothing in
      // an X8R8G8B8 pixel and would make equal colours differ.
      for (int x = 0; x < width_; ++x) (*pixels)[static_cast<std::size_t>(y * width_ + x)] = row[x] & 0x00FFFFFFu;
    }
    return drawer.copy->UnlockRect() == D3D_OK;
  }

  bool Present() {
    // One time in five the present meets window messages that are still waiting.
    if (Below(5) != 0) recording::Drain();
    log_ << " present";
    // Only the real device presents. Its back buffer is read afterwards, so the comparison needs
    // the picture to survive the present.
    if (real_.device->Present(nullptr, nullptr, nullptr, nullptr) != D3D_OK) return Fail("the present failed");
    std::vector<std::uint32_t> real;
    std::vector<std::uint32_t> naive;
    if (!ReadBack(real_, &real) || !ReadBack(naive_, &naive)) return Fail("could not read a back buffer back");
    for (std::size_t i = 0; i < real.size(); ++i) {
      if (real[i] != naive[i]) {
        std::ostringstream why;
        // The index becomes a column and a row: with width_ 10, pixel 23 is at 3,2.
        why << "the back buffers differ at " << i % static_cast<std::size_t>(width_) << ","
            << i / static_cast<std::size_t>(width_) << ": " << std::hex << real[i] << " against " << naive[i];
        return Fail(why.str());
      }
    }
    RECT client = {};
    GetClientRect(window_, &client);
    // A hidden, minimised or empty window has no pixels to check, so the step passes once the back
    // buffers agree.
    if (!IsWindowVisible(window_) || IsIconic(window_) || client.right <= 0 || client.bottom <= 0) return true;
    std::vector<std::uint32_t> shown;
    int shownWidth = 0;
    int shownHeight = 0;
    if (!user32_testing::ReadClientPixels(window_, &shown, &shownWidth, &shownHeight)) {
      return Fail("could not read the window back");
    }
    if (shownWidth != client.right || shownHeight != client.bottom) return Fail("the window's picture has another size");
    // The whole frame, each pixel of the window from the pixel of the back buffer under its centre.
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < shownHeight; ++y) {
      // The centre y + 1/2 is scaled with everything doubled, to stay in whole numbers. For 6 rows
      // shown as 12, row 5 gives 11 * 6 / 24 = 2 and the last row, 11, gives 23 * 6 / 24 = 5, so
      // the result stays below height_.
      const auto sy = static_cast<int>((2 * std::int64_t{y} + 1) * height_ / (2 * std::int64_t{shownHeight}));
      for (int x = 0; x < shownWidth; ++x) {
        const auto sx = static_cast<int>((2 * std::int64_t{x} + 1) * width_ / (2 * std::int64_t{shownWidth}));
        const std::uint32_t expected = naive[static_cast<std::size_t>(sy * width_ + sx)];
        const std::uint32_t got = shown[static_cast<std::size_t>(y * shownWidth + x)];
        // The count goes up only on a mismatch, since && skips it otherwise, and only the first
        // mismatch is written down.
        if (got != expected && wrong++ == 0) {
          first << x << "," << y << " shows " << std::hex << got << " where the frame has " << expected << std::dec;
        }
      }
    }
    if (wrong == 0) {
      // The caller's check is optional and runs only on a window whose picture is already right;
      // an empty answer means that it is content.
      const std::string failure = check_ ? check_(window_) : std::string();
      return failure.empty() || Fail(failure);
    }
    std::ostringstream why;
    why << wrong << " of " << shownWidth * shownHeight << " pixels of the " << shownWidth << "x" << shownHeight
        << " window are wrong; the first: " << first.str();
    return Fail(why.str());
  }

  void SetClientSize(int width, int height) {
    // The outer size can be given as the client size because the window is a frameless popup.
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A third of the time the size change is left undrained, so that the next step runs into its
    // messages.
    if (Below(3) != 0) recording::Drain();
  }

  // A client size across the stretch's thresholds: smaller than the frame, its own, up to five times.
  void PickSize(int* width, int* height) {
    // Eighths of the back buffer size: with width_ 40, 4 gives 20, 8 gives 40, 17 gives 85 and 40
    // gives 200. The added 0 or 1 also reaches sizes just past an exact multiple.
    static constexpr int Eighths[] = {4, 7, 8, 8, 9, 12, 15, 16, 17, 24, 40};
    *width = width_ * Eighths[Below(11)] / 8 + Below(2);
    *height = height_ * Eighths[Below(11)] / 8 + Below(2);
  }

  bool Bounce() {
    RECT client = {};
    GetClientRect(window_, &client);
    // If the client area is empty there is no size to come back to, so the one from the window's
    // creation is used.
    const int width = client.right > 0 ? client.right : 64;
    const int height = client.bottom > 0 ? client.bottom : 48;
    const bool empty = Below(3) == 0;
    log_ << " bounce(" << (empty ? "empty" : "away") << " and back to " << width << "x" << height << ")";
    if (empty) {
      SetClientSize(0, 0);
    } else {
      SetClientSize(width - 1 - Below(8), height - Below(2));
    }
    // Ends at the size it started from, so that a later present must fill the window although its
    // size looks unchanged.
    SetClientSize(width, height);
    return true;
  }

  bool Resize() {
    int width = 0;
    int height = 0;
    PickSize(&width, &height);
    log_ << " resize(" << width << "x" << height << ")";
    SetClientSize(width, height);
    return true;
  }

  bool MinimiseOrHide() {
    const bool hide = Below(2) == 0;
    log_ << (hide ? " hide" : " minimise");
    ShowWindow(window_, hide ? SW_HIDE : SW_MINIMIZE);
    if (Below(2) == 0) recording::Drain();
    // May present while the window cannot be seen; Present then compares only the back buffers. A
    // failure returns at once, without restoring, because the run ends there.
    if (Below(2) == 0 && !Present()) return false;
    log_ << (hide ? " show" : " restore");
    ShowWindow(window_, hide ? SW_SHOW : SW_RESTORE);
    recording::Drain();
    return true;
  }

  // The display says that the window was uncovered, and what it showed must be drawn again.
  bool Expose() {
    log_ << " expose";
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = user32_testing::SdlWindowId(window_);
    // Only queues the event; it takes effect when messages are next handled. SDL_PushEvent answers
    // 1 for success, 0 for an event filtered out and a negative number for an error, so only 1
    // will do.
    return SDL_PushEvent(&event) == 1 || Fail("could not push the expose");
  }

  std::mt19937_64 random_;
  PresentCheck check_;
  std::ostringstream log_;
  std::string failure_;
  HWND window_ = nullptr;
  HWND naiveWindow_ = nullptr;
  IDirect3D9* direct3D_ = nullptr;
  Drawer real_;
  Drawer naive_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

std::string Run(std::uint64_t seed, int steps, const PresentCheck& check) {
  // A local object, so its destructor releases devices and windows however the run ends, after the
  // returned string has been made.
  History history(seed, check);
  return history.Run(steps);
}

}  // namespace picture_history
