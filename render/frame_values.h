// The fixed values of every frame: colours, counts and the radius handed to the figure builders.
// Header-only, so that tools which never touch a device (brevandil-numbers) build the same figures.
#pragma once

#include "platform/windows_api.h"
#include "scene/scene_constants.h"

constexpr D3DCOLOR ClearColor = 0xFF000000;  // opaque black
constexpr D3DCOLOR AxisColor = 0x00FF0000;   // red; the alpha byte plays no part, blending stays off
constexpr D3DCOLOR ConeColor = 0x00FFFF00;   // yellow, for the rim circle and the cone lines
constexpr INT RimSegments = 50;
constexpr INT ConeLineCount = 32;
constexpr FLOAT FigureRadius = static_cast<FLOAT>(ConeRadius);
