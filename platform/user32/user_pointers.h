// No pointer of a Windows process lies in the lowest 64 KiB, where the numbers live that share a parameter
// with pointers (atoms, resource numbers). The layer's calls refuse a pointer there as they refuse none.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace user_pointers {

constexpr std::uintptr_t LowestPointer = 0x10000;

inline bool Usable(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer) >= LowestPointer; }
inline bool Usable(LPARAM pointer) { return static_cast<std::uintptr_t>(pointer) >= LowestPointer; }

}  // namespace user_pointers
