/*
 * Plays the display for the device: windows are entries in a list, and each accepted frame is
 * copied into a record that tests can inspect. PresentFrame compares a frame's source and serial
 * with those the window last showed to decide whether its changes can be narrowed to rectangles.
 * The test controls and the bridge functions share this file's global state, which lasts until
 * Reset.
 */
#include "tests/d3d9/fake_window_bridge.h"

#include <algorithm>
#include <memory>

#include "platform/hosts/common/changed_rects.h"
#include "platform/window_bridge.h"

namespace {

struct FakeWindow {
  // Allocated for its unique address, which stays the same when the vector moves its elements.
  std::unique_ptr<HWND__> handle;
  int width;
  int height;
  // The frame it shows, by its device's number and its own.
  std::uint64_t source = 0;
  std::uint64_t serial = 0;
};

std::vector<FakeWindow> Windows;
std::vector<fake_bridge::Presentation> Presented;
bool Refusing = false;
bool NeverShowing = false;
std::size_t Budget = 128;

// The pointer is good only until a window is opened or closed; an unknown handle gives null.
FakeWindow* Find(HWND window) {
  for (FakeWindow& candidate : Windows) {
    if (candidate.handle.get() == window) return &candidate;
  }
  return nullptr;
}

}  // namespace

namespace fake_bridge {

HWND OpenWindow(int clientWidth, int clientHeight) {
  Windows.push_back(FakeWindow{std::make_unique<HWND__>(), clientWidth, clientHeight, 0, 0});
  return Windows.back().handle.get();
}

void CloseWindow(HWND window) {
  std::erase_if(Windows, [window](const FakeWindow& candidate) { return candidate.handle.get() == window; });
}

void ResizeWindow(HWND window, int clientWidth, int clientHeight) {
  if (FakeWindow* found = Find(window)) {
    found->width = clientWidth;
    found->height = clientHeight;
    // Forgets the frame shown, so the next one after a resize is recorded whole.
    found->source = found->serial = 0;
  }
}

void RefusePictures(bool refuse) { Refusing = refuse; }

void NeverShowPictures(bool never) { NeverShowing = never; }

void SetRectangleBudget(std::size_t most) { Budget = most; }

const std::vector<Presentation>& Presentations() { return Presented; }

void Reset() {
  Windows.clear();
  Presented.clear();
  Refusing = false;
  NeverShowing = false;
  Budget = 128;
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

// As a window host does: the changed tiles become rectangles when the window shows the frame before.
bool PresentFrame(HWND hwnd, const Frame& frame, bool waitForRetrace) {
  FakeWindow* window = Find(hwnd);
  if (window == nullptr || frame.pixels.pixels == nullptr || Refusing) {
    // A refusal breaks the chain: if serial 6 is refused, serial 7 is recorded whole.
    if (window != nullptr) window->source = window->serial = 0;
    return false;
  }
  const FrameView& pixels = frame.pixels;
  fake_bridge::Presentation presentation{hwnd, pixels.pixels, pixels.width, pixels.height, pixels.pitch, waitForRetrace,
                                         {}, frame.source, frame.serial, 0, {}};
  // After serial 7 of source 3, only serial 8 of source 3 builds on it; serial 9 or another source
  // does not.
  const bool buildsOn = window->source != 0 && window->source == frame.source && window->serial + 1 == frame.serial;
  static changed_rects::RectFinder finder;
  if (buildsOn && finder.Find(frame.changed, pixels.width, pixels.height, Budget, &presentation.changed)) {
    presentation.basedOn = window->serial;
  } else {
    // Drops whatever a failed search left behind; basedOn stays 0, which means all of it changed.
    presentation.changed.clear();
  }
  for (int row = 0; row < pixels.height; ++row) {
    const std::uint32_t* start = pixels.Row(row);
    // Copies width pixels per row without the pitch's padding, so later drawing cannot alter the
    // record.
    presentation.picture.insert(presentation.picture.end(), start, start + pixels.width);
  }
  window->source = frame.source;
  window->serial = frame.serial;
  Presented.push_back(std::move(presentation));
  return true;
}

bool CanShowFrames(HWND hwnd, std::string* cause) {
  // Refusing is not consulted here; it shows only when a frame is presented.
  if (Find(hwnd) != nullptr && !NeverShowing) return true;
  *cause = "the display cannot show the picture (a test display that shows nothing)";
  return false;
}

int LiveWindows() { return static_cast<int>(Windows.size()); }

}  // namespace window_bridge
