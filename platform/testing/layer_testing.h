// The testing interface of our platform layer: live-object counts, injected faults, the time slept and
// the heap's own count.
// Tests and tools link it (platform_testing); scene/, render/ and app/ never do, so that they build
// unchanged on Windows, and the shipped program never does.
#pragma once

#include <cstddef>

#include "platform/layer_faults.h"
#include "platform/layer_objects.h"

namespace layer_testing {

// The live objects of each kind, which the layer itself answers (platform/layer_objects.h).
using layer_objects::ObjectKind;
using layer_objects::LiveObjects;

using Fault = layer_faults::Fault;

// From now on, let the next `skip` calls of that kind succeed, then make the `times` calls after them
// fail (every later call when `times` is negative). A new call for the same fault replaces the old plan.
void InjectFault(Fault fault, int skip, int times);

// Every call succeeds again.
void ClearFaults();

// Injects the faults that a plan text names, as the test build of the program gets them from outside
// (fault_environment.cpp). The text is a comma-separated list of
//   Name[:skip[:times]]
// with Name one of Direct3DCreate9, CreateDevice, CreateVertexBuffer, VertexBufferLock, Present,
// CreateWindowExW, WaylandBuffers, ShowWindow, PresentExtension, ShmAttach, PresentPixmap; skip (a count of at
// least 0) defaults to 0 and times (a count, or -1 for every call from then on) to -1. Example: "Present:100:50"
// makes presentations 100 to 149 fail.
// A malformed text injects nothing and returns false; a good one replaces the plans of the faults it names.
bool InjectFaultsFrom(const char* plans);

// How long Sleep was asked to wait, in milliseconds, since the process started.
unsigned long long SleptMilliseconds();

// The C library allocator's own count of the process's heap, in bytes: what is in use (allocated and not
// yet freed), and what it holds from the system, which is that plus what it keeps free for later.
// Resident memory moves with the system's paging and the emulator a test may run under; these do not.
struct HeapFigures {
  std::size_t inUse;
  std::size_t held;
};

// False where the allocator keeps no such count: not the GNU C library's, or a sanitizer's in its place.
bool ReadHeap(HeapFigures* figures);

}  // namespace layer_testing
