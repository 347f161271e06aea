// The one place that chooses the platform: the Windows SDK where it exists, our own layer elsewhere.
// Everything above the platform (the program, its tools) includes this header and nothing else of the
// platform's.
#pragma once

#if defined(_WIN32)
// The wide (W) forms throughout, so that IDC_ARROW and friends have the W calls' types.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>
#else
#include "platform/win_types.h"
#include "platform/kernel32/kernel32.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"
#include "platform/user32/user32.h"
// Beyond the Windows interface, for the tools and tests that run on our layer: its live objects and, on
// the desktop host, a display that needs no window system.
#include "platform/layer_objects.h"
#if !defined(__EMSCRIPTEN__)
#include "platform/hosts/sdl/headless_display.h"
#endif
#endif
// Whether the platform has said already why the program cannot go on (never, where the SDK is the platform).
#include "platform/failure_report.h"
