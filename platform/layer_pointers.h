// No pointer of a Windows process lies in the lowest 64 KiB, where the numbers live that share a parameter
// with pointers (atoms, resource numbers, small integers). Every call of the layer (USER32, Direct3D 9,
// D3DX) refuses a pointer there as it refuses none, and an optional one there as it refuses a bad one.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace layer_pointers {

constexpr std::uintptr_t LowestPointer = 0x10000;

inline bool Usable(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer) >= LowestPointer; }
inline bool Usable(LPARAM pointer) { return static_cast<std::uintptr_t>(pointer) >= LowestPointer; }

// For the pointers a call may be given or not: none at all, or one that can be a pointer.
inline bool UsableOrNull(const void* pointer) { return pointer == nullptr || Usable(pointer); }
inline bool UsableOrNull(LPARAM pointer) { return pointer == 0 || Usable(pointer); }

}  // namespace layer_pointers
