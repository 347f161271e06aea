// The spin clock and the world matrix that turns the cone about its axis line.
#pragma once

#include <cstdint>

#include "platform/windows_api.h"

// The cone's turn in degrees, single precision: 0 at start, then 1, 2, ..., 359, 0, ... one step per
// drawn frame.
extern FLOAT SpinDegrees;

// SpinDegrees gains one degree; on reaching exactly 360 it goes back to 0.
void AdvanceSpin();

// Sets SpinDegrees to where `steps` calls of AdvanceSpin from 0 leave it: steps mod 360 whole degrees,
// at once, however many steps that is (steps of at least 0).
void SetSpinAfterSteps(std::int64_t steps);

// The world matrix of the rim circle and the cone lines: a turn by SpinDegrees about the axis line
// y = ConeHeightFactor * (x + ConeRadius), z = 0, which passes through the rim point
// (-ConeRadius, 0, 0) and the apex.
D3DXMATRIX SpinWorldMatrix();
