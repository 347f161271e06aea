// On Windows every process has a desktop to make hidden windows on: there is nothing to choose.
#include "tools/draw_window/draw_window.h"

void UseHeadlessDisplay() {}
