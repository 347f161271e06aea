// The two numbers that fix the cone's shape.
#pragma once

#include "platform/windows_api.h"

// The radius of the cone's base, in world units. The builders receive it rounded to single precision;
// the axis line and the spin matrix read it in double precision.
constexpr double ConeRadius = 2.0;

// The apex stands this many radii above the centre of the base, and the axis line rises this many
// units for each unit across.
constexpr INT ConeHeightFactor = 3;
