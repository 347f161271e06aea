// What the layer does for a host, when the host's display changed a window by itself.
#pragma once

#include "platform/user32/user32.h"

namespace window_host {

// The display changed the window's place, size or placement (the host has updated the record); the
// procedure hears what changed since it was last told, as for SetWindowPos (WM_WINDOWPOSCHANGING,
// WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, and through DefWindowProcW WM_MOVE and WM_SIZE). `always` tells
// the size and place even when unchanged.
void TellPlacement(HWND hwnd, bool always);

}  // namespace window_host
