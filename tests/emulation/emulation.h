// Whether this process runs under a user-mode emulator such as qemu-user. The emulator's own memory is
// the process's, and it keeps the address-space limit (RLIMIT_AS) to itself, so a case that bounds
// either measures the emulator, not our code: such a case skips, with this reason.
#pragma once

#include <string>

// Empty when the process runs natively; else why it is taken to be emulated, as one phrase.
const std::string& EmulationReason();
