// One frame: the three figures rebuilt, uploaded into their buffers and drawn, then presented.
#pragma once

#include <vector>

#include "platform/windows_api.h"
#include "scene/line_vertex.h"

// Each slot holds at most one buffer; storing a new one releases the old.
extern IDirect3DVertexBuffer9* AxisBuffer;
extern IDirect3DVertexBuffer9* RimBuffer;
extern IDirect3DVertexBuffer9* ConeBuffer;

// Puts the figure into a new vertex buffer and stores it in the slot, releasing what the slot held.
// When the buffer cannot be made or filled the slot is left empty and false comes back, so that a
// frame never draws a stale figure or writes through a buffer it does not hold. The figure's array
// is released here, once uploaded.
bool UploadFigure(std::vector<LineVertex> figure, IDirect3DVertexBuffer9** slot);

// Clears, then draws the axis line, the rim circle and the cone lines inside one scene; no present.
void DrawFrame();

// Draws the frame, presents it and advances the spin clock by one degree.
void RenderFrame();

// Releases the three figure buffers, before the device goes.
void ReleaseFigureBuffers();
