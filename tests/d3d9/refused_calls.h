// Calls the device refuses: each returns its documented error (D3DERR_INVALIDCALL unless a row says
// otherwise), writes nothing on stderr, leaves its out pointers as they were (or NULL, where the platform
// sets them so), and changes nothing that can be seen: the picture, the states, the presentations and
// the live objects. The tables of such calls instantiate ValidationTest.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/d3d9/device_fixture.h"

namespace refused_calls {

// The fixture's line: two vertices, 32 bytes, bound to stream 0 with its format set. `low` is the number
// below 64 KiB that a row passes where a pointer belongs.
struct Context {
  IDirect3D9* direct3D;
  IDirect3DDevice9* device;
  IDirect3DVertexBuffer9* buffer;
  HWND window;
  std::uintptr_t low;

  template <typename T>
  T* Low() const {
    return reinterpret_cast<T*>(low);
  }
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

HRESULT InScene(Context& c, HRESULT (*call)(Context&));
HRESULT WithOffscreen(Context& c, UINT width, UINT height, D3DFORMAT format,
                      HRESULT (*call)(Context&, IDirect3DSurface9* offscreen));
HRESULT WithBackBuffer(Context& c, HRESULT (*call)(Context&, IDirect3DSurface9* backBuffer));

struct BadCall {
  std::string name;
  HRESULT (*call)(Context&);
  void (*prepare)(Context&) = nullptr;  // runs before the picture of what must not change is taken
  HRESULT refused = D3DERR_INVALIDCALL;
  std::uintptr_t low = 0;  // Context::low
};

inline void PrintTo(const BadCall& badCall, std::ostream* out) { *out << badCall.name; }

inline std::string NameOf(const ::testing::TestParamInfo<BadCall>& info) { return info.param.name; }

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

  bool operator==(const Snapshot& other) const;
};

class ValidationTest : public DeviceTest, public ::testing::WithParamInterface<BadCall> {
 protected:
  void SetUp() override;
  void TearDown() override;
  Snapshot Take();

  IDirect3DVertexBuffer9* buffer = nullptr;
};

}  // namespace refused_calls
