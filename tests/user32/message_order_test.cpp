// The order and meaning of the messages a window hears: creation, showing, sent versus posted messages,
// closing, and the quit message at the end.

#include <gtest/gtest.h>

#include "platform/window_bridge.h"
#include "tests/user32/recording_window.h"

namespace {

// The tests share the recording state at namespace level: the Log and the answers some of them
// set, such as QuitCodeOnDestroy and NcCreateAnswer. No test puts them all back itself, so Reset
// runs on both sides of each.
class MessageOrder : public ::testing::Test {
 protected:
  void SetUp() override { recording::Reset(); }
  void TearDown() override { recording::Reset(); }
};

TEST_F(MessageOrder, CreationAndFirstShowTellTheClientSize) {
  const HWND hwnd = recording::Create(WS_OVERLAPPEDWINDOW, 100, 100, 800, 600);
  ASSERT_NE(hwnd, nullptr);
  // Hidden, an overlapped window hears no size or place yet.
  EXPECT_EQ(recording::Sequence({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}));
  // The pointer is checked but not followed: the CREATESTRUCTW behind WM_CREATE is only good while
  // that message is being handled, and creation has returned by now.
  const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(recording::Of(WM_CREATE)[0].lParam);
  ASSERT_NE(creation, nullptr);

  recording::Log.clear();
  // ShowWindow answers whether the window was visible before the call, not whether the call
  // worked, so FALSE is the right answer here.
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWDEFAULT)) << "it was hidden before";
  // The first show tells them, after its own change, which moved and sized nothing.
  EXPECT_EQ(recording::Sequence({WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}));
  // No window manager under the offscreen driver: no frame, so the client area is the outer size.
  const std::vector<Heard> shown = recording::Of(WM_SIZE);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].hwnd, hwnd);
  EXPECT_EQ(shown[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));
  EXPECT_EQ(LOWORD(shown[0].lParam), 800);
  EXPECT_EQ(HIWORD(shown[0].lParam), 600);
  // WM_MOVE carries the screen position of the client area. Without a frame that is the outer
  // corner, the 100, 100 given at creation.
  EXPECT_EQ(recording::Of(WM_MOVE)[0].lParam, MAKELPARAM(100, 100));
  recording::Log.clear();
  // TRUE because the window was visible; the SW_SHOW after it answers FALSE because this call hid
  // it.
  EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
  EXPECT_TRUE(recording::Of(WM_SIZE).empty()) << "the first show's size is told once";
  EXPECT_TRUE(ShowWindow(hwnd, SW_SHOW)) << "it was visible before";
  EXPECT_TRUE(IsWindowVisible(hwnd));

  RECT client = {};
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  RECT outer = {};
  ASSERT_TRUE(GetWindowRect(hwnd, &outer));
  // GetWindowRect gives edges in screen coordinates, not a size: right is 100 + 800 = 900 and
  // bottom is 100 + 600 = 700. GetClientRect above starts from 0, so there the edges equal the
  // size.
  EXPECT_EQ(outer.left, 100);
  EXPECT_EQ(outer.top, 100);
  EXPECT_EQ(outer.right, 900);
  EXPECT_EQ(outer.bottom, 700);
}

// A first show that moves and sizes the window tells it so, once: nothing held back from creation follows.
TEST_F(MessageOrder, FirstShowMaximisedTellsTheSizeOnce) {
  const HWND hwnd = recording::Create(WS_OVERLAPPEDWINDOW, 100, 100, 320, 240);
  ASSERT_NE(hwnd, nullptr);
  recording::Log.clear();
  ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  const std::vector<Heard> sizes = recording::Of(WM_SIZE);
  // Must stop the test when it fails, since sizes[0] is read next. A second WM_SIZE here would
  // mean that the size kept from creation was told as well as the maximised one.
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
  EXPECT_EQ(recording::Of(WM_MOVE).size(), 1u);
}

// SW_SHOWMINIMIZED activates the window it minimises, once it is minimised; SW_SHOWNA activates none.
TEST_F(MessageOrder, ShowMinimizedActivatesTheWindowOnceMinimised) {
  const HWND first = recording::Create(WS_OVERLAPPEDWINDOW, 0, 0, 320, 240);
  const HWND second = recording::Create(WS_OVERLAPPEDWINDOW, 40, 40, 320, 240);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ShowWindow(first, SW_SHOW);
  ShowWindow(second, SW_SHOWNA);
  // The size is tested first in the same expression, so [0] is not read from an empty list. One
  // activation, and for first, proves that SW_SHOWNA left second inactive.
  EXPECT_TRUE(recording::Of(WM_ACTIVATE).size() == 1 && recording::Of(WM_ACTIVATE)[0].hwnd == first);
  recording::Log.clear();

  ShowWindow(second, SW_SHOWMINIMIZED);
  // Window and message are kept together because the order across the two windows is what counts.
  // Other messages are left out, so that extra ones do not upset the comparison.
  std::vector<std::pair<HWND, UINT>> heard;
  for (const Heard& h : recording::Log) {
    if (h.message == WM_SIZE || h.message == WM_ACTIVATE) heard.emplace_back(h.hwnd, h.message);
  }
  // The size comes before both activations; then first hears that it loses the activation before
  // second hears that it gains it.
  EXPECT_EQ(heard,
            (std::vector<std::pair<HWND, UINT>>{{second, WM_SIZE}, {first, WM_ACTIVATE}, {second, WM_ACTIVATE}}));
  const std::vector<Heard> activations = recording::Of(WM_ACTIVATE);
  ASSERT_EQ(activations.size(), 2u);
  // Entry 1 is the one second heard. The low word of wParam is the activation state and the high
  // word is non-zero for a minimised window.
  EXPECT_EQ(LOWORD(activations[1].wParam), WA_ACTIVE);
  EXPECT_NE(HIWORD(activations[1].wParam), 0) << "it is minimised";
}

TEST_F(MessageOrder, SentMessagesRunAtOncePostedOnesWaitForTheLoop) {
  const HWND hwnd = recording::Create(WS_OVERLAPPEDWINDOW, 0, 0, 320, 240);
  ASSERT_NE(hwnd, nullptr);
  recording::Log.clear();

  // The send returns the procedure's own answer, so the message is already in the Log when the
  // call comes back, with no loop having run.
  EXPECT_EQ(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"sent")), TRUE);
  ASSERT_EQ(recording::Log.size(), 1u);
  EXPECT_EQ(recording::Log[0].message, WM_SETTEXT);

  ASSERT_TRUE(PostMessageW(hwnd, WM_USER + 1, 11, 12));
  ASSERT_TRUE(PostMessageW(nullptr, WM_USER + 2, 21, 22));  // a thread message: no window hears it
  ASSERT_TRUE(PostMessageW(hwnd, WM_USER + 3, 31, 32));
  EXPECT_EQ(recording::Log.size(), 1u) << "nothing posted reaches the procedure before it is dispatched";

  MSG message = {};
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) << "PM_NOREMOVE left it in the queue";
  EXPECT_EQ(message.hwnd, hwnd);
  EXPECT_EQ(message.message, WM_USER + 1);
  EXPECT_EQ(message.wParam, 11u);
  EXPECT_EQ(message.lParam, 12);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.hwnd, nullptr);
  EXPECT_EQ(message.message, WM_USER + 2);
  // With a null window there is no procedure to call: the dispatch answers 0 and the Log keeps its
  // single entry, the WM_SETTEXT from above.
  EXPECT_EQ(DispatchMessageW(&message), 0);
  EXPECT_EQ(recording::Log.size(), 1u);

  // Only WM_USER + 3 is still queued, so draining adds exactly one entry after the sent one.
  recording::Drain();
  ASSERT_EQ(recording::Log.size(), 2u);
  EXPECT_EQ(recording::Log[1].message, WM_USER + 3);
  EXPECT_EQ(recording::Log[1].wParam, 31u);
}

TEST_F(MessageOrder, FiltersChooseByWindowAndRange) {
  const HWND first = recording::Create(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  const HWND second = recording::Create(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Four messages in a known order: two for first, one for second, one for the thread. Each peek
  // below removes one by its filter, out of turn, until only WM_USER + 1 is left.
  PostMessageW(first, WM_USER + 1, 0, 0);
  PostMessageW(second, WM_USER + 2, 0, 0);
  PostMessageW(nullptr, WM_USER + 3, 0, 0);
  PostMessageW(first, WM_APP, 0, 0);

  MSG message = {};
  ASSERT_TRUE(PeekMessageW(&message, second, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 2);
  ASSERT_TRUE(PeekMessageW(&message, reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)), 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 3) << "-1 takes thread messages only";
  ASSERT_TRUE(PeekMessageW(&message, first, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(message.message, WM_APP) << "the range passes over earlier messages outside it";
  // The queue still holds WM_USER + 1 for first, yet the answer is FALSE, because the window
  // filter hides it.
  EXPECT_FALSE(PeekMessageW(&message, second, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 1);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageOrder, CloseDestroysTheWindowAndTheQuitMessageEndsTheLoop) {
  recording::QuitCodeOnDestroy = 0;
  const HWND hwnd = recording::Create(WS_OVERLAPPEDWINDOW, 100, 100, 800, 600);
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOWDEFAULT);
  // Counted while the window is alive, so its destruction has to show as one fewer.
  const int before = window_bridge::LiveWindows();
  recording::Log.clear();

  // The close box posts WM_CLOSE; the default procedure destroys the window; WM_DESTROY posts the quit.
  ASSERT_TRUE(PostMessageW(hwnd, WM_CLOSE, 0, 0));
  MSG message = {};
  std::vector<UINT> taken;
  // The cap of 10 keeps a message that is posted again and again from hanging the test. The loop
  // does not stop at WM_QUIT; it ends when a peek finds nothing, which also proves that nothing
  // follows the quit.
  for (int i = 0; i < 10 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
    taken.push_back(message.message);
    DispatchMessageW(&message);
  }
  EXPECT_EQ(taken, (std::vector<UINT>{WM_CLOSE, WM_QUIT}));
  EXPECT_EQ(message.message, WM_QUIT) << "the record keeps the last message taken";
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(recording::Sequence({WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(window_bridge::LiveWindows(), before - 1);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) << "one quit request, taken once";
}

TEST_F(MessageOrder, QuitComesAfterEveryPostedMessageWithItsCode) {
  // The quit is requested first but must come out last: it waits until no posted message is left,
  // so both thread messages overtake it.
  PostQuitMessage(7);
  PostMessageW(nullptr, WM_USER + 1, 0, 0);
  PostMessageW(nullptr, WM_USER + 2, 0, 0);
  MSG message = {};
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 2);
  // PM_NOREMOVE leaves the quit request pending, so that GetMessageW can take the same one next.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_TRUE(GetMessageW(&message, nullptr, 0, 0) == FALSE) << "GetMessageW answers 0 for the quit message";
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 7u);

  // A quit code that is negative travels as the int it was.
  PostQuitMessage(-3);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  // WPARAM is unsigned and may be wider than int, so the code is cast back before comparing; read
  // as it stands it would be a huge positive number.
  EXPECT_EQ(static_cast<int>(message.wParam), -3);
}

TEST_F(MessageOrder, AFruitlessPeekLeavesTheRecordAlone) {
  MSG message = {};
  // Values that no queued message supplies, so any write to the record by the failing peek would
  // show. The close test relies on this when it reads the last message after its loop.
  message.message = WM_QUIT;
  message.wParam = 42;
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 42u);
}

TEST_F(MessageOrder, MessagesPostedToADestroyedWindowAreDropped) {
  const HWND hwnd = recording::Create(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  ASSERT_NE(hwnd, nullptr);
  PostMessageW(hwnd, WM_USER + 1, 0, 0);
  PostMessageW(nullptr, WM_USER + 2, 0, 0);
  // Destroying the window takes its queued WM_USER + 1 away, while the thread message posted after
  // it stays and is the first found.
  ASSERT_TRUE(DestroyWindow(hwnd));
  MSG message = {};
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 2);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageOrder, AFullQueueRefusesMorePostsUntilItDrains) {
  int accepted = 0;
  while (accepted < 20000 && PostMessageW(nullptr, WM_USER, 0, 0)) ++accepted;
  // The loop stops at the first refusal, the 10001st post. Its own cap of 20000 only matters for a
  // queue without a limit, which then fails here instead of looping on.
  EXPECT_EQ(accepted, 10000);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
  MSG message = {};
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  // Taking one message makes room for one more.
  EXPECT_TRUE(PostMessageW(nullptr, WM_USER, 0, 0));
  // The queue belongs to the thread and not to a window, so the 10000 messages are cleared out
  // here.
  recording::Drain();
}

TEST_F(MessageOrder, FailedCreationLeavesNoWindow) {
  const int before = window_bridge::LiveWindows();
  // Answering -1 to WM_CREATE refuses a window that already exists, so it is still told WM_DESTROY
  // and WM_NCDESTROY, but never a size.
  recording::CreateAnswer = -1;
  EXPECT_EQ(recording::Create(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100), nullptr);
  EXPECT_EQ(recording::Sequence({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
  recording::Log.clear();
  recording::CreateAnswer = 0;
  // Refusing at WM_NCCREATE stops earlier: WM_CREATE is never sent, and so WM_DESTROY is not
  // either. CreateAnswer went back to 0 above so that this is the only refusal.
  recording::NcCreateAnswer = FALSE;
  EXPECT_EQ(recording::Create(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100), nullptr);
  EXPECT_EQ(recording::Sequence({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_NCCREATE, WM_NCDESTROY}));
  EXPECT_EQ(window_bridge::LiveWindows(), before);
}

TEST_F(MessageOrder, LiveWindowsCountsCreatedAndNotYetDestroyed) {
  // Later counts are compared with this one, so windows that exist for other reasons do not
  // matter.
  const int before = window_bridge::LiveWindows();
  std::vector<HWND> made;
  for (int i = 0; i < 3; ++i) made.push_back(recording::Create(WS_OVERLAPPEDWINDOW, 0, 0, 50, 50));
  for (HWND hwnd : made) ASSERT_NE(hwnd, nullptr);
  EXPECT_NE(made[0], made[1]);
  EXPECT_EQ(window_bridge::LiveWindows(), before + 3);
  ASSERT_TRUE(DestroyWindow(made[1]));
  EXPECT_EQ(window_bridge::LiveWindows(), before + 2);
  EXPECT_FALSE(DestroyWindow(made[1])) << "a handle is destroyed once";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  const HWND later = recording::Create(WS_OVERLAPPEDWINDOW, 0, 0, 50, 50);
  EXPECT_NE(later, made[1]) << "a stale handle never names a newer window";
  // Three made, one destroyed, one made again: before + 3 - 1 + 1. The failed second DestroyWindow
  // must not have lowered the count.
  EXPECT_EQ(window_bridge::LiveWindows(), before + 3);
}

}  // namespace
