// Size and place: what WM_SIZE and WM_MOVE carry when the program or the user (through the window
// manager, played here by SDL events) resizes, minimises, maximises, restores or closes a window.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/user32/user32_testing.h"
#include "platform/window_bridge.h"
#include "tests/user32/recording_window.h"

namespace {

// The two halves of an LPARAM, each from 0 to 65535; they are held as int so that they compare
// directly with what LOWORD and HIWORD give.
struct Packing {
  int low;
  int high;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Packing; without it a failure prints raw bytes.
void PrintTo(const Packing& p, std::ostream* out) { *out << p.low << "," << p.high; }

class WordPacking : public ::testing::TestWithParam<Packing> {};

TEST_P(WordPacking, MakeLParamRoundTripsThroughLowAndHighWord) {
  const Packing p = GetParam();
  const LPARAM packed = MAKELPARAM(p.low, p.high);
  EXPECT_EQ(LOWORD(packed), p.low);
  EXPECT_EQ(HIWORD(packed), p.high);
  // The largest case, 65535 by 65535, packs to 0xFFFFFFFF. Widened as a signed 32-bit value it
  // would be -1 with the upper half all ones, and the shift would not give 0.
  EXPECT_EQ(static_cast<std::uint64_t>(packed) >> 32, 0u) << "a client size packs into the low 32 bits";
}

// The lopsided pairs, 1 by 65535 and 65535 by 1, fail if the halves are swapped, which equal
// halves could not show.
INSTANTIATE_TEST_SUITE_P(Sizes, WordPacking,
                         ::testing::Values(Packing{800, 600}, Packing{0, 0}, Packing{784, 562}, Packing{1, 65535},
                                           Packing{65535, 1}, Packing{65535, 65535}),
                         [](const ::testing::TestParamInfo<Packing>& caseInfo) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ within the suite, so 800 and 600 become "800x600".
                           return std::to_string(caseInfo.param.low) + "x" + std::to_string(caseInfo.param.high);
                         });

TEST(WordPacking, SignedCoordinatesComeBackSigned) {
  const LPARAM packed = MAKELPARAM(-8, -30);
  EXPECT_EQ(GET_X_LPARAM(packed), -8);
  EXPECT_EQ(GET_Y_LPARAM(packed), -30);
  // Read unsigned, the same half is 65528 rather than -8, so a place left of or above the origin
  // has to be read with the GET_X and GET_Y macros.
  EXPECT_EQ(LOWORD(packed), 0xFFF8);
}

class Placement : public ::testing::Test {
 protected:
  // Showing the window brings messages of its own. They are drained and then cleared from the log,
  // so each test counts from an empty log and a shown window of 800 by 600 at 100,100.
  void SetUp() override {
    recording::Reset();
    hwnd_ = recording::Create(WS_OVERLAPPEDWINDOW, 100, 100, 800, 600);
    ASSERT_NE(hwnd_, nullptr);
    ShowWindow(hwnd_, SW_SHOWDEFAULT);
    recording::Drain();
    recording::Log.clear();
  }
  // Runs even when an ASSERT has ended the test early.
  void TearDown() override { recording::Reset(); }

  SDL_Window* Sdl() const { return SDL_GetWindowFromID(user32_testing::SdlWindowId(hwnd_)); }

  // What a window manager's change looks like to SDL's event queue.
  void WindowManagerSays(Uint8 event, int data1 = 0, int data2 = 0) const {
    // SDL copies the event into its queue, so a local will do. Only the event is made: SDL's own
    // record of the window's size and state stays as it was, and the messages come once the queue
    // is read. A failed ASSERT here leaves this helper only, not the test that called it.
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = user32_testing::SdlWindowId(hwnd_);
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  // Each WM_SIZE in the log as its kind and packed size. Comparing the whole list checks kind,
  // size and count at once, so a doubled message fails too.
  static std::vector<std::pair<WPARAM, LPARAM>> Sizes() {
    std::vector<std::pair<WPARAM, LPARAM>> sizes;
    for (const Heard& h : recording::Of(WM_SIZE)) sizes.emplace_back(h.wParam, h.lParam);
    return sizes;
  }

  HWND hwnd_ = nullptr;
};

TEST_F(Placement, ResizingByTheUserSendsTheNewClientSizeOnce) {
  SDL_SetWindowSize(Sdl(), 640, 480);  // the window manager resizes the client area
  recording::Drain();
  EXPECT_EQ(Sizes(), (std::vector<std::pair<WPARAM, LPARAM>>{{SIZE_RESTORED, MAKELPARAM(640, 480)}}));
  EXPECT_TRUE(recording::Of(WM_MOVE).empty()) << "the client area did not move";
  RECT client = {};
  ASSERT_TRUE(GetClientRect(hwnd_, &client));
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(window_bridge::ClientSize(hwnd_, &width, &height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);

  // SDL reports a resize twice (changed, then resized); the same size again is no news.
  WindowManagerSays(SDL_WINDOWEVENT_RESIZED, 640, 480);
  recording::Drain();
  // The log was not cleared, so the one entry is still that of the first resize.
  EXPECT_EQ(Sizes().size(), 1u);
}

TEST_F(Placement, SetWindowPosSetsTheOuterRectangleAndTellsAtOnce) {
  ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, 40, 30, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE));
  // Sent during the call, as Windows does, not left for the loop: the move before the size.
  EXPECT_EQ(recording::Sequence({WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  const auto* position = reinterpret_cast<const WINDOWPOS*>(recording::Of(WM_WINDOWPOSCHANGED)[0].lParam);
  (void)position;  // only valid during the call
  // The client size equals the outer size asked for: no border or caption is taken off here, even
  // for an overlapped window.
  EXPECT_EQ(Sizes(), (std::vector<std::pair<WPARAM, LPARAM>>{{SIZE_RESTORED, MAKELPARAM(500, 400)}}));
  EXPECT_EQ(recording::Of(WM_MOVE)[0].lParam, MAKELPARAM(40, 30));
  RECT outer = {};
  ASSERT_TRUE(GetWindowRect(hwnd_, &outer));
  EXPECT_EQ(outer.left, 40);
  EXPECT_EQ(outer.top, 30);
  EXPECT_EQ(outer.right, 540);
  EXPECT_EQ(outer.bottom, 430);

  recording::Log.clear();
  // SWP_NOMOVE makes the 0,0 count for nothing, so the window stays at 40,30 and only its size
  // changes. MoveWindow then repeats 300 by 200 at a new place, so only the move is news.
  ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER));
  ASSERT_TRUE(MoveWindow(hwnd_, 10, 20, 300, 200, TRUE));
  EXPECT_EQ(recording::Sequence({WM_SIZE, WM_MOVE}), (std::vector<UINT>{WM_SIZE, WM_MOVE}))
      << "a resize without a move, then a move without a resize";
  recording::Drain();
  EXPECT_EQ(recording::Of(WM_SIZE).size(), 1u) << "the display's own report of the change is no news";
}

// Coordinates at the ends of an int move the window far away, and no sum with them overflows.
TEST_F(Placement, ExtremeCoordinatesAreHeldFarAway) {
  ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, INT32_MAX, INT32_MIN, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE));
  RECT outer = {};
  ASSERT_TRUE(GetWindowRect(hwnd_, &outer));
  // Only a distance beyond 1048576 is asked for, not an exact limit. The size must survive:
  // INT32_MAX + 100 would overflow if the right edge were summed from the raw value.
  EXPECT_GT(outer.left, 1 << 20);
  EXPECT_LT(outer.top, -(1 << 20));
  EXPECT_EQ(outer.right - outer.left, 100);
  EXPECT_EQ(outer.bottom - outer.top, 100);
  // SWP_NOMOVE keeps the window at its far place, so the huge width is added to an already large
  // left edge. The negative height must not turn the rectangle upside down.
  ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, 10, 20, INT32_MAX, -5, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE));
  ASSERT_TRUE(GetWindowRect(hwnd_, &outer));
  EXPECT_GE(outer.right, outer.left);
  EXPECT_GE(outer.bottom, outer.top);
}

TEST_F(Placement, MovingByTheUserSendsTheNewPlaceOnly) {
  SDL_SetWindowPosition(Sdl(), 130, 140);  // the window manager moves the client area
  // Repeats the place just set; however many reports are queued, one WM_MOVE is expected.
  WindowManagerSays(SDL_WINDOWEVENT_MOVED, 130, 140);
  recording::Drain();
  const std::vector<Heard> moves = recording::Of(WM_MOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].lParam, MAKELPARAM(130, 140));
  EXPECT_TRUE(Sizes().empty()) << "the client area kept its size";
}

TEST_F(Placement, MinimisingTellsZeroByZeroAndRestoringTheRealSize) {
  WindowManagerSays(SDL_WINDOWEVENT_MINIMIZED);
  recording::Drain();
  EXPECT_TRUE(IsIconic(hwnd_));
  // Starts from ones, as the sizes below start from -1, so that the zeros can only have been
  // written by the calls.
  RECT client = {1, 1, 1, 1};
  ASSERT_TRUE(GetClientRect(hwnd_, &client));
  EXPECT_EQ(client.right, 0);
  EXPECT_EQ(client.bottom, 0);
  int width = -1;
  int height = -1;
  ASSERT_TRUE(window_bridge::ClientSize(hwnd_, &width, &height));
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);

  // The event carries no size, so the 800 by 600 told below has to be remembered from before the
  // minimise.
  WindowManagerSays(SDL_WINDOWEVENT_RESTORED);
  recording::Drain();
  EXPECT_FALSE(IsIconic(hwnd_));
  EXPECT_EQ(Sizes(), (std::vector<std::pair<WPARAM, LPARAM>>{{SIZE_MINIMIZED, MAKELPARAM(0, 0)},
                                                             {SIZE_RESTORED, MAKELPARAM(800, 600)}}));
  // Each is a change of placement, as the flag that Windows adds to the WINDOWPOS says (0x8000).
  const std::vector<Heard> changes = recording::Of(WM_WINDOWPOSCHANGED);
  ASSERT_EQ(changes.size(), 2u);
  // The flags are read from the log's own field, as the WINDOWPOS behind lParam is gone once the
  // message has been handled.
  for (const Heard& change : changes) EXPECT_NE(change.positionFlags & 0x8000u, 0u) << std::hex << change.positionFlags;
}

TEST_F(Placement, MaximisingTellsSizeMaximized) {
  WindowManagerSays(SDL_WINDOWEVENT_MAXIMIZED);
  recording::Drain();
  EXPECT_TRUE(IsZoomed(hwnd_));
  // Must hold before the first element is read. The maximised size itself is left open; only the
  // kind is checked.
  ASSERT_EQ(Sizes().size(), 1u);
  EXPECT_EQ(Sizes()[0].first, static_cast<WPARAM>(SIZE_MAXIMIZED));
}

TEST_F(Placement, ShowWindowMinimisesAndRestoresOnTheSpot) {
  // ShowWindow returns whether the window was visible before. A minimised window still counts as
  // visible, so the restore below returns true as well. Nothing is drained: the messages have to
  // come during the calls.
  EXPECT_TRUE(ShowWindow(hwnd_, SW_MINIMIZE));
  EXPECT_TRUE(IsIconic(hwnd_));
  EXPECT_TRUE(ShowWindow(hwnd_, SW_RESTORE));
  EXPECT_FALSE(IsIconic(hwnd_));
  EXPECT_EQ(Sizes(), (std::vector<std::pair<WPARAM, LPARAM>>{{SIZE_MINIMIZED, MAKELPARAM(0, 0)},
                                                             {SIZE_RESTORED, MAKELPARAM(800, 600)}}));
}

// Maximised or minimised straight after SetWindowPos placed it, a window is restored where it was put,
// and its placement names that rectangle as its normal one.
TEST_F(Placement, RestoringGoesBackToWhereSetWindowPosPutTheWindow) {
  for (const int away : {SW_MAXIMIZE, SW_MINIMIZE}) {
    SCOPED_TRACE(away == SW_MAXIMIZE ? "maximised" : "minimised");
    // A different left edge for each round, so the second cannot pass on a rectangle remembered
    // from the first.
    const int left = away == SW_MAXIMIZE ? 40 : 60;
    ASSERT_TRUE(SetWindowPos(hwnd_, nullptr, left, 30, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE));
    ShowWindow(hwnd_, away);
    WINDOWPLACEMENT placement = {};
    // Win32 asks for the length to be filled in before the call.
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(hwnd_, &placement));
    // Only width and height are compared: Win32 gives this rectangle in workspace coordinates,
    // which can be offset from the screen coordinates of GetWindowRect.
    EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, 500);
    EXPECT_EQ(placement.rcNormalPosition.bottom - placement.rcNormalPosition.top, 400);
    ShowWindow(hwnd_, SW_RESTORE);
    RECT outer = {};
    ASSERT_TRUE(GetWindowRect(hwnd_, &outer));
    EXPECT_EQ(outer.left, left);
    EXPECT_EQ(outer.top, 30);
    EXPECT_EQ(outer.right, left + 500);
    EXPECT_EQ(outer.bottom, 430);
    // Takes in the display's reports of this round, so that none is left to arrive after the next
    // SetWindowPos.
    recording::Drain();
  }
}

TEST_F(Placement, TheCloseBoxPostsWmClose) {
  WindowManagerSays(SDL_WINDOWEVENT_CLOSE);
  MSG message = {};
  // SetUp emptied the queue, so the first message found must come from the close event, which this
  // call itself turns into a message.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.hwnd, hwnd_);
  EXPECT_EQ(message.message, WM_CLOSE);
  EXPECT_TRUE(recording::Of(WM_CLOSE).empty()) << "posted, not sent: the loop dispatches it";
  EXPECT_TRUE(IsWindow(hwnd_));
  // The window goes only now, when its procedure handles WM_CLOSE; a program that keeps the
  // message from default handling could stay open.
  DispatchMessageW(&message);
  EXPECT_FALSE(IsWindow(hwnd_));
}

TEST_F(Placement, TheSystemMenuCommandsReachTheirMessages) {
  SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(hwnd_));
  SendMessageW(hwnd_, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(hwnd_));
  SendMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
  // Unlike the close box, SC_CLOSE has run its whole course by the time SendMessageW returns, with
  // no loop needed to dispatch WM_CLOSE.
  EXPECT_EQ(recording::Sequence({WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(hwnd_));
}

}  // namespace
