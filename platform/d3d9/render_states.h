// The render states a device knows, with the values a new device starts from.
#pragma once

#include <array>

#include "platform/d3d9/d3d9_types.h"

namespace d3d9_layer {

// One slot per state number up to the highest documented state.
inline constexpr std::size_t RenderStateSlots = 210;

struct RenderStates {
  std::array<DWORD, RenderStateSlots> value = {};
  std::array<bool, RenderStateSlots> known = {};
};

// The documented defaults; D3DRS_ZENABLE is on only when the device was given a depth buffer.
RenderStates DefaultRenderStates(bool hasDepthBuffer);

// Whether the device takes that value for the state: a value the state cannot have is refused, and so is
// any value but the default for the states the device does not act on (the list in d3d9.h).
bool IsAcceptedValue(D3DRENDERSTATETYPE state, DWORD value);

inline bool IsRenderState(const RenderStates& states, D3DRENDERSTATETYPE state) {
  const auto index = static_cast<std::size_t>(state);
  return static_cast<int>(state) >= 0 && index < RenderStateSlots && states.known[index];
}

}  // namespace d3d9_layer
