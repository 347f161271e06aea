// The KERNEL32 subset of our platform layer: what the system needs of the Windows kernel's services.
#pragma once

#include "platform/win_types.h"

// Suspends the calling thread for at least dwMilliseconds; 0 gives the rest of its time slice to any
// other thread that is ready to run.
void WINAPI Sleep(DWORD dwMilliseconds);
