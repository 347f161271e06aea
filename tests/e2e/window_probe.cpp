// A small program on our window layer for the end-to-end tests: it opens a window as the demo does
// (class "WindowClass1", 800 x 600 at (100, 100)), shows a test picture through the window bridge as the
// device would, and writes each message it hears on stdout, one line each, so that a test can follow it.
//
// The picture is 80 x 60: four upright bands (red, green, blue, white from left to right) over the top
// half, and the same bands in reverse order over the bottom half.
// Options: --no-frames shows nothing, so that the class background stays on the screen; --say-frames
// writes "frames N" after every tenth frame it has shown at the display's pace.

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/window_bridge.h"
#include "platform/windows_api.h"
#include "tools/draw_window/draw_window.h"

namespace {

constexpr int PictureWidth = 80;
constexpr int PictureHeight = 60;

void Say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  char line[128];
  switch (message) {
    case WM_SIZE:
      std::snprintf(line, sizeof line, "WM_SIZE %d %d %d", static_cast<int>(wParam), LOWORD(lParam), HIWORD(lParam));
      Say(line);
      return 0;
    case WM_MOVE:
      std::snprintf(line, sizeof line, "WM_MOVE %d %d", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      Say(line);
      return 0;
    case WM_CLOSE:
      Say("WM_CLOSE");
      break;
    case WM_DESTROY:
      Say("WM_DESTROY");
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::vector<std::uint32_t> TestPicture() {
  const std::uint32_t bands[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(PictureWidth * PictureHeight));
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) {
      const int band = x * 4 / PictureWidth;
      pixels[static_cast<std::size_t>(y * PictureWidth + x)] = bands[y < PictureHeight / 2 ? band : 3 - band];
    }
  }
  return pixels;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  const bool frames = std::strstr(commandLine, "--no-frames") == nullptr;
  const bool sayFrames = std::strstr(commandLine, "--say-frames") != nullptr;
  long shown = 0;
  if (!RegisterDrawClass(L"WindowClass1", ProbeProc, instance)) return 2;
  const HWND window = CreateWindowExW(0, L"WindowClass1", L"Brevandil probe \u2713", WS_OVERLAPPEDWINDOW, 100, 100,
                                      800, 600, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 3;
  ShowWindow(window, showCommand);
  Say("shown");

  const std::vector<std::uint32_t> picture = TestPicture();
  MSG message = {};
  for (;;) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (message.message == WM_QUIT) break;
    if (frames) {
      window_bridge::PresentFrame(
          window, window_bridge::Frame{FrameView{picture.data(), PictureWidth * 4, PictureWidth, PictureHeight}, 0, 0, {}},
          true);
      if (sayFrames && ++shown % 10 == 0) {
        char line[32];
        std::snprintf(line, sizeof line, "frames %ld", shown);
        Say(line);
      }
    } else {
      GetMessageW(&message, nullptr, 0, 0);  // nothing to draw: wait for the next message
      if (message.message == WM_QUIT) break;
      DispatchMessageW(&message);
    }
  }
  Say("quit");
  return static_cast<int>(message.wParam);
}
