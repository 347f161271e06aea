// Sleep on the page: the program gives the browser its turn for that long, as the page has one thread and
// a wait that kept it would freeze the tab. Once the page is being left, nothing waits any more.

#include "platform/hosts/browser/page_library.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/slept_time.h"

namespace {

unsigned long long Slept = 0;  // one thread calls Sleep in this system; the count is for its tests

}  // namespace

void WINAPI Sleep(DWORD dwMilliseconds) {
  Slept += dwMilliseconds;
  brevandil_await_time(dwMilliseconds);
}

namespace kernel32_layer {

unsigned long long SleptMilliseconds() { return Slept; }

}  // namespace kernel32_layer
