// The thread's message queue, for the layer's other calls.
#pragma once

#include "platform/user32/user32.h"

namespace window_host {

// A destroyed window's posted messages go with it.
void DropPostedMessages(HWND hwnd);

}  // namespace window_host
