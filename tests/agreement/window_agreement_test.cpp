// What a window's procedure hears, and where the window ends up, as the platform does it: the messages of
// creation, showing, hiding, moving, sizing and destruction in their order, the placement of minimised and
// maximised windows, and the thread's quit state. The same source runs on our layer (headless, SDL's
// offscreen driver) and on the platform under Wine in the Windows tier. A case where Wine does otherwise
// than Windows says why; our layer is held to Windows' behaviour, Wine to the row with the marked
// messages and flags as Wine has them (or, where its order differs more, not at all).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/windows_api.h"
#include "tools/draw_window/draw_window.h"

namespace {

// Whether the platform under test is Wine, which says so through an export of its ntdll.
bool OnWine() {
#if defined(_WIN32)
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

constexpr wchar_t ClassName[] = L"BrevandilWindowAgreement";
constexpr int OuterX = 60;
constexpr int OuterY = 50;
constexpr int OuterWidth = 320;
constexpr int OuterHeight = 240;

// One message as the procedure heard it; for the two WINDOWPOS messages, the position it carried.
struct Heard {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  UINT positionFlags;
};

// The case's second window, where it has one; the cases' rows say which of the two hears a message.
HWND Second = nullptr;

// The messages whose order the cases hold. Others (painting, icons, input method) come and go with the
// platform's version and are not written down.
bool Watched(UINT message) {
  switch (message) {
    case WM_GETMINMAXINFO:
    case WM_NCCREATE:
    case WM_NCCALCSIZE:
    case WM_CREATE:
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_MOVE:
    case WM_SIZE:
    case WM_DESTROY:
    case WM_NCDESTROY:
      return true;
    default:
      return false;
  }
}

std::vector<Heard> Log;
bool Recording = false;
// How the procedure answers, for the cases that change what the platform proposes.
bool AnswerSmallMaximum = false;
constexpr POINT SmallMaximumSize = {300, 200};
constexpr POINT SmallMaximumPosition = {10, 20};
bool MoveWhileChanging = false;
constexpr POINT ChangedPosition = {70, 80};
bool QuitOnClose = false;
constexpr int QuitCode = 5;
// A window that closes itself from WM_CREATE and, on WM_CLOSE, posts to itself what must not outlive it
// and what must.
bool PostsToItselfOnClose = false;
bool HeardUserMessage = false;
constexpr WPARAM FirstQuitCode = 0x1234;
constexpr LPARAM FirstQuitParam = 0x5678;
constexpr WPARAM SecondQuitCode = 0x4321;
constexpr LPARAM SecondQuitParam = 0x8765;

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Recording && Watched(message)) {
    UINT flags = 0;
    if (message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED) {
      flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
    }
    Log.push_back(Heard{hwnd, message, wParam, flags});
  }
  if (message == WM_GETMINMAXINFO && AnswerSmallMaximum) {
    const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMaxSize = SmallMaximumSize;
    info->ptMaxPosition = SmallMaximumPosition;
    return result;
  }
  if (message == WM_WINDOWPOSCHANGING && MoveWhileChanging) {
    auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
    if ((position->flags & SWP_NOMOVE) == 0) {
      position->x = ChangedPosition.x;
      position->y = ChangedPosition.y;
    }
  }
  if (PostsToItselfOnClose) {
    if (message == WM_CREATE) PostMessageW(hwnd, WM_CLOSE, 0, 0);
    if (message == WM_USER) HeardUserMessage = true;
    if (message == WM_CLOSE) {
      PostMessageW(hwnd, WM_USER, 0, 0);
      PostMessageW(hwnd, WM_QUIT, FirstQuitCode, FirstQuitParam);
      PostMessageW(hwnd, WM_QUIT, SecondQuitCode, SecondQuitParam);
    }
  }
  if (message == WM_CLOSE && QuitOnClose) {
    PostQuitMessage(QuitCode);
    DestroyWindow(hwnd);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

const char* NameOf(UINT message) {
  switch (message) {
    case WM_GETMINMAXINFO: return "WM_GETMINMAXINFO";
    case WM_NCCREATE: return "WM_NCCREATE";
    case WM_NCCALCSIZE: return "WM_NCCALCSIZE";
    case WM_CREATE: return "WM_CREATE";
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_WINDOWPOSCHANGING: return "WM_WINDOWPOSCHANGING";
    case WM_WINDOWPOSCHANGED: return "WM_WINDOWPOSCHANGED";
    case WM_ACTIVATEAPP: return "WM_ACTIVATEAPP";
    case WM_NCACTIVATE: return "WM_NCACTIVATE";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_MOVE: return "WM_MOVE";
    case WM_SIZE: return "WM_SIZE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    default: return "?";
  }
}

// One expected message: what of it is held, and whether the platform may leave it out.
enum Check : unsigned {
  Any = 0,
  WParam = 1,        // wParam as given (WM_ACTIVATE: its low word)
  Flags = 2,         // the WINDOWPOS flags, all of them
  Optional = 4,      // the platform may send it or not
  ToSecond = 8,      // heard by the case's second window (else by its first)
  // Where Wine differs from Windows, for the reason its case gives:
  WineOnly = 16,     // sent by Wine, not by Windows: absent on our layer, required under Wine
  WineOmits = 32,    // sent by Windows, not by Wine: required on our layer, absent under Wine
  FlagsInclude = 64,  // the WINDOWPOS flags given are among those it carries
  WineFlags = 128,    // under Wine, the WINDOWPOS flags are wineFlags
};
struct Expected {
  UINT message;
  unsigned check = Any;
  WPARAM wParam = 0;
  UINT flags = 0;
  UINT wineFlags = 0;
};
// Three WINDOWPOS flags that Windows reports and the SDK does not name (Wine's names in the comments).
constexpr UINT NoClientSize = 0x0800;  // SWP_NOCLIENTSIZE: the client area kept its size
constexpr UINT NoClientMove = 0x1000;  // SWP_NOCLIENTMOVE: the client area did not move
constexpr UINT StateChanged = 0x8000;  // SWP_STATECHANGED: the window was maximised, minimised or restored
constexpr UINT NoClientChange = NoClientSize | NoClientMove;

bool Matches(const Heard& heard, const Expected& expected, bool wine) {
  if (heard.message != expected.message) return false;
  if (Second != nullptr && (heard.hwnd == Second) != ((expected.check & ToSecond) != 0)) return false;
  if ((expected.check & WParam) != 0) {
    const WPARAM wParam = heard.message == WM_ACTIVATE ? LOWORD(heard.wParam) : heard.wParam;
    if (wParam != expected.wParam) return false;
  }
  const UINT flags = wine && (expected.check & WineFlags) != 0 ? expected.wineFlags : expected.flags;
  if ((expected.check & Flags) != 0 && heard.positionFlags != flags) return false;
  if ((expected.check & FlagsInclude) != 0 && (heard.positionFlags & flags) != flags) return false;
  return true;
}

std::string Describe(const std::vector<Heard>& heard) {
  std::ostringstream out;
  for (const Heard& h : heard) {
    out << "\n  " << (Second != nullptr && h.hwnd == Second ? "second " : "") << NameOf(h.message) << " wParam "
        << h.wParam;
    if (h.message == WM_WINDOWPOSCHANGING || h.message == WM_WINDOWPOSCHANGED) {
      out << " flags 0x" << std::hex << h.positionFlags << std::dec;
    }
  }
  return out.str();
}

// Whether the heard messages are the expected ones in order, leaving out only optional ones; why not.
::testing::AssertionResult FollowsRow(const std::vector<Heard>& heard, const std::vector<Expected>& row) {
  const bool wine = OnWine();
  std::size_t next = 0;
  for (std::size_t index = 0; index < row.size(); ++index) {
    const unsigned check = row[index].check;
    if ((check & WineOnly) != 0 && !wine) continue;
    if ((check & WineOmits) != 0 && wine) continue;
    const bool optional = (check & Optional) != 0;
    if (next < heard.size() && Matches(heard[next], row[index], wine)) {
      ++next;
    } else if (!optional) {
      return ::testing::AssertionFailure() << "expected " << NameOf(row[index].message) << " (row entry " << index
                                           << ") after " << next << " messages; heard:" << Describe(heard);
    }
  }
  if (next != heard.size()) {
    return ::testing::AssertionFailure() << "unexpected " << NameOf(heard[next].message) << " after " << next
                                         << " messages; heard:" << Describe(heard);
  }
  return ::testing::AssertionSuccess();
}

HWND CreateOverlapped() {
  return CreateWindowExW(0, ClassName, L"Brevandil window agreement", WS_OVERLAPPEDWINDOW, OuterX, OuterY, OuterWidth,
                         OuterHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Takes and dispatches what waits, so that the platform has carried out what it queued for itself.
void Settle() {
  MSG message;
  for (int round = 0; round < 3; ++round) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}

RECT WindowRect(HWND hwnd) {
  RECT rect = {};
  EXPECT_TRUE(GetWindowRect(hwnd, &rect));
  return rect;
}

RECT ClientRect(HWND hwnd) {
  RECT rect = {};
  EXPECT_TRUE(GetClientRect(hwnd, &rect));
  return rect;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

class WindowAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterDrawClass(ClassName, Procedure, GetModuleHandleW(nullptr)));
    Log.clear();
    Recording = false;
    AnswerSmallMaximum = MoveWhileChanging = QuitOnClose = PostsToItselfOnClose = HeardUserMessage = false;
  }

  void TearDown() override {
    Recording = false;
    if (Second != nullptr && IsWindow(Second)) DestroyWindow(Second);
    Second = nullptr;
    AnswerSmallMaximum = MoveWhileChanging = QuitOnClose = PostsToItselfOnClose = HeardUserMessage = false;
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
    window_ = nullptr;
    Settle();
    // No quit request outlives its case.
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  void Make() {
    window_ = CreateOverlapped();
    ASSERT_NE(window_, nullptr);
    Settle();
  }

  void MakeShown() {
    Make();
    ShowWindow(window_, SW_SHOWNORMAL);
    Settle();
  }

  HWND window_ = nullptr;
};

// Where a case starts from.
enum class Start { Nothing, Hidden, Shown, Maximized, Minimized, ShownAndSecondHidden };

struct SequenceCase {
  const char* name;
  Start start;
  std::function<void(HWND*)> act;
  std::vector<Expected> row;
  const char* wineDiffers;  // why Wine's order is not held, or nullptr where it agrees
};

void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

class MessageSequence : public WindowAgreement, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(MessageSequence, FollowsThePlatformsOrder) {
  const SequenceCase& c = GetParam();
  switch (c.start) {
    case Start::Nothing:
      break;
    case Start::Hidden:
      Make();
      break;
    case Start::Shown:
      MakeShown();
      break;
    case Start::Maximized:
      MakeShown();
      ShowWindow(window_, SW_SHOWMAXIMIZED);
      Settle();
      break;
    case Start::Minimized:
      MakeShown();
      ShowWindow(window_, SW_MINIMIZE);
      Settle();
      break;
    case Start::ShownAndSecondHidden:
      MakeShown();
      Second = CreateOverlapped();
      ASSERT_NE(Second, nullptr);
      Settle();
      break;
  }
  Log.clear();
  Recording = true;
  c.act(&window_);
  Recording = false;
  const std::vector<Heard> heard = Log;
  // A row that marks how Wine differs is held under Wine as marked; one that cannot is skipped.
  const bool marked = std::any_of(c.row.begin(), c.row.end(), [](const Expected& e) {
    return (e.check & (WineOnly | WineOmits | WineFlags)) != 0;
  });
  if (c.wineDiffers != nullptr && OnWine() && !marked) GTEST_SKIP() << "Wine differs here: " << c.wineDiffers;
  EXPECT_TRUE(FollowsRow(heard, c.row)) << (c.wineDiffers != nullptr ? c.wineDiffers : "");
}

// The flags of a call, as the platform's WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED carry them.
constexpr UINT Showing = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
constexpr UINT Hiding = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE;
constexpr UINT Maximizing = SWP_SHOWWINDOW | SWP_FRAMECHANGED | StateChanged;
constexpr UINT Restoring = SWP_FRAMECHANGED | StateChanged;
constexpr UINT Minimizing = SWP_NOCOPYBITS | SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | StateChanged;
constexpr UINT RestoringFromMinimized = SWP_NOCOPYBITS | SWP_FRAMECHANGED | StateChanged;

HWND CreatePopup() {
  return CreateWindowExW(0, ClassName, L"Brevandil pop-up", WS_POPUP | WS_CAPTION | WS_SYSMENU, OuterX, OuterY,
                         OuterWidth, OuterHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// The activation a first show brings, between its two WINDOWPOS messages: the thread's first window
// activated, and DefWindowProcW's WM_ACTIVATE giving it the focus.
const std::vector<Expected> FirstActivation = {
    {WM_WINDOWPOSCHANGING, Flags | Optional, 0, SWP_NOSIZE | SWP_NOMOVE},  // bringing it to the top
    {WM_ACTIVATEAPP, WParam, TRUE},
    {WM_NCACTIVATE, WParam, TRUE},
    {WM_ACTIVATE, WParam, WA_ACTIVE},
    {WM_SETFOCUS}};

// The active window gone from sight: with none of the thread's to take over, the thread has none active.
const std::vector<Expected> Deactivation = {
    {WM_NCACTIVATE, WParam, FALSE}, {WM_ACTIVATE, WParam, WA_INACTIVE}, {WM_ACTIVATEAPP, WParam, FALSE}};

// Wine's WM_WINDOWPOSCHANGED says SWP_NOZORDER whenever the order stayed, as do the changes Wine makes
// without being asked for the order; Windows' carry the flags as the call gave them.
Expected WineAddsNoZOrder(Expected e) {
  e.check |= WineFlags;
  e.wineFlags = e.flags | SWP_NOZORDER;
  return e;
}

std::vector<Expected> Join(std::initializer_list<std::vector<Expected>> parts) {
  std::vector<Expected> row;
  for (const std::vector<Expected>& part : parts) row.insert(row.end(), part.begin(), part.end());
  return row;
}

// The same messages, each marked as Windows sends it and Wine does not.
std::vector<Expected> OmittedByWine(std::vector<Expected> row) {
  for (Expected& e : row) e.check |= WineOmits;
  return row;
}

const std::vector<SequenceCase> SequenceCases = {
    // Hidden, an overlapped window hears of its size and place only when it is first shown.
    {"CreateOverlapped", Start::Nothing, [](HWND* hwnd) { *hwnd = CreateOverlapped(); },
     {{WM_GETMINMAXINFO}, {WM_NCCREATE}, {WM_NCCALCSIZE, WParam, FALSE}, {WM_CREATE}},
     nullptr},
    // A pop-up window hears its size and place at once; one without a sizing frame has no track sizes.
    {"CreatePopup", Start::Nothing, [](HWND* hwnd) { *hwnd = CreatePopup(); },
     {{WM_NCCREATE},
      {WM_NCCALCSIZE, WParam, FALSE},
      {WM_CREATE},
      {WM_SIZE, WParam, SIZE_RESTORED},
      {WM_MOVE}},
     nullptr},
    // The size and place held back at creation come after the first show's WM_WINDOWPOSCHANGED.
    {"FirstShowActivates", Start::Hidden, [](HWND* hwnd) { ShowWindow(*hwnd, SW_SHOW); },
     Join({{{WM_SHOWWINDOW, WParam, TRUE}, {WM_WINDOWPOSCHANGING, Flags, 0, Showing}},
           FirstActivation,
           {WineAddsNoZOrder({WM_WINDOWPOSCHANGED, Flags, 0, Showing | NoClientChange}),
            {WM_SIZE, WParam, SIZE_RESTORED},
            {WM_MOVE}}}),
     nullptr},
    {"ShowWindowHides", Start::Shown, [](HWND* hwnd) { ShowWindow(*hwnd, SW_HIDE); },
     Join({{{WM_SHOWWINDOW, WParam, FALSE},
            {WM_WINDOWPOSCHANGING, Flags, 0, Hiding},
            WineAddsNoZOrder({WM_WINDOWPOSCHANGED, Flags, 0, Hiding | NoClientChange})},
           Deactivation,
           {{WM_KILLFOCUS}}}),
     nullptr},
    // SetWindowPos shows and activates, but sends no WM_SHOWWINDOW, nor the size and place held back.
    {"SetWindowPosShowsWithoutShowWindow", Start::Hidden,
     [](HWND* hwnd) { SetWindowPos(*hwnd, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE); },
     Join({{{WM_WINDOWPOSCHANGING, Flags, 0, Showing}},
           FirstActivation,
           {WineAddsNoZOrder({WM_WINDOWPOSCHANGED, Flags, 0, Showing | NoClientChange})}}),
     nullptr},
    // Hidden by SetWindowPos, the window stays the active one: shown again, it is not activated anew.
    {"SetWindowPosHidesWithoutDeactivating", Start::Shown,
     [](HWND* hwnd) {
       SetWindowPos(*hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE);
       ShowWindow(*hwnd, SW_SHOW);
     },
     {{WM_WINDOWPOSCHANGING, Flags, 0, Hiding},
      WineAddsNoZOrder({WM_WINDOWPOSCHANGED, Flags, 0, Hiding | NoClientChange}),
      {WM_SHOWWINDOW, WParam, TRUE},
      {WM_WINDOWPOSCHANGING, Flags, 0, Showing},
      WineAddsNoZOrder({WM_WINDOWPOSCHANGED, Flags, 0, Showing | NoClientChange})},
     nullptr},
    {"SetWindowPosMoves", Start::Shown,
     [](HWND* hwnd) { SetWindowPos(*hwnd, nullptr, 90, 70, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE); },
     {{WM_WINDOWPOSCHANGING, Flags, 0, SWP_NOACTIVATE | SWP_NOSIZE},
      {WM_NCCALCSIZE, WParam | Optional, TRUE},
      WineAddsNoZOrder({WM_WINDOWPOSCHANGED, Flags, 0, SWP_NOACTIVATE | SWP_NOSIZE | NoClientSize}),
      {WM_MOVE}},
     nullptr},
    {"SetWindowPosSizes", Start::Shown,
     [](HWND* hwnd) { SetWindowPos(*hwnd, nullptr, 0, 0, 400, 300, SWP_NOACTIVATE | SWP_NOMOVE); },
     {{WM_WINDOWPOSCHANGING, Flags, 0, SWP_NOACTIVATE | SWP_NOMOVE},
      {WM_GETMINMAXINFO},
      {WM_NCCALCSIZE, WParam, TRUE},
      WineAddsNoZOrder({WM_WINDOWPOSCHANGED, Flags, 0, SWP_NOACTIVATE | SWP_NOMOVE | NoClientMove}),
      {WM_SIZE, WParam, SIZE_RESTORED}},
     nullptr},
    {"MoveWindowMovesThenSizes", Start::Shown, [](HWND* hwnd) { MoveWindow(*hwnd, 30, 40, 360, 280, TRUE); },
     {{WM_WINDOWPOSCHANGING, Flags, 0, SWP_NOZORDER | SWP_NOACTIVATE},
      {WM_GETMINMAXINFO},
      {WM_NCCALCSIZE, WParam, TRUE},
      {WM_WINDOWPOSCHANGED, Flags, 0, SWP_NOZORDER | SWP_NOACTIVATE},
      {WM_MOVE},
      {WM_SIZE, WParam, SIZE_RESTORED}},
     nullptr},
    // Visible already, the window hears no WM_SHOWWINDOW, though the change carries SWP_SHOWWINDOW.
    {"Maximize", Start::Shown, [](HWND* hwnd) { ShowWindow(*hwnd, SW_SHOWMAXIMIZED); },
     {{WM_GETMINMAXINFO},
      {WM_WINDOWPOSCHANGING, Flags | WineFlags, 0, Maximizing, Maximizing & ~UINT{SWP_SHOWWINDOW}},
      {WM_GETMINMAXINFO},
      {WM_NCCALCSIZE, WParam, TRUE},
      {WM_WINDOWPOSCHANGED, Flags | WineFlags, 0, Maximizing, (Maximizing & ~UINT{SWP_SHOWWINDOW}) | SWP_NOZORDER},
      {WM_MOVE},
      {WM_SIZE, WParam, SIZE_MAXIMIZED}},
     "Wine's change of a visible window to maximised does not carry SWP_SHOWWINDOW"},
    {"RestoreFromMaximized", Start::Maximized, [](HWND* hwnd) { ShowWindow(*hwnd, SW_RESTORE); },
     {{WM_WINDOWPOSCHANGING, Flags, 0, Restoring},
      {WM_GETMINMAXINFO},
      {WM_NCCALCSIZE, WParam, TRUE},
      WineAddsNoZOrder({WM_WINDOWPOSCHANGED, Flags, 0, Restoring}),
      {WM_MOVE},
      {WM_SIZE, WParam, SIZE_RESTORED}},
     nullptr},
    // SW_MINIMIZE activates the next window; with none of the thread's to take it, the thread has none
    // active. The change is SW_SHOWMINIMIZED's, which activates the window itself afterwards.
    {"Minimize", Start::Shown, [](HWND* hwnd) { ShowWindow(*hwnd, SW_MINIMIZE); },
     Join({{{WM_KILLFOCUS},
            WineAddsNoZOrder({WM_WINDOWPOSCHANGING, Flags, 0, Minimizing}),
            {WM_GETMINMAXINFO},
            {WM_NCCALCSIZE, WParam, TRUE},
            {WM_WINDOWPOSCHANGED, FlagsInclude, 0, StateChanged},
            {WM_MOVE},
            {WM_SIZE, WParam, SIZE_MINIMIZED}},
           OmittedByWine(Deactivation)}),
     "Wine keeps a minimised window active"},
    {"ShowMinimized", Start::Shown, [](HWND* hwnd) { ShowWindow(*hwnd, SW_SHOWMINIMIZED); },
     {{WM_KILLFOCUS},
      {WM_WINDOWPOSCHANGING, Flags | WineFlags, 0, Minimizing, Minimizing & ~UINT{SWP_NOACTIVATE}},
      {WM_GETMINMAXINFO},
      {WM_NCCALCSIZE, WParam, TRUE},
      {WM_WINDOWPOSCHANGED, FlagsInclude, 0, StateChanged},
      {WM_MOVE},
      {WM_SIZE, WParam, SIZE_MINIMIZED}},
     "Wine's change of SW_SHOWMINIMIZED does not carry SWP_NOACTIVATE"},
    // Restored, the window is activated again once it has heard its new size.
    {"RestoreFromMinimized", Start::Minimized, [](HWND* hwnd) { ShowWindow(*hwnd, SW_RESTORE); },
     Join({{{WM_WINDOWPOSCHANGING},
            {WM_GETMINMAXINFO},
            {WM_NCCALCSIZE, WParam, TRUE},
            WineAddsNoZOrder({WM_WINDOWPOSCHANGED, Flags, 0, RestoringFromMinimized}),
            {WM_MOVE},
            {WM_SIZE, WParam, SIZE_RESTORED},
            {WM_WINDOWPOSCHANGING, Flags | Optional, 0, SWP_NOSIZE | SWP_NOMOVE}},
           OmittedByWine({{WM_ACTIVATEAPP, WParam, TRUE}, {WM_NCACTIVATE, WParam, TRUE}}),
           {{WM_SETFOCUS, WineOnly}, {WM_ACTIVATE, WParam, WA_ACTIVE}, {WM_SETFOCUS, WineOmits}}}),
     "Wine keeps a minimised window active, and gives it the focus before WM_ACTIVATE"},
    {"DestroyVisible", Start::Shown,
     [](HWND* hwnd) {
       DestroyWindow(*hwnd);
       *hwnd = nullptr;
     },
     Join({{WineAddsNoZOrder({WM_WINDOWPOSCHANGING, Flags, 0, Hiding | SWP_NOACTIVATE}),
            WineAddsNoZOrder({WM_WINDOWPOSCHANGED, Flags, 0, Hiding | SWP_NOACTIVATE | NoClientChange})},
           Deactivation,
           {{WM_KILLFOCUS}, {WM_DESTROY}, {WM_NCDESTROY}}}),
     nullptr},
    // Activation passes from one window of the thread to another: the application stays active.
    {"ShowingASecondWindowActivatesIt", Start::ShownAndSecondHidden,
     [](HWND*) { ShowWindow(Second, SW_SHOWNORMAL); },
     {{WM_SHOWWINDOW, WParam | ToSecond, TRUE},
      {WM_WINDOWPOSCHANGING, Flags | ToSecond, 0, Showing},
      {WM_WINDOWPOSCHANGING, Flags | ToSecond | Optional, 0, SWP_NOSIZE | SWP_NOMOVE},
      {WM_NCACTIVATE, WParam, FALSE},
      {WM_ACTIVATE, WParam, WA_INACTIVE},
      {WM_NCACTIVATE, WParam | ToSecond, TRUE},
      {WM_ACTIVATE, WParam | ToSecond, WA_ACTIVE},
      {WM_KILLFOCUS},
      {WM_SETFOCUS, ToSecond},
      WineAddsNoZOrder({WM_WINDOWPOSCHANGED, Flags | ToSecond, 0, Showing | NoClientChange}),
      {WM_SIZE, WParam | ToSecond, SIZE_RESTORED},
      {WM_MOVE, ToSecond}},
     nullptr},
    // A window that is not active is shown and hidden with the flags of the active one, less the
    // activation, and the active one stays active.
    {"ShowingAndHidingAWindowThatIsNotActive", Start::ShownAndSecondHidden,
     [](HWND*) {
       ShowWindow(Second, SW_SHOWNA);
       ShowWindow(Second, SW_HIDE);
     },
     {{WM_SHOWWINDOW, WParam | ToSecond, TRUE},
      {WM_WINDOWPOSCHANGING, Flags | ToSecond, 0, Showing | SWP_NOACTIVATE},
      WineAddsNoZOrder({WM_WINDOWPOSCHANGED, Flags | ToSecond, 0, Showing | SWP_NOACTIVATE | NoClientChange}),
      {WM_SIZE, WParam | ToSecond, SIZE_RESTORED},
      {WM_MOVE, ToSecond},
      {WM_SHOWWINDOW, WParam | ToSecond, FALSE},
      {WM_WINDOWPOSCHANGING, Flags | ToSecond, 0, Hiding},
      WineAddsNoZOrder({WM_WINDOWPOSCHANGED, Flags | ToSecond, 0, Hiding | NoClientChange})},
     nullptr},
    {"DestroyHidden", Start::Hidden,
     [](HWND* hwnd) {
       DestroyWindow(*hwnd);
       *hwnd = nullptr;
     },
     {{WM_DESTROY}, {WM_NCDESTROY}},
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, MessageSequence, ::testing::ValuesIn(SequenceCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& param) { return param.param.name; });

// DefWindowProcW's WM_WINDOWPOSCHANGED goes by the client flags alone: WM_MOVE unless the client area
// stayed, WM_SIZE unless it kept its size and the placement stayed. SWP_NOMOVE and SWP_NOSIZE do not count.
TEST_F(WindowAgreement, DefaultHandlingOfAChangeFollowsTheClientFlags) {
  struct Case {
    UINT flags;
    std::vector<UINT> heard;
  };
  const Case cases[] = {
      {SWP_NOSIZE | SWP_NOMOVE, {WM_MOVE, WM_SIZE}},
      {NoClientChange, {}},
      {SWP_NOSIZE | SWP_NOMOVE | NoClientSize, {WM_MOVE}},
      {NoClientMove, {WM_SIZE}},
      {NoClientChange | StateChanged, {WM_SIZE}},
  };
  MakeShown();
  for (const Case& c : cases) {
    const RECT outer = WindowRect(window_);
    WINDOWPOS position = {window_, nullptr, outer.left, outer.top, outer.right - outer.left,
                          outer.bottom - outer.top, c.flags};
    Log.clear();
    Recording = true;
    DefWindowProcW(window_, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    Recording = false;
    std::vector<UINT> heard;
    for (const Heard& h : Log) heard.push_back(h.message);
    EXPECT_EQ(heard, c.heard) << "flags 0x" << std::hex << c.flags;
  }
}

// What the procedure answers is what the window gets.
TEST_F(WindowAgreement, AnsweredMaximumSizeIsTheMaximisedRectangle) {
  MakeShown();
  AnswerSmallMaximum = true;
  ShowWindow(window_, SW_SHOWMAXIMIZED);
  Settle();
  ASSERT_TRUE(IsZoomed(window_));
  const RECT outer = WindowRect(window_);
  EXPECT_EQ(outer.right - outer.left, SmallMaximumSize.x) << Show(outer);
  EXPECT_EQ(outer.bottom - outer.top, SmallMaximumSize.y) << Show(outer);
  EXPECT_EQ(outer.left, SmallMaximumPosition.x) << Show(outer);
  EXPECT_EQ(outer.top, SmallMaximumPosition.y) << Show(outer);
}

TEST_F(WindowAgreement, AnsweredPositionWhileChangingIsWhereTheWindowGoes) {
  MakeShown();
  MoveWhileChanging = true;
  ASSERT_TRUE(SetWindowPos(window_, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  Settle();
  const RECT outer = WindowRect(window_);
  EXPECT_EQ(outer.left, ChangedPosition.x) << Show(outer);
  EXPECT_EQ(outer.top, ChangedPosition.y) << Show(outer);
  EXPECT_EQ(outer.right - outer.left, OuterWidth) << Show(outer);
}

// A minimised window lies at (-32000, -32000) with no client area, and sizing it changes nothing.
TEST_F(WindowAgreement, MinimisedWindowIsOutOfSightAndKeepsItsNormalPlacement) {
  MakeShown();
  const RECT normal = WindowRect(window_);
  ShowWindow(window_, SW_MINIMIZE);
  Settle();
  ASSERT_TRUE(IsIconic(window_));
  const RECT minimized = WindowRect(window_);
  // Wine differs here: it lays minimised windows out along the bottom of the screen, as Windows did
  // before it moved them out of sight.
  if (!OnWine()) {
    EXPECT_EQ(minimized.left, -32000) << Show(minimized);
    EXPECT_EQ(minimized.top, -32000) << Show(minimized);
  }
  const RECT client = ClientRect(window_);
  EXPECT_EQ(client.right, 0);
  EXPECT_EQ(client.bottom, 0);

  EXPECT_TRUE(SetWindowPos(window_, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  Settle();
  EXPECT_TRUE(IsIconic(window_));
  EXPECT_TRUE(SameRect(WindowRect(window_), minimized)) << Show(WindowRect(window_));
  EXPECT_EQ(ClientRect(window_).right, 0);

  ShowWindow(window_, SW_RESTORE);
  Settle();
  EXPECT_FALSE(IsIconic(window_));
  EXPECT_TRUE(SameRect(WindowRect(window_), normal)) << Show(WindowRect(window_)) << " for " << Show(normal);
}

// SW_RESTORE returns a window to its normal placement: the rectangle before it was maximised, not one
// set while it was.
TEST_F(WindowAgreement, RestoreFromMaximisedReturnsTheNormalPlacement) {
  MakeShown();
  const RECT normal = WindowRect(window_);
  ShowWindow(window_, SW_SHOWMAXIMIZED);
  Settle();
  ASSERT_TRUE(IsZoomed(window_));
  EXPECT_TRUE(SetWindowPos(window_, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  Settle();
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(placement);
  ASSERT_TRUE(GetWindowPlacement(window_, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_TRUE(SameRect(placement.rcNormalPosition, normal)) << Show(placement.rcNormalPosition);

  ShowWindow(window_, SW_RESTORE);
  Settle();
  EXPECT_FALSE(IsZoomed(window_));
  EXPECT_TRUE(SameRect(WindowRect(window_), normal)) << Show(WindowRect(window_)) << " for " << Show(normal);
  ASSERT_TRUE(GetWindowPlacement(window_, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
}

TEST_F(WindowAgreement, PlacementTellsMinimisedAndNormal) {
  MakeShown();
  const RECT normal = WindowRect(window_);
  ShowWindow(window_, SW_MINIMIZE);
  Settle();
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(placement);
  ASSERT_TRUE(GetWindowPlacement(window_, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_TRUE(SameRect(placement.rcNormalPosition, normal)) << Show(placement.rcNormalPosition);
}

// PostQuitMessage sets the thread's quit state, which outlives the window that was being closed.
TEST_F(WindowAgreement, QuitPostedBeforeDestroyWindowStillArrives) {
  MakeShown();
  QuitOnClose = true;
  ASSERT_TRUE(PostMessageW(window_, WM_CLOSE, 0, 0));
  MSG message = {};
  bool quit = false;
  for (int i = 0; i < 1000 && !quit; ++i) {
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) continue;
    if (message.message == WM_QUIT) {
      quit = true;
      break;
    }
    DispatchMessageW(&message);
  }
  ASSERT_TRUE(quit) << "the loop never heard WM_QUIT";
  EXPECT_EQ(message.hwnd, nullptr);
  EXPECT_EQ(message.wParam, static_cast<WPARAM>(QuitCode));
  EXPECT_FALSE(IsWindow(window_));
  window_ = nullptr;
}

// A quit posted to a window is no message of the window's: it outlives it, as a thread's quit, while the
// window's other posted messages go with it.
TEST_F(WindowAgreement, QuitPostedToTheWindowOutlivesIt) {
  PostsToItselfOnClose = true;
  window_ = CreateOverlapped();
  ASSERT_NE(window_, nullptr);
  MSG message = {};
  bool quit = false;
  for (int i = 0; i < 1000 && !quit; ++i) {
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) continue;
    EXPECT_NE(message.message, static_cast<UINT>(WM_USER)) << "a message of the destroyed window was taken";
    if (message.message == WM_QUIT) {
      quit = true;
      break;
    }
    DispatchMessageW(&message);
  }
  ASSERT_TRUE(quit) << "the loop never heard WM_QUIT";
  EXPECT_FALSE(IsWindow(window_));
  window_ = nullptr;
  EXPECT_EQ(message.hwnd, nullptr);
  EXPECT_EQ(message.wParam, FirstQuitCode);
  EXPECT_FALSE(HeardUserMessage);
}

TEST_F(WindowAgreement, PeekForSentMessagesOnlyLeavesTheQuit) {
  PostQuitMessage(3);
  MSG message = {};
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_SENDMESSAGE));
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
}

// No pointer of a Windows process lies below 64 KiB: DefWindowProcW takes no text from there.
TEST_F(WindowAgreement, SetTextRefusesWhatCannotBeAString) {
  Make();
  ASSERT_TRUE(SetWindowTextW(window_, L"kept"));
  for (const LPARAM bad : {LPARAM{1}, LPARAM{0x1234}, LPARAM{0xFFFF}}) {
    EXPECT_EQ(DefWindowProcW(window_, WM_SETTEXT, 0, bad), 0) << bad;
    wchar_t text[16] = {};
    EXPECT_EQ(GetWindowTextW(window_, text, 16), 4) << bad;
    EXPECT_EQ(std::wstring(text), L"kept") << bad;
  }
}

}  // namespace
