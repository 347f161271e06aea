/*
 * Plays the window system with a list of windows and a list of the pictures presented to them.
 * Tests open, resize and close windows through fake_bridge; window_bridge answers from the same
 * list and records each accepted picture for Presentations to show. The state is global, so Reset
 * has to run between tests.
 */
#include "tests/d3d9/fake_window_bridge.h"

#include <algorithm>
#include <memory>

#include "platform/window_bridge.h"

namespace {

// The HWND is the address of the heap-allocated handle, so it stays the same when Windows grows
// and moves its elements.
struct FakeWindow {
  std::unique_ptr<HWND__> handle;
  int width;
  int height;
};

std::vector<FakeWindow> Windows;
std::vector<fake_bridge::Presentation> Presented;
bool Refusing = false;
bool NeverShowing = false;

// The pointer leads into Windows and goes stale once a window is opened or closed.
FakeWindow* Find(HWND window) {
  for (FakeWindow& candidate : Windows) {
    if (candidate.handle.get() == window) return &candidate;
  }
  return nullptr;
}

}  // namespace

namespace fake_bridge {

HWND OpenWindow(int clientWidth, int clientHeight) {
  Windows.push_back(FakeWindow{std::make_unique<HWND__>(), clientWidth, clientHeight});
  return Windows.back().handle.get();
}

void CloseWindow(HWND window) {
  std::erase_if(Windows, [window](const FakeWindow& candidate) { return candidate.handle.get() == window; });
}

void ResizeWindow(HWND window, int clientWidth, int clientHeight) {
  if (FakeWindow* found = Find(window)) {
    found->width = clientWidth;
    found->height = clientHeight;
  }
}

void RefusePictures(bool refuse) { Refusing = refuse; }

void NeverShowPictures(bool never) { NeverShowing = never; }

// Returns the live list: later presentations appear in it and Reset empties it.
const std::vector<Presentation>& Presentations() { return Presented; }

void Reset() {
  Windows.clear();
  Presented.clear();
  Refusing = false;
  NeverShowing = false;
}

}  // namespace fake_bridge

namespace window_bridge {

bool ClientSize(HWND hwnd, int* width, int* height) {
  const FakeWindow* found = Find(hwnd);
  if (found == nullptr) return false;
  *width = found->width;
  *height = found->height;
  return true;
}

bool PresentPixels(HWND hwnd, const std::uint32_t* pixels, int width, int height, std::size_t pitch,
                   bool waitForRetrace, const FrameChanges& changes) {
  if (Find(hwnd) == nullptr || Refusing) return false;
  fake_bridge::Presentation presentation{hwnd,           pixels,         width,           height, pitch, waitForRetrace, {},
                                         changes.source, changes.serial, changes.basedOn, {}};
  presentation.changed.assign(changes.rects, changes.rects + changes.count);
  // The pitch is in bytes: 64 bytes are 16 pixels. Taking width pixels from each row leaves the
  // padding out, so pictures compare directly with ReadBack.
  const std::size_t rowPixels = pitch / sizeof(std::uint32_t);
  for (int row = 0; row < height; ++row) {
    const std::uint32_t* start = pixels + static_cast<std::size_t>(row) * rowPixels;
    presentation.picture.insert(presentation.picture.end(), start, start + width);
  }
  Presented.push_back(std::move(presentation));
  return true;
}

bool CanShowFrames(HWND hwnd, std::string* cause) {
  // The cause is written just on failure. This looks at NeverShowing and not at Refusing, which
  // PresentPixels checks.
  if (Find(hwnd) != nullptr && !NeverShowing) return true;
  *cause = "the display cannot show the picture (a test display that shows nothing)";
  return false;
}

int LiveWindows() { return static_cast<int>(Windows.size()); }

}  // namespace window_bridge
