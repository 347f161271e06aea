// What a window shows after any history of drawing and window events is the frame, pixel for pixel.

#include <gtest/gtest.h>

#include "tests/user32/picture_history.h"

namespace {

TEST(PictureHistory, EveryPresentShowsTheWholeFrame) {
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    const std::string failure = picture_history::Run(seed, 150);
    ASSERT_TRUE(failure.empty()) << "seed " << seed << ":" << failure;
  }
}

}  // namespace
