#include <chrono>
#include <thread>

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/slept_time.h"

namespace {

unsigned long long Slept = 0;  // one thread calls Sleep in this system; the count is for its tests

}  // namespace

void WINAPI Sleep(DWORD dwMilliseconds) {
  Slept += dwMilliseconds;
  if (dwMilliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

namespace kernel32_layer {

unsigned long long SleptMilliseconds() { return Slept; }

}  // namespace kernel32_layer
