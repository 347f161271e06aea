// The testing interface of our platform layer: live-object counts, injected faults and the time slept.
// Tests and tools link it (platform_testing); scene/, render/ and app/ never do, so that they build
// unchanged on Windows, and the shipped program never does.
#pragma once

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
// CreateWindowExW, PresentExtension, ShmAttach, PresentPixmap; skip (a count of at least 0) defaults to 0
// and times (a count, or -1 for every call from then on) to -1. Example: "Present:100:50" makes presentations 100 to 149 fail.
// A malformed text injects nothing and returns false; a good one replaces the plans of the faults it names.
bool InjectFaultsFrom(const char* plans);

// How long Sleep was asked to wait, in milliseconds, since the process started.
unsigned long long SleptMilliseconds();

}  // namespace layer_testing
