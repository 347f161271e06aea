/*
 * Test support that logs what a window procedure receives and lets a test steer its answers.
 * Create registers the class when needed, and messages sent during creation are already in Log
 * when it returns. Drain dispatches what is queued, which adds further entries; Of and Sequence
 * only filter Log. All of it shares namespace-level state, so a test calls Reset to avoid
 * inheriting entries or answers.
 */
#include "tests/user32/recording_window.h"

#include <algorithm>

#include "platform/window_bridge.h"

namespace recording {

std::vector<Heard> Log;
LRESULT NcCreateAnswer = TRUE;
LRESULT CreateAnswer = 0;
int QuitCodeOnDestroy = -1;
const wchar_t* const ClassName = L"RecordingWindow";

namespace {

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool position = message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED;
  // Copied now because lParam points at the sender's WINDOWPOS, which may be gone when a test
  // reads the log.
  const UINT flags = position ? reinterpret_cast<const WINDOWPOS*>(lParam)->flags : 0u;
  Log.push_back(Heard{hwnd, message, wParam, lParam, flags});
  switch (message) {
    case WM_NCCREATE:
      // Run for its side effects only; the test's answer replaces its result, and FALSE makes
      // creation fail.
      DefWindowProcW(hwnd, message, wParam, lParam);
      return NcCreateAnswer;
    case WM_CREATE:
      return CreateAnswer;
    case WM_DESTROY:
      if (QuitCodeOnDestroy >= 0) PostQuitMessage(QuitCodeOnDestroy);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterClassOnce() {
  // The static's initializer runs on the first call only, so later calls register nothing.
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(WNDCLASSEXW);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
    windowClass.lpszClassName = ClassName;
    return RegisterClassExW(&windowClass);
  }();
  (void)atom;
}

HWND Create(DWORD style, int x, int y, int width, int height) {
  RegisterClassOnce();
  return CreateWindowExW(0, ClassName, L"recording", style, x, y, width, height, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

std::vector<Heard> Of(UINT message) {
  std::vector<Heard> found;
  std::copy_if(Log.begin(), Log.end(), std::back_inserter(found), [message](const Heard& h) { return h.message == message; });
  return found;
}

std::vector<UINT> Sequence(const std::vector<UINT>& interesting) {
  std::vector<UINT> kinds;
  for (const Heard& h : Log) {
    if (std::find(interesting.begin(), interesting.end(), h.message) != interesting.end()) kinds.push_back(h.message);
  }
  return kinds;
}

long long Drain() {
  MSG message = {};
  long long quit = -1;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT doesn't end the loop: messages behind it are still dispatched, and a later quit code
    // replaces an earlier one.
    if (message.message == WM_QUIT) quit = static_cast<long long>(message.wParam);
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return quit;
}

void Reset() {
  // Restored before windows are closed, so their WM_DESTROY posts no quit message.
  NcCreateAnswer = TRUE;
  CreateAnswer = 0;
  QuitCodeOnDestroy = -1;
  for (int guard = 0; window_bridge::LiveWindows() > 0 && guard < 100; ++guard) {
    // Any window left by a failed test: find it through a broadcast that destroys its receiver.
    SendMessageW(HWND_BROADCAST, WM_CLOSE, 0, 0);
  }
  // Must precede the clear, since dispatching appends to Log.
  Drain();
  Log.clear();
}

}  // namespace recording
