// Opens and closes a window through our layer, as the program does, and loses one block of its own on
// purpose. The sanitizer tier runs it with its suppressions and expects LeakSanitizer to report that
// block, named after the function that allocated it: the suppressions hide the display's libraries,
// not us.
#include "platform/windows_api.h"

namespace {

char* volatile Kept = nullptr;

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

[[gnu::noinline]] void LoseABlockOnPurpose() {
  Kept = new char[4000];
  Kept[0] = 1;
  Kept = nullptr;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = ProbeProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"LeakProbe";
  RegisterClassExW(&windowClass);
  // Where no display answers, the window is refused; SDL has been started all the same.
  const HWND window = CreateWindowExW(0, L"LeakProbe", L"leak probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                      nullptr, instance, nullptr);
  if (window != nullptr) {
    ShowWindow(window, showCommand);
    DestroyWindow(window);
  }
  LoseABlockOnPurpose();
  return 0;
}
