// Random histories of drawing, presenting and window events, run twice: on the device and window as they
// are, and on a naive pair (a device made to fill every pixel at each clear, and a picture taken whole at
// every present). After each present the window must show exactly what the naive pair shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win_types.h"

namespace picture_history {

// What a caller checks of the window after each present that was compared: empty when it holds, else why.
using PresentCheck = std::function<std::string(HWND window)>;

// Runs the history that `seed` makes, `steps` steps long, on a fresh pair of windows. Empty when every
// picture agreed (and `check`, when given, held); otherwise the steps up to the first disagreement and
// what differed.
std::string Run(std::uint64_t seed, int steps, const PresentCheck& check = {});

}  // namespace picture_history
