// The table of live windows, for both hosts of the window layer.

#include <algorithm>

#include "platform/user32/message_queue.h"
#include "platform/user32/window_table.h"

namespace window_host {

namespace {

// Owns the record of each live window: Keep adds one, LookUp searches them linearly by handle, and
// Remove destroys one.
std::vector<std::unique_ptr<CommonRecord>> Records;
UINT_PTR NextHandle = 0x10010;
constexpr UINT_PTR HandleStep = 0x10;

}  // namespace

HWND NewHandle() {
  const auto handle = reinterpret_cast<HWND>(NextHandle);
  // The first two handles are 0x10010 and 0x10020.
  NextHandle += HandleStep;
  return handle;
}

void Keep(std::unique_ptr<CommonRecord> record) {
  // Counted before the move, which leaves record null; windowClass must already be set.
  record->windowClass->windows++;
  Records.push_back(std::move(record));
}

CommonRecord* LookUp(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  for (const auto& record : Records) {
    // The pointer survives growth of the vector, but not Remove of its window.
    if (record->handle == hwnd) return record.get();
  }
  return nullptr;
}

std::vector<HWND> Windows() {
  // A copy, so a caller can remove windows while walking it.
  std::vector<HWND> handles;
  for (const auto& record : Records) handles.push_back(record->handle);
  return handles;
}

int LiveWindowCount() { return static_cast<int>(Records.size()); }

void Remove(HWND hwnd) {
  DropPostedMessages(hwnd);
  const auto it = std::find_if(Records.begin(), Records.end(), [hwnd](const auto& record) { return record->handle == hwnd; });
  if (it == Records.end()) return;
  (*it)->windowClass->windows--;
  // Destroys the record, so the class count is lowered first.
  Records.erase(it);
}

}  // namespace window_host
