// Timing for the bench: how long one call of a piece of work takes at best, warm.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

// Keeps the compiler from dropping stores into memory that nothing reads afterwards.
inline void KeepMemory(const void* memory) { asm volatile("" : : "r"(memory) : "memory"); }

// Microseconds per call of `work`, at best. The work is first repeated until a round lasts at least
// `roundSeconds`, which also warms caches and maps every page it touches; then `rounds` such rounds are
// timed and the fastest counts: the rest of the machine can only ever slow a round down.
template <typename Work>
double MicrosecondsPerCall(Work&& work, double roundSeconds = 0.02, int rounds = 25) {
  using Clock = std::chrono::steady_clock;
  const auto timeRound = [&](std::int64_t calls) {
    const auto start = Clock::now();
    for (std::int64_t call = 0; call < calls; ++call) work();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  std::int64_t calls = 1;
  while (timeRound(calls) < roundSeconds && calls < (std::int64_t{1} << 40)) calls *= 2;
  double best = std::numeric_limits<double>::infinity();
  for (int round = 0; round < rounds; ++round) best = std::min(best, timeRound(calls) / static_cast<double>(calls));
  return best * 1e6;
}
