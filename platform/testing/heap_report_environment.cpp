// Linked only into the test build of the program that the window storms watch: with BREVANDIL_HEAP_REPORT
// set, every SIGUSR1 the process gets makes it write one line on standard output,
//   heap in_use=BYTES held=BYTES
// the allocator's own count (layer_testing::ReadHeap). A thread of its own waits for the signal, which
// every other thread has blocked: the program's loop goes on undisturbed, and no allocator call is made
// from a signal handler.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/testing/layer_testing.h"

namespace {

void WriteReports(sigset_t asked) {
  for (;;) {
    int taken = 0;
    if (sigwait(&asked, &taken) != 0) continue;
    layer_testing::HeapFigures figures{};
    if (!layer_testing::ReadHeap(&figures)) continue;
    char line[96];
    const int length = std::snprintf(line, sizeof line, "heap in_use=%zu held=%zu\n", figures.inUse, figures.held);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof line) {
      [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, line, static_cast<std::size_t>(length));
    }
  }
}

// Before main, so that the mask is in place before the program or SDL starts a thread, and they inherit it.
bool StartHeapReports() {
  const char* asked = std::getenv("BREVANDIL_HEAP_REPORT");
  if (asked == nullptr || *asked == '\0') return false;
  layer_testing::HeapFigures figures{};
  if (!layer_testing::ReadHeap(&figures)) {
    std::fputs("brevandil: BREVANDIL_HEAP_REPORT ignored: this allocator keeps no count of its own\n", stderr);
    return false;
  }
  sigset_t reportOn;
  sigemptyset(&reportOn);
  sigaddset(&reportOn, SIGUSR1);
  if (pthread_sigmask(SIG_BLOCK, &reportOn, nullptr) != 0) return false;
  std::thread(WriteReports, reportOn).detach();
  return true;
}

[[maybe_unused]] const bool HeapReports = StartHeapReports();

}  // namespace
