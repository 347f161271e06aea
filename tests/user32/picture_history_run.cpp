// Runs random histories of drawing and window events for a while, each from a seed of its own, and stops
// at the first whose window shows other than its frame: the fuzzing tier's run of the picture check.
//
// Usage: picture_history_run [--seconds S] [--seed N]   (10 seconds from a seed of the clock's unless given)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/user32/picture_history.h"

int main(int argc, char** argv) {
  long seconds = 10;
  unsigned long long seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) {
      seconds = std::strtol(argv[i + 1], nullptr, 10);
    } else if (std::strcmp(argv[i], "--seed") == 0) {
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: picture_history_run [--seconds S] [--seed N]\n");
      return 2;
    }
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long histories = 0;
  do {
    const std::string failure = picture_history::Run(seed, 400);
    if (!failure.empty()) {
      std::printf("picture history %llu failed:%s\n", seed, failure.c_str());
      return 1;
    }
    ++seed;
    ++histories;
  } while (std::chrono::steady_clock::now() < end);
  std::printf("picture histories: %ld held, the last seed %llu\n", histories, seed - 1);
  return 0;
}
