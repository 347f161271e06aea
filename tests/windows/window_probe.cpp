// A console helper for the program's tests: finds a top-level window by class and title, as another
// program on the same desktop would, reports where it is, and moves it through the states a user would:
// resized, minimised, restored, closed.
//
//   window_probe CLASS TITLE find [TIMEOUT_MS]   waits for the window to be shown, then prints its state
//   window_probe CLASS TITLE resize WIDTH HEIGHT outer size, the position stays
//   window_probe CLASS TITLE minimize | restore
//   window_probe CLASS TITLE close               asks it to close, as the close box does
//
// The state is one line of key=value pairs: outer rectangle, client size, client origin on the screen,
// and whether the window is visible and minimised. Exit code 0 on success, 1 when there is no such
// window, 2 for a bad command line.

#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/windows_api.h"

namespace {

// The window exists from CreateWindowExW on, before the program has shown it: a probe that looks for a
// window to watch waits for it to be shown as well, or it would report the moment between the two.
HWND FindProgramWindow(const wchar_t* className, const wchar_t* title, DWORD timeoutMs, bool shown) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    const HWND window = FindWindowW(className, title);
    if ((window != nullptr && (!shown || IsWindowVisible(window))) || GetTickCount64() >= deadline) return window;
    Sleep(50);
  }
}

void PrintState(HWND window) {
  RECT outer = {};
  RECT client = {};
  POINT origin = {0, 0};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  ClientToScreen(window, &origin);
  std::printf("left=%ld top=%ld right=%ld bottom=%ld client_width=%ld client_height=%ld client_x=%ld client_y=%ld "
              "visible=%d minimized=%d\n",
              outer.left, outer.top, outer.right, outer.bottom, client.right, client.bottom, origin.x, origin.y,
              IsWindowVisible(window) ? 1 : 0, IsIconic(window) ? 1 : 0);
  std::fflush(stdout);
}

bool ReadNumber(const wchar_t* text, int* value) {
  wchar_t* end = nullptr;
  const long number = std::wcstol(text, &end, 10);
  if (end == text || *end != L'\0' || number < 0 || number > 100000) return false;
  *value = static_cast<int>(number);
  return true;
}

int Usage() {
  std::fputs("usage: window_probe CLASS TITLE find [TIMEOUT_MS] | resize WIDTH HEIGHT | minimize | restore | close\n",
             stderr);
  return 2;
}

int Run(int count, wchar_t** arguments) {
  if (count < 4) return Usage();
  const std::wstring command = arguments[3];
  int timeoutMs = 0;
  if (command == L"find" && count == 5 && !ReadNumber(arguments[4], &timeoutMs)) return Usage();

  const HWND window = FindProgramWindow(arguments[1], arguments[2], static_cast<DWORD>(timeoutMs), command == L"find");
  if (window == nullptr) {
    std::fputs("window_probe: no such window\n", stderr);
    return 1;
  }
  if (command == L"find" && count <= 5) {
    PrintState(window);
  } else if (command == L"resize" && count == 6) {
    int width = 0;
    int height = 0;
    if (!ReadNumber(arguments[4], &width) || !ReadNumber(arguments[5], &height)) return Usage();
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PrintState(window);
  } else if ((command == L"minimize" || command == L"restore") && count == 4) {
    ShowWindow(window, command == L"minimize" ? SW_MINIMIZE : SW_RESTORE);
    PrintState(window);
  } else if (command == L"close" && count == 4) {
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else {
    return Usage();
  }
  return 0;
}

}  // namespace

// A wide entry (linked with -municode), so that class and title arrive as the W calls take them.
int wmain(int count, wchar_t** arguments) { return Run(count, arguments); }
