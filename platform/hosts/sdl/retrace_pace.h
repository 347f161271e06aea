// The desktop host's stand-in for the display's retrace: the window surface has none to wait for, so a
// timer keeps presentations one display period apart, at most one a period.
#pragma once

#include <cstdint>

namespace retrace_pace {

struct Wait {
  std::uint32_t milliseconds;  // to sleep before the frame goes out
  std::uint64_t nextRetrace;   // the retrace after that one, in the clock's ticks
};

// The wait for a frame that is ready at `now`, when the next retrace comes at `nextRetrace` (0 before the
// first frame) and retraces come `period` ticks apart, `ticksPerSecond` to a second. The sleep is
// rounded up to whole milliseconds, as the host can sleep: woken early, a frame would go out before its
// retrace, and the one after it would find the next retrace more than a period away. A frame late by a
// period or more (or the first) goes at once, and the retraces start again from it.
Wait Next(std::uint64_t now, std::uint64_t nextRetrace, std::uint64_t period, std::uint64_t ticksPerSecond);

}  // namespace retrace_pace
