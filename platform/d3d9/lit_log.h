// The log of the pixels that lines lit, in the order lit, for a clear that writes back only those.
//
// It is a row of 32-bit words. A word below RunMark is one pixel (x, y), as its offset y·pitch + x in the
// back buffer, which on a back buffer of at most 16384 × 16384 pixels is below 2^28. A word with RunMark
// set opens the record of a run: RunWords words from which the pixels of many strips of one line follow,
// each where the strip before it leads (LitRun). Writing the record instead of a word for each pixel
// leaves the line's inner loop one store a pixel, the pixel itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace d3d9_layer {

struct LitLog {
  std::uint32_t* entries;
  std::size_t count;  // words, not pixels
  std::size_t capacity;
  bool overflowed;  // a line did not fit: the log no longer holds every lit pixel
};

// Strips of one line, all inside the target. The pixel of the first lies at `offset`; from one strip to
// the next, `fraction` grows by `growth` modulo 2^64 and the offset by majorMove, and by minorMove as
// well where the fraction carries (line_raster.h: the carry walk, why those are the line's pixels).
struct LitRun {
  std::uint64_t offset;
  std::uint64_t fraction;
  std::uint64_t growth;
  std::uint64_t majorMove;  // modulo 2^64: a move up or to the left is added as it is
  std::uint64_t minorMove;
};

// Calls visit(strip, offset) for the first `count` strips of `run`, counted from 0.
template <typename Visit>
inline void WalkRun(const LitRun& run, std::int64_t count, Visit&& visit) {
  std::uint64_t offset = run.offset;
  std::uint64_t fraction = run.fraction;
  const std::uint64_t growth = run.growth;
  const std::uint64_t majorMove = run.majorMove;
  const std::uint64_t minorMove = run.minorMove;
  // Four strips to a turn of the loop share its count and jump: a frame of 784 x 562 takes a sixth less.
#pragma GCC unroll 4
  for (std::int64_t strip = 0; strip < count; ++strip) {
    visit(strip, offset);
    const bool carried = __builtin_add_overflow(fraction, growth, &fraction);
    offset += majorMove + (minorMove & (std::uint64_t{0} - static_cast<std::uint64_t>(carried)));
  }
}

// Which way a run goes across the buffer, kept with it so that the tiles it crosses can be found without
// walking it: a row a strip (y-major) or a column a strip, the minor coordinate rising or falling, and
// moving at every strip (a slope of 1) or where the fraction carries.
struct RunCourse {
  bool yMajor;
  bool falling;
  bool everyStrip;
};

// A run as the log holds it.
struct LoggedRun {
  LitRun run;
  std::int64_t count;
  RunCourse course;
};

inline constexpr std::uint32_t RunMark = 0x80000000u;
inline constexpr std::size_t RunWords = 8;

// Writes the record of the first `count` strips of `run` at `at`; returns the word after it. The count is
// below 2^16, as the sides of a target are, and every move fits in 32 bits on a back buffer of at most
// 16384 × 16384 pixels.
inline std::uint32_t* LogRun(std::uint32_t* at, const LitRun& run, std::int64_t count, RunCourse course) {
  at[0] = RunMark | std::uint32_t{course.everyStrip} << 20 | std::uint32_t{course.falling} << 19 |
          std::uint32_t{course.yMajor} << 18 | static_cast<std::uint32_t>(count);
  at[1] = static_cast<std::uint32_t>(run.offset);
  at[2] = static_cast<std::uint32_t>(run.fraction);
  at[3] = static_cast<std::uint32_t>(run.fraction >> 32);
  at[4] = static_cast<std::uint32_t>(run.growth);
  at[5] = static_cast<std::uint32_t>(run.growth >> 32);
  at[6] = static_cast<std::uint32_t>(run.majorMove);
  at[7] = static_cast<std::uint32_t>(run.minorMove);
  return at + RunWords;
}

inline LoggedRun ReadRun(const std::uint32_t* at) {
  // The moves, each 32 bits wide, taken back to 64 with their signs.
  const auto move = [](std::uint32_t word) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(word)));
  };
  const std::uint32_t first = at[0];
  return LoggedRun{LitRun{at[1], std::uint64_t{at[3]} << 32 | at[2], std::uint64_t{at[5]} << 32 | at[4],
                          move(at[6]), move(at[7])},
                   static_cast<std::int64_t>(first & 0xFFFFu),
                   RunCourse{(first >> 18 & 1u) != 0, (first >> 19 & 1u) != 0, (first >> 20 & 1u) != 0}};
}

// How often the fraction of a run carries before strip `strip`: ⌊(fraction + strip·growth) / 2^64⌋.
inline std::int64_t CarriesIn(const LitRun& run, std::int64_t strip) {
  using Wide = unsigned __int128;
  return static_cast<std::int64_t>((Wide{run.growth} * static_cast<std::uint64_t>(strip) + run.fraction) >> 64);
}

// How far the minor coordinate has moved at strip `strip` of a run: one for each carry of the fraction
// so far, or one a strip at a slope of 1.
inline std::int64_t MinorMovesAt(const LoggedRun& logged, std::int64_t strip) {
  return CarriesIn(logged.run, strip) + (logged.course.everyStrip ? strip : 0);
}

// Calls visit(offset) for every pixel of a run, in order.
template <typename Visit>
inline void ForEachPixelOf(const LoggedRun& logged, Visit&& visit) {
  WalkRun(logged.run, logged.count,
          [&visit](std::int64_t, std::uint64_t offset) { visit(static_cast<std::uint32_t>(offset)); });
}

// Calls onPixel(offset) for each word of one pixel and onRun(run) for each record in the words
// [word, end), in the order they were logged.
template <typename OnPixel, typename OnRun>
inline void ForEachLogged(const std::uint32_t* word, const std::uint32_t* end, OnPixel&& onPixel, OnRun&& onRun) {
  while (word < end) {
    if (*word < RunMark) {
      onPixel(*word);
      ++word;
    } else {
      onRun(ReadRun(word));
      word += RunWords;
    }
  }
}

// Calls visit(offset) for every pixel logged in the words [word, end), in the order they were lit.
template <typename Visit>
inline void ForEachLoggedPixel(const std::uint32_t* word, const std::uint32_t* end, Visit&& visit) {
  ForEachLogged(word, end, visit, [&visit](const LoggedRun& logged) { ForEachPixelOf(logged, visit); });
}

}  // namespace d3d9_layer
