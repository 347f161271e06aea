// The process's resident memory, as Linux counts it.
#pragma once

#include <cstdint>

// Resident memory in KiB, from /proc/self/statm; -1 when it cannot be read.
std::int64_t ResidentKib();
