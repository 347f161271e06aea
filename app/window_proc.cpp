/*
 * Routes resizes to the projection and the window's destruction to the main loop's end.
 */
#include "app/window_proc.h"

#include "render/device_lifetime.h"

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      // A minimised window reports 0 by 0 here.
      ApplyProjection(LOWORD(lParam), HIWORD(lParam));
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}
