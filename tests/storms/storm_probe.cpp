// A console helper for the window storms under Wine: finds the program's window by class and title, as
// another program on the same desktop would, and puts it through a storm in one go, as fast as the
// window takes each change.
//
//   storm_probe CLASS TITLE resizes COUNT WIDTH HEIGHT  COUNT resizes through the storm's sizes (among
//                                                       them 1 x 1 and larger than the screen), then
//                                                       WIDTH x HEIGHT
//   storm_probe CLASS TITLE minimise-cycles COUNT       COUNT minimise and restore cycles, each waited for
//   storm_probe CLASS TITLE close-during-resizes COUNT  asks the window to close after COUNT resizes and
//                                                       goes on resizing until the window is gone
//
// Prints the window's client size at the end (or how many resizes were made before it was gone).
// Exit code 0 on success, 1 when there is no such window or a change was not taken, 2 for a bad command line.

#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/windows_api.h"
#include "tests/storms/storm_sizes.h"

namespace {

using window_storms::Size;
using window_storms::StormSizeCount;
using window_storms::StormSizes;

constexpr ULONGLONG ChangeTimeoutMs = 5000;

HWND FindProgramWindow(const wchar_t* className, const wchar_t* title) {
  const ULONGLONG deadline = GetTickCount64() + 30000;
  for (;;) {
    const HWND window = FindWindowW(className, title);
    if (window != nullptr || GetTickCount64() >= deadline) return window;
    Sleep(50);
  }
}

bool ReadNumber(const wchar_t* text, int* value) {
  wchar_t* end = nullptr;
  const long number = std::wcstol(text, &end, 10);
  if (end == text || *end != L'\0' || number < 0 || number > 100000) return false;
  *value = static_cast<int>(number);
  return true;
}

bool Resize(HWND window, Size size) {
  return SetWindowPos(window, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) !=
         FALSE;
}

// Waits, bounded, until the window is (or is no longer) minimised.
bool AwaitIconic(HWND window, bool iconic) {
  const ULONGLONG deadline = GetTickCount64() + ChangeTimeoutMs;
  while ((IsIconic(window) != FALSE) != iconic) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(5);
  }
  return true;
}

void PrintClientSize(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  std::printf("client_width=%ld client_height=%ld\n", static_cast<long>(client.right), static_cast<long>(client.bottom));
}

int Usage() {
  std::fputs("usage: storm_probe CLASS TITLE resizes COUNT WIDTH HEIGHT | minimise-cycles COUNT |"
             " close-during-resizes COUNT\n",
             stderr);
  return 2;
}

int Run(int count, wchar_t** arguments) {
  if (count < 5) return Usage();
  const std::wstring command = arguments[3];
  int storms = 0;
  if (!ReadNumber(arguments[4], &storms)) return Usage();
  const HWND window = FindProgramWindow(arguments[1], arguments[2]);
  if (window == nullptr) {
    std::fputs("storm_probe: no such window\n", stderr);
    return 1;
  }

  if (command == L"resizes" && count == 7) {
    Size last = {};
    if (!ReadNumber(arguments[5], &last.width) || !ReadNumber(arguments[6], &last.height)) return Usage();
    for (int i = 0; i < storms; ++i) {
      if (!Resize(window, StormSizes[i % StormSizeCount])) {
        std::fprintf(stderr, "storm_probe: resize %d was refused\n", i);
        return 1;
      }
    }
    if (!Resize(window, last)) return 1;
    PrintClientSize(window);
  } else if (command == L"minimise-cycles" && count == 5) {
    for (int i = 0; i < storms; ++i) {
      ShowWindow(window, SW_MINIMIZE);
      if (!AwaitIconic(window, true)) {
        std::fprintf(stderr, "storm_probe: cycle %d: the window did not minimise\n", i);
        return 1;
      }
      ShowWindow(window, SW_RESTORE);
      if (!AwaitIconic(window, false)) {
        std::fprintf(stderr, "storm_probe: cycle %d: the window did not come back\n", i);
        return 1;
      }
    }
    PrintClientSize(window);
  } else if (command == L"close-during-resizes" && count == 5) {
    int made = 0;
    for (; IsWindow(window) && made < 100000; ++made) {
      if (made == storms) PostMessageW(window, WM_CLOSE, 0, 0);
      if (!Resize(window, StormSizes[made % StormSizeCount])) break;  // gone
    }
    std::printf("resizes=%d\n", made);
  } else {
    return Usage();
  }
  return 0;
}

}  // namespace

// A wide entry (linked with -municode), so that class and title arrive as the W calls take them.
int wmain(int count, wchar_t** arguments) { return Run(count, arguments); }
