// Processor time, user and system together, of this process and of other processes by their id, as the
// system counts it (/proc on Linux, reached from a Windows program under Wine through its drive Z:).
#pragma once

// Seconds of processor time this process has taken so far.
double OwnProcessorSeconds();

// Seconds of processor time process `pid` has taken so far; false when it cannot be read.
bool ProcessorSecondsOf(long pid, double* seconds);
