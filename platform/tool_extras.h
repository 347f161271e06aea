// What the tools (and tests) use of the platform beyond the Windows interface: whether the platform has
// said already why the program cannot go on, and, on our own layer, its live objects and, on the desktop
// host, a display that needs no window system. The program itself never includes it.
#pragma once

#include "platform/failure_report.h"
#if !defined(_WIN32)
#include "platform/layer_objects.h"
#if !defined(__EMSCRIPTEN__)
#include "platform/hosts/sdl/headless_display.h"
#endif
#endif
