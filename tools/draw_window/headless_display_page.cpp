// On the page every window is the page's own: a hidden one shows nothing and needs no other display.
#include "tools/draw_window/draw_window.h"

void UseHeadlessDisplay() {}
