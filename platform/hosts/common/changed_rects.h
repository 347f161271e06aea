// The changed tiles of a frame as the few rectangles that a display takes: each rectangle costs the display
// a request, so the tiles are joined into no more than the host's budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win_types.h"
#include "platform/window_bridge.h"

namespace changed_rects {

// How many rectangles of changes are worth more than taking their box: each costs the display a request,
// about as dear as a thousand pixels more in one (an X server, measured: 2.4 µs a rectangle, 2 ns a
// pixel). Enlarged more than twice, a frame pixel is many on the screen and pixels are dear.
std::size_t RectangleBudget(int frameWidth, int frameHeight, int targetWidth, int targetHeight);

class RectFinder {
 public:
  // At most `most` rectangles within the width × height frame that hold every changed tile of `changed`
  // (a grid over that frame); false when everything changed, or they cannot be had in so few.
  bool Find(const window_bridge::TileChanges& changed, int width, int height, std::size_t most,
            std::vector<RECT>* rects);

 private:
  // Kept from frame to frame, so that finding allocates nothing once the sizes settle.
  std::vector<std::uint64_t> tileBits_;  // each row of tiles, 64 a word (tile column c: bit c % 64 of word c / 64)
  std::vector<std::uint64_t> band_;
  std::vector<std::size_t> open_;  // the rectangles that reach the bottom of the band above
  std::vector<std::size_t> reaching_;
};

}  // namespace changed_rects
