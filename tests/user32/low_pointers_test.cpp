// No pointer of a Windows process lies below 64 KiB: every call of the layer that takes a pointer refuses
// one there, as it refuses none, and touches nothing.

#include <gtest/gtest.h>

#include <functional>

#include "tests/user32/recording_window.h"

namespace {

// A number that a caller might pass where a pointer belongs (an atom, a resource number, a small int).
template <typename T>
T* Low() {
  return reinterpret_cast<T*>(static_cast<UINT_PTR>(0x1234));
}

struct LowPointerCase {
  const char* name;
  // Makes the call on a live window with the low pointer; its result, which must say "refused".
  std::function<LRESULT(HWND)> call;
  LRESULT refused;
  // The last error it sets, where it documents one (0: not held).
  DWORD error = 0;
};

void PrintTo(const LowPointerCase& c, std::ostream* out) { *out << c.name; }

class LowPointers : public ::testing::TestWithParam<LowPointerCase> {
 protected:
  void SetUp() override { recording::Reset(); }
  void TearDown() override { recording::Reset(); }
};

TEST_P(LowPointers, AreRefused) {
  const HWND hwnd = recording::Create(WS_OVERLAPPEDWINDOW, 10, 10, 200, 100);
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(SetWindowTextW(hwnd, L"title"));
  recording::Log.clear();
  SetLastError(0);
  EXPECT_EQ(GetParam().call(hwnd), GetParam().refused);
  if (GetParam().error != 0) {
    EXPECT_EQ(GetLastError(), GetParam().error);
  }
  EXPECT_TRUE(recording::Of(WM_SETTEXT).empty() && recording::Of(WM_GETTEXT).empty())
      << "the pointer was handed to the window's procedure";
  wchar_t text[8] = {};
  EXPECT_EQ(GetWindowTextW(hwnd, text, 8), 5) << "the window's text stays as it was";
  EXPECT_TRUE(IsWindow(hwnd));
}

const LowPointerCase LowPointerCases[] = {
    {"GetClientRect", [](HWND hwnd) -> LRESULT { return GetClientRect(hwnd, Low<RECT>()); }, FALSE},
    {"GetWindowRect", [](HWND hwnd) -> LRESULT { return GetWindowRect(hwnd, Low<RECT>()); }, FALSE},
    {"GetWindowPlacement", [](HWND hwnd) -> LRESULT { return GetWindowPlacement(hwnd, Low<WINDOWPLACEMENT>()); },
     FALSE},
    {"GetWindowTextW", [](HWND hwnd) -> LRESULT { return GetWindowTextW(hwnd, Low<wchar_t>(), 8); }, 0},
    {"SetWindowTextW", [](HWND hwnd) -> LRESULT { return SetWindowTextW(hwnd, Low<const wchar_t>()); }, FALSE,
     ERROR_INVALID_PARAMETER},
    {"PeekMessageW",
     [](HWND) -> LRESULT {
       PostMessageW(nullptr, WM_USER, 0, 0);
       return PeekMessageW(Low<MSG>(), nullptr, 0, 0, PM_REMOVE);
     },
     FALSE},
    {"GetMessageW",
     [](HWND) -> LRESULT {
       PostMessageW(nullptr, WM_USER, 0, 0);
       return GetMessageW(Low<MSG>(), nullptr, 0, 0);
     },
     -1},
    {"DispatchMessageW", [](HWND) -> LRESULT { return DispatchMessageW(Low<const MSG>()); }, 0},
    {"RegisterClassExW", [](HWND) -> LRESULT { return RegisterClassExW(Low<const WNDCLASSEXW>()); }, 0},
    {"GetClassInfoExW",
     [](HWND) -> LRESULT { return GetClassInfoExW(nullptr, recording::ClassName, Low<WNDCLASSEXW>()); }, FALSE},
    {"DefWindowProcW_WM_SETTEXT",
     [](HWND hwnd) { return DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Low<wchar_t>())); }, FALSE},
    {"DefWindowProcW_WM_GETTEXT",
     [](HWND hwnd) { return DefWindowProcW(hwnd, WM_GETTEXT, 8, reinterpret_cast<LPARAM>(Low<wchar_t>())); }, 0},
    {"DefWindowProcW_WM_NCCREATE",
     [](HWND hwnd) { return DefWindowProcW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(Low<CREATESTRUCTW>())); },
     TRUE},
    {"DefWindowProcW_WM_NCCALCSIZE",
     [](HWND hwnd) { return DefWindowProcW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(Low<RECT>())); }, 0},
    {"DefWindowProcW_WM_WINDOWPOSCHANGING",
     [](HWND hwnd) {
       return DefWindowProcW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(Low<WINDOWPOS>()));
     },
     0},
    {"DefWindowProcW_WM_WINDOWPOSCHANGED",
     [](HWND hwnd) {
       return DefWindowProcW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(Low<WINDOWPOS>()));
     },
     0},
};

INSTANTIATE_TEST_SUITE_P(Calls, LowPointers, ::testing::ValuesIn(LowPointerCases),
                         [](const ::testing::TestParamInfo<LowPointerCase>& param) { return param.param.name; });

}  // namespace
