// Sleep on the page: the program gives the browser its turn for that long, as the page has one thread and
// a wait that kept it would freeze the tab. Once the page is being left, nothing waits any more.

#include <emscripten.h>

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/slept_time.h"

// clang-format off
EM_JS(void, brevandil_await_time, (unsigned milliseconds), {
  Asyncify.handleSleep(wakeUp => {
    const host = Module.brevandilHost;
    if (host && host.leaving) return wakeUp();
    let timer = 0;
    const woken = () => {
      if (host) host.wake = null;
      clearTimeout(timer);
      wakeUp();
    };
    // The page's events do not cut a sleep short, except its leaving: no timer runs after that.
    const onPageEvent = () => {
      if (host.leaving) woken();
      else host.wake = onPageEvent;
    };
    if (host) host.wake = onPageEvent;
    timer = setTimeout(woken, milliseconds);
  });
});
// clang-format on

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
