// The table of live windows, kept by the layer, which each host fills with records of its own kind.
#pragma once

#include <memory>
#include <vector>

#include "platform/user32/window_record.h"

namespace window_host {

// A handle never given before, so that a stale handle cannot name a newer window.
HWND NewHandle();
// Keeps the record (its handle from NewHandle), its class counting one more window.
void Keep(std::unique_ptr<CommonRecord> record);
// The record of a live window, or nullptr.
CommonRecord* LookUp(HWND hwnd);
std::vector<HWND> Windows();
int LiveWindowCount();
// Drops the window's posted messages and its record, its class counting one window fewer.
void Remove(HWND hwnd);

}  // namespace window_host
