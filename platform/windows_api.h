// The one place that chooses the platform: the Windows SDK where it exists, our own layer elsewhere.
// Everything above the platform (the program, its tools) includes this header for the Windows interface;
// the tools' extras beyond it are platform/tool_extras.h. Nothing of the platform itself includes it.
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
#endif
