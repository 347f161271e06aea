// Random histories of drawing, presenting and window events, run twice: on the device and window as they
// are, and on a naive pair (a device made to fill every pixel at each clear, and a picture taken whole at
// every present). After each present the window must show exactly what the naive pair shows.
#pragma once

#include <cstdint>
#include <string>

namespace picture_history {

// Runs the history that `seed` makes, `steps` steps long, on a fresh pair of windows. Empty when every
// picture agreed; otherwise the steps up to the first disagreement and what differed.
std::string Run(std::uint64_t seed, int steps);

}  // namespace picture_history
