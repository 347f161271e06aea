// On our own layer the display is chosen when the first window is made; the layer offers a headless one.
#include "tools/draw_window/draw_window.h"

#include "platform/tool_extras.h"

void UseHeadlessDisplay() { sdl_host::UseHeadlessDisplay(); }
