// The three line figures of the scene, in world space: y is up, the cone's base lies in the plane y = 0
// centred on the origin, its apex on the y axis. A builder creates the array and hands it to the
// caller, who owns it. The builders keep no state: the same arguments always give the same vertices.
#pragma once

#include <vector>

#include "platform/windows_api.h"
#include "scene/line_vertex.h"

// One line of a line list, 2 vertices: the cone's generator through the rim point (-ConeRadius, 0, 0)
// and the apex, prolonged from x = -10 to x = 10 in the plane z = 0.
std::vector<LineVertex> BuildAxisLine(D3DCOLOR color);

// The base circle as a line strip of `segments` lines, segments + 1 vertices, starting at
// (radius, 0, 0). The angle accumulates step by step in single precision, so the last vertex closes
// the strip only within rounding. A count that is not positive gives an empty figure.
std::vector<LineVertex> BuildRimCircle(FLOAT radius, INT segments, D3DCOLOR color);

// `count` lines of a line list, 2 x count vertices: pairs (apex, rim point) whose rim points go twice
// around the rim. A count that is not positive gives an empty figure.
std::vector<LineVertex> BuildConeLines(FLOAT radius, INT count, D3DCOLOR color);
