// The calling thread's last-error code; the layer has one thread.

#include "platform/user32/user32.h"

namespace {
DWORD LastError = ERROR_SUCCESS;
}

DWORD WINAPI GetLastError() { return LastError; }

void WINAPI SetLastError(DWORD dwErrCode) { LastError = dwErrCode; }
