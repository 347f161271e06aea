// Tries to open a window where there is no display, then uses the NULL window it got as a program that
// checks nothing would. Exits 0 when every call failed quietly and nothing hung.

#include <cstdio>

#include "platform/user32/user32.h"

namespace {
LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}
}  // namespace

int main() {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(WNDCLASSEXW);
  windowClass.lpfnWndProc = ProbeProc;
  windowClass.lpszClassName = L"WindowClass1";
  if (RegisterClassExW(&windowClass) == 0) return 2;
  const HWND hwnd = CreateWindowExW(0, L"WindowClass1", L"Brevandil", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600,
                                    nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (hwnd != nullptr) return 3;
  // A second try fails the same way.
  if (CreateWindowExW(0, L"WindowClass1", L"Brevandil", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, nullptr, nullptr,
                      nullptr, nullptr) != nullptr) {
    return 3;
  }
  RECT rect = {};
  MSG message = {};
  if (ShowWindow(hwnd, SW_SHOWDEFAULT) || UpdateWindow(hwnd) || GetClientRect(hwnd, &rect) || DestroyWindow(hwnd)) return 4;
  if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return 5;
  if (GetMessageW(&message, nullptr, 0, 0) != -1) return 6;  // nothing could ever arrive: no waiting
  PostQuitMessage(0);
  if (GetMessageW(&message, nullptr, 0, 0) != 0 || message.message != WM_QUIT) return 7;
  std::puts("every call failed quietly");
  return 0;
}
