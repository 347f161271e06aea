// Window classes and their errors, cursors, window text, and every call given a handle that names no
// window (none, or one already destroyed).

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/user32/user32_testing.h"
#include "platform/window_bridge.h"
#include "tests/user32/recording_window.h"

namespace {

// Adds nothing to the default handling. A test below compares its address with the one read back
// from the registered class.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Fills in the fields that the refusal cases below spoil one at a time, and leaves the rest zero.
// The record keeps the caller's pointer to the name, not a copy, so the string must outlive the
// record; the callers here pass literals.
WNDCLASSEXW PlainClass(const wchar_t* name) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(WNDCLASSEXW);
  windowClass.lpfnWndProc = PlainProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = name;
  return windowClass;
}

// One way to spoil a record that is otherwise good. As each case changes a single field of what
// PlainClass built, a refusal can be put down to that field.
struct BadClass {
  const char* what;
  std::function<void(WNDCLASSEXW*)> spoil;
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure, where it
// would otherwise dump the object's bytes.
void PrintTo(const BadClass& c, std::ostream* out) { *out << c.what; }

class RefusedClasses : public ::testing::TestWithParam<BadClass> {};

// The last error is zeroed before the call so that the code read afterwards must come from this
// refusal and not from an earlier one. The lookup then shows that a refused record left no class
// behind under the name.
TEST_P(RefusedClasses, AreNotRegistered) {
  WNDCLASSEXW windowClass = PlainClass(L"SpoiltClass");
  GetParam().spoil(&windowClass);
  SetLastError(0);
  EXPECT_EQ(RegisterClassExW(&windowClass), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  WNDCLASSEXW found = {};
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), L"SpoiltClass", &found));
}

// The 32-bit record has twelve fields of 4 bytes, which makes 48; pointers of 8 bytes make the
// 64-bit one larger, so its size tells the two apart. MAKEINTATOM puts a number where the name's
// pointer belongs, so that case must be refused without reading the number as an address. The last
// argument turns each case's name into the test's name, which has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    BadClasses, RefusedClasses,
    ::testing::Values(BadClass{"SizeOf32BitRecord", [](WNDCLASSEXW* c) { c->cbSize = 48; }},
                      BadClass{"ZeroSize", [](WNDCLASSEXW* c) { c->cbSize = 0; }},
                      BadClass{"NoProcedure", [](WNDCLASSEXW* c) { c->lpfnWndProc = nullptr; }},
                      BadClass{"NoName", [](WNDCLASSEXW* c) { c->lpszClassName = nullptr; }},
                      BadClass{"EmptyName", [](WNDCLASSEXW* c) { c->lpszClassName = L""; }},
                      BadClass{"AtomAsName", [](WNDCLASSEXW* c) { c->lpszClassName = MAKEINTATOM(0xC001); }},
                      BadClass{"NegativeExtraBytes", [](WNDCLASSEXW* c) { c->cbWndExtra = -4; }}),
    [](const ::testing::TestParamInfo<BadClass>& caseInfo) { return std::string(caseInfo.param.what); });

// The steps build on each other: the class is registered once, refused under another case, found,
// held by two windows, and unregistered after both are gone. The last creation fails because the
// class no longer exists by then.
TEST(WindowClasses, ANameIsRegisteredOnceWhateverItsCase) {
  EXPECT_EQ(RegisterClassExW(nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  const WNDCLASSEXW first = PlainClass(L"OnceOnly");
  const ATOM atom = RegisterClassExW(&first);
  ASSERT_NE(atom, 0);
  EXPECT_GE(atom, 0xC000) << "registered names take atoms from 0xC000";
  const WNDCLASSEXW again = PlainClass(L"ONCEONLY");
  EXPECT_EQ(RegisterClassExW(&again), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  WNDCLASSEXW found = {};
  ASSERT_TRUE(GetClassInfoExW(nullptr, L"onceonly", &found)) << "no instance means the program's own module";
  EXPECT_EQ(found.lpfnWndProc, &PlainProc);
  // Looked up as "onceonly", the class still gives its name in the spelling it was registered
  // with.
  EXPECT_EQ(std::wstring(found.lpszClassName), L"OnceOnly");

  // A window of the class, by name and by atom, keeps the class registered.
  const HWND byName = CreateWindowExW(0, L"OnceOnly", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The atom stands in the place of the name's pointer and must lead to the same class as the name
  // does.
  const HWND byAtom =
      CreateWindowExW(0, MAKEINTATOM(atom), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(byName, nullptr);
  ASSERT_NE(byAtom, nullptr);
  EXPECT_FALSE(UnregisterClassW(L"OnceOnly", GetModuleHandleW(nullptr)));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  // Both windows have to go before the class can: either one left alive would make the next
  // unregistering fail as the one above did.
  DestroyWindow(byName);
  DestroyWindow(byAtom);
  EXPECT_TRUE(UnregisterClassW(L"OnceOnly", GetModuleHandleW(nullptr)));
  EXPECT_FALSE(UnregisterClassW(L"OnceOnly", GetModuleHandleW(nullptr)));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);

  EXPECT_EQ(CreateWindowExW(0, L"OnceOnly", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

// The class is registered first so that the refusal comes from WS_CHILD without a parent, not from
// an unknown class name.
TEST(WindowClasses, OnlyTopLevelWindowsAreMade) {
  recording::RegisterClassOnce();
  EXPECT_EQ(CreateWindowExW(0, recording::ClassName, L"", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

TEST(Cursors, TheSystemArrowComesWithoutAnInstance) {
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  // Asking again gives the same handle, so a program may compare cursor handles to tell which one
  // it has.
  EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
  EXPECT_NE(LoadCursorW(nullptr, IDC_IBEAM), arrow);
  EXPECT_EQ(LoadCursorW(GetModuleHandleW(nullptr), IDC_ARROW), nullptr) << "our modules carry no cursors";
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // IDC_ARROW is a number in a pointer's place, not a text. Neither another number, here 1, nor
  // the word "ARROW" may find the system's cursor.
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  EXPECT_EQ(LoadCursorW(nullptr, L"ARROW"), nullptr);
}

TEST(Modules, TheProgramIsTheOnlyModule) {
  EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
  EXPECT_EQ(GetModuleHandleW(nullptr), GetModuleHandleW(nullptr));
  // Asking for user32 by name finds nothing, although its calls work here: they are part of the
  // program itself.
  EXPECT_EQ(GetModuleHandleW(L"user32.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

// A window text as the program gives it, and the bytes that SDL must hold as the window's title
// for it.
struct Title {
  const char* what;
  std::wstring wide;
  std::string utf8;
};

void PrintTo(const Title& t, std::ostream* out) { *out << t.what; }

class Titles : public ::testing::TestWithParam<Title> {};

// Follows a text both ways: to SDL's title as UTF-8, and back through GetWindowTextW as the wide
// characters that were given. It does so for the text given at creation, then for one set later.
TEST_P(Titles, ReachTheDisplayAsUtf8) {
  recording::Reset();
  recording::RegisterClassOnce();
  const Title t = GetParam();
  const HWND hwnd = CreateWindowExW(0, recording::ClassName, t.wide.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                    nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  SDL_Window* window = SDL_GetWindowFromID(user32_testing::SdlWindowId(hwnd));
  EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), t.utf8);
  wchar_t back[64] = {};
  // The count is in wchar_t units without the closing zero, and the text comes back unrepaired.
  // For a, 0xDC00, b it is 3 with the lone surrogate still in place, though SDL's title has the
  // replacement character there.
  EXPECT_EQ(GetWindowTextW(hwnd, back, 64), static_cast<int>(t.wide.size()));
  EXPECT_EQ(std::wstring(back), t.wide);
  ASSERT_TRUE(SetWindowTextW(hwnd, L"Brevandil"));
  EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), "Brevandil");
  // Filled with x so that the zero at the end must come from the call. Four units leave room for
  // three characters, so "Brevandil" comes back as "Bre" and 3.
  wchar_t shortBuffer[4] = {L'x', L'x', L'x', L'x'};
  EXPECT_EQ(GetWindowTextW(hwnd, shortBuffer, 4), 3) << "cut to the buffer, ended with a zero";
  EXPECT_EQ(std::wstring(shortBuffer), L"Bre");
  recording::Reset();
}

// The pair 0xD83D, 0xDE00 joins to 0x10000 + (0x3D << 10) + 0x200 = U+1F600, four bytes in UTF-8.
// A lone surrogate, or 0x110000, one past the last code point, becomes U+FFFD, the bytes EF BF BD.
// These cases need a wchar_t of 32 bits. Some literals are split, as in "\x9F" "e", because a hex
// escape would otherwise take the following e or b as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, Titles,
    ::testing::Values(Title{"Ascii", L"Brevandil", "Brevandil"},
                      Title{"Latin", L"Gr\u00FC\u00DFe", "Gr\xC3\xBC\xC3\x9F" "e"},
                      Title{"BeyondTheBasicPlane", L"\U0001F600 \u2713", "\xF0\x9F\x98\x80 \xE2\x9C\x93"},
                      Title{"SurrogatePairJoined", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xF0\x9F\x98\x80"},
                      Title{"LoneSurrogateReplaced", std::wstring{L'a', wchar_t(0xDC00), L'b'}, "a\xEF\xBF\xBD" "b"},
                      Title{"OutOfRangeReplaced", std::wstring{wchar_t(0x110000)}, "\xEF\xBF\xBD"}),
    [](const ::testing::TestParamInfo<Title>& caseInfo) { return std::string(caseInfo.param.what); });

// Every call that takes a window, given one that is not (or no longer) a window.
struct HandleCall {
  const char* what;
  std::function<bool(HWND)> failsQuietly;  // true when the call reported failure and touched nothing
  DWORD error;                             // the last-error code it sets, or 0 when it sets none
};

void PrintTo(const HandleCall& c, std::ostream* out) { *out << c.what; }

class DeadHandles : public ::testing::TestWithParam<HandleCall> {};

// Each call is tried with no window and then with a destroyed one. The count of live windows is
// taken after the destruction, so it must be the same at the end.
TEST_P(DeadHandles, FailWithTheDocumentedError) {
  recording::Reset();
  const HWND destroyed = recording::Create(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  ASSERT_NE(destroyed, nullptr);
  ASSERT_TRUE(DestroyWindow(destroyed));
  const int live = window_bridge::LiveWindows();
  for (HWND hwnd : {static_cast<HWND>(nullptr), destroyed}) {
    // Zeroed on each turn; otherwise the code left by the null handle could pass for the one due
    // from the destroyed window. A case whose error is 0 leaves the last error unchecked.
    SetLastError(0);
    EXPECT_TRUE(GetParam().failsQuietly(hwnd));
    if (GetParam().error != 0) {
      EXPECT_EQ(GetLastError(), GetParam().error);
    }
  }
  EXPECT_EQ(window_bridge::LiveWindows(), live);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, DeadHandles,
    ::testing::Values(
        HandleCall{"IsWindow", [](HWND h) { return !IsWindow(h); }, 0},
        HandleCall{"ShowWindow", [](HWND h) { return !ShowWindow(h, SW_SHOW); }, ERROR_INVALID_WINDOW_HANDLE},
        HandleCall{"UpdateWindow", [](HWND h) { return !UpdateWindow(h); }, ERROR_INVALID_WINDOW_HANDLE},
        HandleCall{"DestroyWindow", [](HWND h) { return !DestroyWindow(h); }, ERROR_INVALID_WINDOW_HANDLE},
        HandleCall{"GetClientRect",
                   [](HWND h) {
                     // Distinct values that a failing call must leave alone; a rectangle written
                     // or zeroed in spite of the failure would show.
                     RECT r = {1, 2, 3, 4};
                     return !GetClientRect(h, &r) && r.left == 1 && r.bottom == 4;
                   },
                   ERROR_INVALID_WINDOW_HANDLE},
        HandleCall{"GetWindowRect",
                   [](HWND h) {
                     RECT r = {1, 2, 3, 4};
                     return !GetWindowRect(h, &r) && r.right == 3;
                   },
                   ERROR_INVALID_WINDOW_HANDLE},
        HandleCall{"SetWindowPos", [](HWND h) { return !SetWindowPos(h, nullptr, 0, 0, 10, 10, 0); },
                   ERROR_INVALID_WINDOW_HANDLE},
        HandleCall{"SendMessageW", [](HWND h) { return SendMessageW(h, WM_USER, 0, 0) == 0; },
                   ERROR_INVALID_WINDOW_HANDLE},
        HandleCall{"DispatchMessageW",
                   [](HWND h) {
                     const MSG m = {h, WM_USER, 0, 0, 0, {0, 0}};
                     return DispatchMessageW(&m) == 0;
                   },
                   0},
        HandleCall{"GetWindowTextW",
                   [](HWND h) {
                     // The z shows whether the buffer was touched: even an empty text would have
                     // put a zero over it.
                     wchar_t text[8] = {L'z', 0};
                     return GetWindowTextW(h, text, 8) == 0 && text[0] == L'z';
                   },
                   ERROR_INVALID_WINDOW_HANDLE},
        HandleCall{"ClientSize",
                   [](HWND h) {
                     // No window has a size of -5, so finding it afterwards means that nothing was
                     // written.
                     int w = -5;
                     int hh = -5;
                     return !window_bridge::ClientSize(h, &w, &hh) && w == -5 && hh == -5;
                   },
                   0},
        HandleCall{"PresentFrame",
                   [](HWND h) {
                     // A well-formed frame of one pixel, 4 bytes to the row, so that the handle is
                     // what gets it refused.
                     const std::uint32_t pixel = 0;
                     return !window_bridge::PresentFrame(h, window_bridge::Frame{FrameView{&pixel, 4, 1, 1}, 0, 0, {}}, false);
                   },
                   0}),
    [](const ::testing::TestParamInfo<HandleCall>& caseInfo) { return std::string(caseInfo.param.what); });

// The parameterised cases run under the name Calls/DeadHandles, so this plain test does not share
// a suite with them.
TEST(DeadHandles, PostingToADestroyedWindowFailsButToNoWindowIsAThreadMessage) {
  recording::Reset();
  const HWND destroyed = recording::Create(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  ASSERT_TRUE(DestroyWindow(destroyed));
  EXPECT_FALSE(PostMessageW(destroyed, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  MSG message = {};
  // PeekMessageW also returns false when there is simply no message, so it takes the last error to
  // tell a bad filter from an empty queue.
  EXPECT_FALSE(PeekMessageW(&message, destroyed, 0, 0, PM_REMOVE)) << "a filter naming no window";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // The error result is -1, not 0, which stands for WM_QUIT. A loop that tests for non-zero alone
  // would take it for a message.
  EXPECT_EQ(GetMessageW(&message, destroyed, 0, 0), -1);
  EXPECT_TRUE(PostMessageW(nullptr, WM_USER, 0, 0));
  // The message just posted belongs to the thread and not to a window, so it would otherwise wait
  // in the queue for a later test.
  recording::Drain();
}

}  // namespace
