// Showing, hiding, placing and sizing top-level windows, and what their procedures hear of it. Every
// change goes through one path, as on the platform: WM_WINDOWPOSCHANGING (whose answer is taken),
// WM_NCCALCSIZE when the size changes, the change itself on the host's display, the activation of a window
// being shown, then WM_WINDOWPOSCHANGED, whose default handling sends WM_MOVE and WM_SIZE for what the
// client area did (and a window restored from minimised is activated only after those).

#include <algorithm>

#include "platform/layer_pointers.h"
#include "platform/user32/layer_calls.h"
#include "platform/user32/user32.h"
#include "platform/user32/window_changes.h"
#include "platform/user32/window_host.h"
#include "platform/user32/window_table.h"

namespace window_changes {

using window_host::LookUp;
using window_host::Placement;

RECT CurrentOuter(const CommonRecord* window) {
  if (window->placement == Placement::Minimized) {
    return RECT{IconicX, IconicY, IconicX + IconicWidth, IconicY + IconicHeight};
  }
  return window_host::OuterRect(window);
}

POINT ClientOrigin(const CommonRecord* window) {
  if (window->placement == Placement::Minimized) return POINT{IconicX, IconicY};
  return POINT{window->clientX, window->clientY};
}

RECT ClientOfOuter(const CommonRecord* window, RECT outer) {
  const window_host::FrameExtents& f = window->frame;
  outer.left += f.left;
  outer.top += f.top;
  outer.right = std::max(outer.left, outer.right - f.right);
  outer.bottom = std::max(outer.top, outer.bottom - f.bottom);
  return outer;
}

MINMAXINFO DefaultMinMaxInfo(const CommonRecord* window) {
  const window_host::Screen screen = window_host::ScreenOf(window);
  const window_host::FrameExtents& f = window->frame;
  MINMAXINFO info = {};
  // Maximised, the frame lies just outside the work area, which the client area fills.
  info.ptMaxSize = POINT{screen.workArea.right - screen.workArea.left + f.left + f.right,
                         screen.workArea.bottom - screen.workArea.top + f.top + f.bottom};
  info.ptMaxPosition = POINT{-f.left, -f.top};
  // The smallest outer size that still has a client area.
  info.ptMinTrackSize = POINT{f.left + f.right + 1, f.top + f.bottom + 1};
  info.ptMaxTrackSize = screen.largestOuter;
  return info;
}

bool AskMinMaxInfo(HWND hwnd, MINMAXINFO* info) {
  const CommonRecord* window = LookUp(hwnd);
  if (window == nullptr) return false;
  *info = DefaultMinMaxInfo(window);
  SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(info));
  return LookUp(hwnd) != nullptr;
}

void HoldWithinTrackSizes(HWND hwnd, WINDOWPOS* position) {
  const CommonRecord* window = LookUp(hwnd);
  if (window == nullptr || (position->flags & SWP_NOSIZE) != 0) return;
  if ((window->style & WS_THICKFRAME) == 0 && (window->style & (WS_POPUP | WS_CHILD)) != 0) return;
  MINMAXINFO info;
  if (!AskMinMaxInfo(hwnd, &info)) return;
  window = LookUp(hwnd);
  if (window == nullptr || window->changingTo == Placement::Minimized) return;
  position->cx = std::clamp(position->cx, static_cast<int>(info.ptMinTrackSize.x),
                            std::max(static_cast<int>(info.ptMinTrackSize.x), static_cast<int>(info.ptMaxTrackSize.x)));
  position->cy = std::clamp(position->cy, static_cast<int>(info.ptMinTrackSize.y),
                            std::max(static_cast<int>(info.ptMinTrackSize.y), static_cast<int>(info.ptMaxTrackSize.y)));
}

namespace {

// WM_MOVE or WM_SIZE with what the window has now; false when the procedure destroyed the window.
bool TellMove(HWND hwnd) {
  const POINT origin = ClientOrigin(LookUp(hwnd));
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  return LookUp(hwnd) != nullptr;
}

bool TellSize(HWND hwnd) {
  const CommonRecord* window = LookUp(hwnd);
  const int kind = window->placement == Placement::Minimized   ? SIZE_MINIMIZED
                   : window->placement == Placement::Maximized ? SIZE_MAXIMIZED
                                                               : SIZE_RESTORED;
  const RECT client = window->ClientRect();
  SendMessageW(hwnd, WM_SIZE, static_cast<WPARAM>(kind), MAKELPARAM(client.right, client.bottom));
  return LookUp(hwnd) != nullptr;
}

}  // namespace

void TellMoveAndSize(HWND hwnd, UINT flags) {
  CommonRecord* window = LookUp(hwnd);
  if (window == nullptr) return;
  const bool move = (flags & NoClientMove) == 0;
  const bool size = (flags & NoClientSize) == 0 || (flags & StateChanged) != 0;
  // Both told: what a first show would have told is no news any more.
  if (move && size) window->sizeAndPlaceHeld = false;
  if (move && !TellMove(hwnd)) return;
  if (size) TellSize(hwnd);
}

bool TellSizeThenMove(HWND hwnd) {
  CommonRecord* window = LookUp(hwnd);
  if (window == nullptr) return false;
  window->sizeAndPlaceHeld = false;
  return TellSize(hwnd) && TellMove(hwnd);
}

void NoteTold(CommonRecord* window) {
  window->placementTold = true;
  window->toldKind = static_cast<int>(window->placement);
  window->toldWidth = window->clientWidth;
  window->toldHeight = window->clientHeight;
  window->toldX = window->clientX;
  window->toldY = window->clientY;
  if (window->placement == Placement::Restored) window->normalRect = OuterRect(window);
}

}  // namespace window_changes

namespace window_host {

using namespace window_changes;

namespace {

// Coordinates as a caller may give any, held far beyond every screen but well within an int, so that
// no sum of them and a frame overflows.
constexpr long long Farthest = 1LL << 28;

LONG Held(long long coordinate) { return static_cast<LONG>(std::clamp(coordinate, -Farthest, Farthest)); }

// A coordinate plus an extent (none when negative), each held: the sum stays within twice the farthest.
LONG Reach(long long origin, long long extent) {
  return static_cast<LONG>(Held(origin) + std::clamp(extent, 0LL, Farthest));
}

// The rectangle moved, its size kept.
RECT Moved(const RECT& rect, long long dx, long long dy) {
  const LONG left = Held(rect.left + dx);
  const LONG top = Held(rect.top + dy);
  return RECT{left, top, Reach(left, static_cast<long long>(rect.right) - rect.left),
              Reach(top, static_cast<long long>(rect.bottom) - rect.top)};
}

// One change of a window, as SetWindowPos makes it: to the outer rectangle `outer` (its parts that the
// flags do not leave out) and the placement `placement`, shown or hidden as the flags say. `onDisplay`
// false: the host's display made the change already, and the procedure hears of it as the flags say.
// A window coming back from minimised is activated once it has heard its new size and place; any other is
// activated between the two WINDOWPOS messages.
bool Change(HWND hwnd, RECT outer, UINT flags, Placement placement, bool onDisplay) {
  CommonRecord* window = LookUp(hwnd);
  if (window == nullptr) return false;
  const bool wasVisible = window->visible;
  const Placement placementBefore = window->placement;
  const RECT before = CurrentOuter(window);
  const RECT clientBefore = ClientOfOuter(window, before);
  const POINT originBefore = ClientOrigin(window);
  const RECT clientSizeBefore = window->ClientRect();
  const bool fromMinimized = placementBefore == Placement::Minimized && placement != Placement::Minimized;
  const int clientWidthBefore = window->clientWidth;
  const int clientHeightBefore = window->clientHeight;
  // The place or the size that the flags leave out stays as it was.
  const auto keepLeftOut = [&before](RECT rect, UINT with) {
    if ((with & SWP_NOMOVE) != 0) rect = Moved(rect, before.left - rect.left, before.top - rect.top);
    if ((with & SWP_NOSIZE) != 0) {
      rect.right = rect.left + (before.right - before.left);
      rect.bottom = rect.top + (before.bottom - before.top);
    }
    return rect;
  };
  outer = keepLeftOut(outer, flags);
  WINDOWPOS position = {hwnd,    nullptr, static_cast<int>(outer.left), static_cast<int>(outer.top),
                        static_cast<int>(outer.right - outer.left), static_cast<int>(outer.bottom - outer.top),
                        flags};
  window->changingTo = placement;
  if ((flags & SWP_NOSENDCHANGING) == 0) {
    SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    window = LookUp(hwnd);
    if (window == nullptr) return false;
  }
  // The answer is taken, within what the flags let change.
  flags = (position.flags & ~(SWP_SHOWWINDOW | SWP_HIDEWINDOW)) | (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW));
  outer = keepLeftOut(RECT{Held(position.x), Held(position.y), Reach(position.x, position.cx), Reach(position.y, position.cy)},
                      flags);
  if ((flags & (SWP_NOSIZE | SWP_FRAMECHANGED)) != SWP_NOSIZE) {
    NCCALCSIZE_PARAMS sizes = {{outer, before, clientBefore}, &position};
    SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&sizes));
    window = LookUp(hwnd);
    if (window == nullptr) return false;
  }

  if (onDisplay) {
    if (placement != window->placement) {
      const Placement from = window->placement;
      window->placement = placement;
      PlaceOnDisplay(window, from, outer);
    } else if (placement != Placement::Minimized && (flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
      MoveOnDisplay(window, outer, (flags & SWP_NOMOVE) == 0, (flags & SWP_NOSIZE) == 0);
    }
  }
  window->changingTo = window->placement;
  if ((flags & SWP_SHOWWINDOW) != 0 && !window->visible) {
    window->visible = true;
    const bool first = !window->everShown;
    window->everShown = true;
    if (onDisplay) ShowOnDisplay(window, first);
  } else if ((flags & SWP_HIDEWINDOW) != 0 && window->visible) {
    window->visible = false;
    if (onDisplay) HideFromDisplay(window);
  }
  window = LookUp(hwnd);
  if (window == nullptr) return false;
  const bool activates = (flags & SWP_NOACTIVATE) == 0;
  if (activates && window->visible && !fromMinimized) {
    Activate(hwnd);
    window = LookUp(hwnd);
    if (window == nullptr) return false;
  }

  // The procedure hears where the window is now, which the display may have settled otherwise.
  const RECT after = CurrentOuter(window);
  UINT told = flags;
  if (onDisplay) {
    // The client area counts too: a window manager may frame a window anew without changing its outside.
    const bool samePlacement = window->placement == placementBefore;
    const POINT origin = ClientOrigin(window);
    told &= ~(SWP_NOSIZE | SWP_NOMOVE);
    if (samePlacement && after.right - after.left == before.right - before.left &&
        after.bottom - after.top == before.bottom - before.top && window->clientWidth == clientWidthBefore &&
        window->clientHeight == clientHeightBefore) {
      told |= SWP_NOSIZE;
    }
    if (samePlacement && after.left == before.left && after.top == before.top && origin.x == originBefore.x &&
        origin.y == originBefore.y) {
      told |= SWP_NOMOVE;
    }
    const RECT clientSize = window->ClientRect();
    if (clientSize.right == clientSizeBefore.right && clientSize.bottom == clientSizeBefore.bottom) {
      told |= NoClientSize;
    }
    if (origin.x == originBefore.x && origin.y == originBefore.y) told |= NoClientMove;
  } else {
    // The display's change, as TellPlacement gave it: what it leaves out is what the client area kept.
    if ((flags & SWP_NOSIZE) != 0) told |= NoClientSize;
    if ((flags & SWP_NOMOVE) != 0) told |= NoClientMove;
  }
  // A window visible before is told it is shown only as part of a change of placement.
  if (wasVisible && (told & StateChanged) == 0) told &= ~SWP_SHOWWINDOW;
  if (!wasVisible) told &= ~SWP_HIDEWINDOW;
  WINDOWPOS changed = {hwnd,
                       nullptr,
                       static_cast<int>(after.left),
                       static_cast<int>(after.top),
                       static_cast<int>(after.right - after.left),
                       static_cast<int>(after.bottom - after.top),
                       told};
  NoteTold(window);
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
  window = LookUp(hwnd);
  if (window == nullptr) return false;
  if (activates && window->visible && fromMinimized) Activate(hwnd);
  return LookUp(hwnd) != nullptr;
}

// The outer rectangle a maximised window takes: what WM_GETMINMAXINFO answers, on the window's work area.
bool MaximizedRect(HWND hwnd, RECT* outer) {
  MINMAXINFO info;
  if (!AskMinMaxInfo(hwnd, &info)) return false;
  const RECT work = ScreenOf(LookUp(hwnd)).workArea;
  const LONG left = Held(static_cast<long long>(work.left) + info.ptMaxPosition.x);
  const LONG top = Held(static_cast<long long>(work.top) + info.ptMaxPosition.y);
  *outer = RECT{left, top, Reach(left, info.ptMaxSize.x), Reach(top, info.ptMaxSize.y)};
  return true;
}

// Takes the window to a placement, shown (or kept as it is) and activated or not.
bool PlaceAs(HWND hwnd, Placement placement, bool activate) {
  CommonRecord* window = LookUp(hwnd);
  if (window == nullptr) return false;
  if (window->placement == placement && window->visible) {
    // Nothing to change but, perhaps, which window is active.
    if (activate) Activate(hwnd);
    return LookUp(hwnd) != nullptr;
  }
  if (window->placement == placement) {
    return Change(hwnd, RECT{}, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | (activate ? 0u : SWP_NOACTIVATE), placement,
                  true);
  }
  RECT outer = window->normalRect;
  UINT flags = SWP_FRAMECHANGED | StateChanged | (activate ? 0u : SWP_NOACTIVATE);
  // Nothing of a minimised window's picture is kept for its next placement.
  if (window->placement == Placement::Minimized) flags |= SWP_NOCOPYBITS;
  switch (placement) {
    case Placement::Minimized:
      window->restoreToMaximized = window->placement == Placement::Maximized;
      outer = RECT{IconicX, IconicY, IconicX + IconicWidth, IconicY + IconicHeight};
      // The change shows it minimised and never activates it; SW_SHOWMINIMIZED activates it afterwards.
      flags |= SWP_SHOWWINDOW | SWP_NOCOPYBITS | SWP_NOACTIVATE;
      break;
    case Placement::Maximized:
      if (!MaximizedRect(hwnd, &outer)) return false;
      flags |= SWP_SHOWWINDOW;
      break;
    case Placement::Restored:
      if (!window->visible) flags |= SWP_SHOWWINDOW;
      break;
  }
  if (!Change(hwnd, outer, flags, placement, true)) return false;
  if (placement == Placement::Minimized && activate) Activate(hwnd);
  return LookUp(hwnd) != nullptr;
}

// What a restore from this placement leads to: a minimised window that was maximised is maximised again.
Placement RestoredFrom(const CommonRecord* window) {
  return window->placement == Placement::Minimized && window->restoreToMaximized ? Placement::Maximized
                                                                                 : Placement::Restored;
}

}  // namespace

void TellPlacement(HWND hwnd, bool always) {
  CommonRecord* window = LookUp(hwnd);
  if (window == nullptr || window->destroying) return;
  const bool minimized = window->placement == Placement::Minimized;
  const bool anew = always || !window->placementTold || static_cast<int>(window->placement) != window->toldKind;
  const bool sized = anew || window->clientWidth != window->toldWidth || window->clientHeight != window->toldHeight;
  const bool moved = anew || (!minimized && (window->clientX != window->toldX || window->clientY != window->toldY));
  if (!sized && !moved) {
    if (window->placement == Placement::Restored) window->normalRect = OuterRect(window);
    return;
  }
  // The display made the change: the procedure hears it as a change of the same size and place.
  const RECT outer = CurrentOuter(window);
  const bool stateChanged = window->placementTold && static_cast<int>(window->placement) != window->toldKind;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (sized ? 0u : SWP_NOSIZE) | (moved ? 0u : SWP_NOMOVE) |
                     (stateChanged ? StateChanged : 0u);
  Change(hwnd, outer, flags, window->placement, false);
}

}  // namespace window_host

using namespace window_host;
using namespace window_changes;

BOOL WINAPI IsIconic(HWND hWnd) {
  const CommonRecord* window = LookUp(hWnd);
  return window != nullptr && window->placement == Placement::Minimized ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND hWnd) {
  const CommonRecord* window = LookUp(hWnd);
  return window != nullptr && window->placement == Placement::Maximized ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  CommonRecord* window = LookUp(hWnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (nCmdShow < SW_HIDE || nCmdShow > SW_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const BOOL wasVisible = window->visible ? TRUE : FALSE;
  if (nCmdShow != SW_HIDE && !window->visible) {
    SendMessageW(hWnd, WM_SHOWWINDOW, TRUE, 0);
    if (LookUp(hWnd) == nullptr) return wasVisible;
  }
  switch (nCmdShow) {
    case SW_HIDE:
      if (!window->visible) return FALSE;
      SendMessageW(hWnd, WM_SHOWWINDOW, FALSE, 0);
      if (LookUp(hWnd) == nullptr) return wasVisible;
      if (!Change(hWnd, RECT{}, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE, LookUp(hWnd)->placement, true)) {
        return wasVisible;
      }
      Deactivate(hWnd);
      return wasVisible;
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
      // The focus goes first; once minimised, the window hands the activation on.
      KillFocus(hWnd);
      if (PlaceAs(hWnd, Placement::Minimized, false)) Deactivate(hWnd);
      break;
    case SW_SHOWMINNOACTIVE:
      KillFocus(hWnd);
      PlaceAs(hWnd, Placement::Minimized, false);
      break;
    case SW_SHOWMINIMIZED:
      KillFocus(hWnd);
      PlaceAs(hWnd, Placement::Minimized, true);
      break;
    case SW_SHOWMAXIMIZED:
      PlaceAs(hWnd, Placement::Maximized, true);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      PlaceAs(hWnd, RestoredFrom(window), true);
      break;
    case SW_SHOWNOACTIVATE:  // as SW_SHOWNORMAL, without activating: a minimised window comes back
      PlaceAs(hWnd, RestoredFrom(window), false);
      break;
    case SW_SHOWNA:  // shown as it is, without activating
      PlaceAs(hWnd, window->placement, false);
      break;
    default:  // SW_SHOW: shown as it is
      PlaceAs(hWnd, window->placement, true);
      break;
  }
  // First shown, the window hears the size and place it was made with, after the show itself.
  window = LookUp(hWnd);
  if (window != nullptr && window->sizeAndPlaceHeld && window->visible) TellSizeThenMove(hWnd);
  return wasVisible;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  const CommonRecord* window = LookUp(hWnd);
  if (window == nullptr || !layer_pointers::Usable(lpRect)) {
    SetLastError(window == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpRect = window->ClientRect();
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  const CommonRecord* window = LookUp(hWnd);
  if (window == nullptr || !layer_pointers::Usable(lpRect)) {
    SetLastError(window == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpRect = CurrentOuter(window);
  return TRUE;
}

BOOL WINAPI GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
  const CommonRecord* window = LookUp(hWnd);
  if (window == nullptr || !layer_pointers::Usable(lpwndpl)) {
    SetLastError(window == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool minimized = window->placement == Placement::Minimized;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof(WINDOWPLACEMENT);
  placement.flags = minimized && window->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0u;
  placement.showCmd = minimized                                     ? SW_SHOWMINIMIZED
                      : window->placement == Placement::Maximized ? SW_SHOWMAXIMIZED
                                                                  : SW_SHOWNORMAL;
  placement.ptMinPosition = minimized ? POINT{IconicX, IconicY} : POINT{-1, -1};
  placement.ptMaxPosition = POINT{-1, -1};
  // In workspace coordinates: from the work area's corner.
  const RECT work = ScreenOf(window).workArea;
  placement.rcNormalPosition = Moved(window->normalRect, -work.left, -work.top);
  *lpwndpl = placement;
  return TRUE;
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  (void)hWndInsertAfter;  // one window deep: there is no order to keep
  CommonRecord* window = LookUp(hWnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if ((uFlags & SWP_SHOWWINDOW) != 0 && (uFlags & SWP_HIDEWINDOW) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A minimised window keeps its place out of sight until it is restored.
  if (window->placement == Placement::Minimized) uFlags |= SWP_NOSIZE | SWP_NOMOVE;
  // Hidden this way, the window stays the active one: only ShowWindow and DestroyWindow hand it on.
  Change(hWnd, RECT{Held(X), Held(Y), Reach(X, cx), Reach(Y, cy)}, uFlags, window->placement, true);
  return TRUE;
}
