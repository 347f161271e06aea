// Timing for the bench: how long one call of a piece of work takes, as a median over rounds.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

// Keeps the compiler from dropping stores into memory that nothing reads afterwards.
inline void KeepMemory(const void* memory) { asm volatile("" : : "r"(memory) : "memory"); }

// Microseconds per call of `work`. The work is first repeated until a round lasts at least
// `roundSeconds`; then `rounds` such rounds are timed and the median round counts, so that one round
// disturbed by the rest of the machine does not decide the figure.
template <typename Work>
double MicrosecondsPerCall(Work&& work, double roundSeconds = 0.04, int rounds = 7) {
  using Clock = std::chrono::steady_clock;
  const auto timeRound = [&](std::int64_t calls) {
    const auto start = Clock::now();
    for (std::int64_t call = 0; call < calls; ++call) work();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  timeRound(1);  // caches, lazily made textures and the like
  std::int64_t calls = 1;
  while (timeRound(calls) < roundSeconds && calls < (std::int64_t{1} << 40)) calls *= 2;
  std::vector<double> perCall;
  for (int round = 0; round < rounds; ++round) perCall.push_back(timeRound(calls) / static_cast<double>(calls));
  std::sort(perCall.begin(), perCall.end());
  return perCall[perCall.size() / 2] * 1e6;
}
