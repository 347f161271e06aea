// The orthographic view of the scene for a client size.
#pragma once

#include "platform/windows_api.h"

// Left-handed, off-centre orthographic projection 20 world units wide (x from -10 to 10), as tall as
// the client's aspect makes it, z from -20 to 20. A zero width (a minimised window) or a zero height
// gives non-finite elements, without any fault: the matrix is unusable until the next size with both
// extents replaces it.
D3DXMATRIX OrthoProjection(INT width, INT height);
