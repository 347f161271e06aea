/*
 * Works out frame pacing from its arguments alone; the schedule carries over only in the returned
 * nextRetrace.
 */
#include "platform/hosts/sdl/retrace_pace.h"

namespace retrace_pace {

Wait Next(std::uint64_t now, std::uint64_t nextRetrace, std::uint64_t period, std::uint64_t ticksPerSecond) {
  // The first test keeps the unsigned subtraction from wrapping when the retrace has passed.
  if (nextRetrace > now && nextRetrace - now <= period) {
    const std::uint64_t ticks = nextRetrace - now;
    // At 1000000 ticks a second, 16667 ticks become 17.
    const std::uint64_t milliseconds = (ticks * 1000 + ticksPerSecond - 1) / ticksPerSecond;
    return {static_cast<std::uint32_t>(milliseconds), nextRetrace + period};
  }
  return {0, now + period};
}

}  // namespace retrace_pace
