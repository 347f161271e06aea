// The procedure of the program's one window.
#pragma once

#include "platform/windows_api.h"

// WM_SIZE sets the projection for the new client size, WM_DESTROY posts the quit message; every other
// message gets the default handling (which turns WM_CLOSE into DestroyWindow).
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
