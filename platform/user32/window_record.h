// What the layer's calls keep of a window, whichever host shows it (the desktop's display through SDL, or
// the browser page): the start of every host's own record of it.
#pragma once

#include <string>

#include "platform/user32/user32.h"
#include "platform/user32/window_classes.h"

namespace window_host {

enum class Placement { Restored, Minimized, Maximized };

// The frame that the display draws around the client area (none where it draws none).
struct FrameExtents {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// What every host keeps of a window: the start of its own record.
struct CommonRecord {
  virtual ~CommonRecord() = default;

  HWND handle = nullptr;
  window_classes::ClassRecord* windowClass = nullptr;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::wstring title;
  bool visible = false;
  bool everShown = false;
  // An overlapped window hears its first size and place only when it is first shown, not when it is made.
  bool sizeAndPlaceHeld = false;
  bool destroying = false;  // on its way out: its procedure hears of it once
  Placement placement = Placement::Restored;
  // The client area in screen coordinates while not minimised, and the frame around it, as the host last
  // read them from its display (the host has no screen to place on: 0, 0).
  int clientX = 0;
  int clientY = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  FrameExtents frame;
  // Its normal placement: the outer rectangle it has while neither minimised nor maximised, and whether
  // a restore from minimised goes back to maximised.
  RECT normalRect = {};
  bool restoreToMaximized = false;
  // Where a change under way takes it: DefWindowProcW's WM_WINDOWPOSCHANGING keeps track sizes off a
  // window on its way to being minimised.
  Placement changingTo = Placement::Restored;

  // What the procedure was last told, so that each change is told once.
  bool placementTold = false;
  int toldKind = 0;
  int toldWidth = 0;
  int toldHeight = 0;
  int toldX = 0;
  int toldY = 0;

  // The client rectangle as GetClientRect and WM_SIZE tell it: empty while minimised.
  RECT ClientRect() const {
    return placement == Placement::Minimized ? RECT{0, 0, 0, 0} : RECT{0, 0, clientWidth, clientHeight};
  }
};

}  // namespace window_host
