// The records behind the handles of our window layer, shared by its source files and by nothing else.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/hosts/common/shown_frame.h"
#include "platform/hosts/sdl/wayland_buffers.h"
#include "platform/hosts/sdl/x11_present.h"
#include "platform/user32/layer_calls.h"
#include "platform/user32/user32.h"
#include "platform/user32/utf8_text.h"
#include "platform/user32/window_classes.h"
#include "platform/user32/window_record.h"
#include "platform/user32/window_table.h"

namespace sdl_host {

using window_classes::ClassRecord;
using window_host::FrameExtents;
using window_host::Placement;
using window_host::TellPlacement;

// The host's own record of a window, after what every host keeps.
struct WindowRecord : window_host::CommonRecord {
  SDL_Window* sdlWindow = nullptr;
  Uint32 sdlId = 0;
  // What the window's surface shows; only this host's code for the surface changes it.
  shown_frame::ShownFrame shown;
  // Under SDL's Wayland driver, the buffers of our own that frames go through instead of the surface, and
  // whether the window has been refused them (it keeps SDL's surface then).
  WaylandBuffersOf wayland;
  bool waylandRefused = false;
  // On X11 with Present, what shows frames instead of the surface (x11_present.h); made on the first frame.
  X11PresenterHandle presenter;
  bool presenterTried = false;

  // The window's id on the display system (X11), and whether that window is gone: another client destroyed
  // it. A gone window is destroyed as DestroyWindow does, on the next look at the queue.
  unsigned long displayWindowId = 0;
  bool goneFromDisplay = false;

  bool mapOutstanding = false;  // shown while the window manager had not yet mapped it
  // The outer rectangle asked for at creation, kept until the first show has fitted the window to it.
  bool fitPending = false;
  Uint32 shownAt = 0;  // SDL ticks of the first show
  bool requestedPlace = false;  // false when the window manager was left to place it
  int requestedX = 0;
  int requestedY = 0;
  int requestedWidth = 0;
  int requestedHeight = 0;
};

// Handles and records.
WindowRecord* LookUpWindow(HWND hwnd);
WindowRecord* LookUpWindowBySdlId(Uint32 id);
inline std::vector<HWND> AllWindows() { return window_host::Windows(); }
using window_host::LiveWindowCount;

// The display (SDL's video subsystem), started by the first window that needs it.
bool DisplayStarted();
// Starts the display; on failure writes one line on stderr naming the cause and returns false.
bool StartDisplay();
bool DisplayIsWindowSystem();  // false for SDL's offscreen and dummy drivers
// Under SDL's X11 driver, once it has started: takes over Xlib's error handling, and has the visual of
// our windows chosen afresh by the first window. Elsewhere it does nothing.
void PrepareX11Display();
// The first window gives SDL's own X11 connection, on which the screen's visuals are read. Kept: SDL can
// draw into the screen's own visual (a plain desktop); Remade: it cannot, and SDL is now told a visual it
// can draw into, for that window made again and every later one; Unusable, with the cause, when the
// screen offers no such visual. Later windows, and windows elsewhere than X11, are Kept.
enum class VisualCheck { Kept, Remade, Unusable };
VisualCheck CheckWindowVisual(SDL_Window* window, std::string* cause);
// The screen that DISPLAY names (0 where it names none), read from the name alone.
int ScreenNamed();
// After SDL's X11 driver failed to start: a look of our own at the X server that DISPLAY names. Refused,
// with the cause, when the server answered and turned the connection down (for want of authorisation,
// most often); Usable when it took it; Unknown when no server answered, or there is no Xlib.
enum class X11Check { Usable, Refused, Unknown };
X11Check CheckX11Display(std::string* cause);
// Runs the call with file descriptor 2 sent into a pipe, and returns what was written there: libxcb and
// Xlib write a refusing server's words straight to it, which our one line says instead. Where no pipe
// can be made, the call runs as it is.
std::string WithStderrCaught(void (*call)(void*), void* context);
// Whether fewer file descriptors are free than a display connection needs (SDL's X11 driver makes two):
// then that is why `needed` (such as "a connection to the display :0") could not be made, and `cause` says so.
bool FileDescriptorsRunOut(const std::string& needed, std::string* cause);
// Quiets libwayland's own messages (our one line says what went wrong) and tells whether SDL's Wayland
// driver can start safely on the compositor that WAYLAND_DISPLAY names; false, with the cause, when not.
void QuietWaylandLog();
// The compositor that WAYLAND_DISPLAY names, as libwayland reads it: "wayland-0" where it names none.
std::string WaylandDisplayName();
enum class WaylandCheck { Usable, Unreachable, Unsafe };
WaylandCheck CheckWaylandDisplay(std::string* cause);
// Learns SDL's Wayland connection from a window on it; tells whether that connection has failed (the
// compositor ended). Checked before SDL reads events: libdecor's decorations would spin for ever reading
// from a failed connection. SDL has loops of its own that wait on the compositor (showing a window waits
// for its first configure) and spin once it is gone, so a watchdog thread also watches the connection
// from the first window on, and ends the process (DisplayLost) when the compositor hangs up. Forgotten,
// and the watchdog ended, at the display's shutdown.
void FollowWaylandConnection(SDL_Window* window);
int WaylandConnectionError();  // 0 while the connection stands, else its errno
void ForgetWaylandConnection();
// Nothing can be shown any more: one line, and the process ends with 1, as it does when an X server goes.
// From any thread; the first to call it says the line.
[[noreturn]] void DisplayLost();
// Learns the window's id on the display system, so that its end there is noticed.
void FollowDisplayWindow(WindowRecord* window);
// Waits until the display has answered every request made so far, so that the errors they cause come to
// our handling now (X11: a window destroyed by another client, when SDL destroys it again), not to
// Xlib's default once SDL has stopped; and forgets the connection once SDL has closed it.
void SettleDisplayErrors();
// Readies a window that another client destroyed for SDL_DestroyWindow, which would otherwise wait for it.
void BeforeReleasingGoneWindow(const WindowRecord* window);
void ForgetDisplayConnection();
// A window-system event that SDL passes on (X11: a window of ours destroyed by another client).
void OnDisplaySystemEvent(const SDL_SysWMmsg* message);
// Puts the class name where the display system keeps one (X11's WM_CLASS).
void SetDisplayWindowClass(SDL_Window* window, const std::wstring& className);
// Asks the display to map the window and waits a bounded time for it; false when the map is still
// outstanding then (a window manager that does not carry it out), so that SDL's blocking show is skipped.
bool MapOnDisplay(SDL_Window* window);
// Takes back a map that is still outstanding, or undoes one that SDL has not heard of.
void WithdrawFromDisplay(SDL_Window* window);
// Destroys every window without telling its procedure and stops the display, at the program's end.
void ShutDown();
void ForgetCursors();

// Geometry and placement.
void ReadFrameExtents(WindowRecord* window);
// Waits, bounded, until SDL has queued that event for the window (which stays queued); the offscreen and
// dummy drivers, which have no window manager to wait for, return at once.
void AwaitWindowEvent(const WindowRecord* window, Uint8 event);
// Once the window manager has framed a newly shown window, makes its outer rectangle the one asked for.
void FitToRequestedOuter(WindowRecord* window);
// The frame that the window manager will draw around the window, asked for before the window is first
// mapped and awaited at most that long; false where the display has no such request (no X11, or a window
// manager that does not list it), or when no answer came.
bool AskFrameExtents(SDL_Window* window, Uint32 milliseconds, FrameExtents* frame);
// Waits at most that long for news from the display: under X11, for the server to send anything on the
// window's connection; elsewhere the time just passes.
void AwaitDisplayInput(SDL_Window* window, Uint32 milliseconds);

// Painting: the last frame, or the class background before the first frame.
// The class background when it is a system colour (the brush is its index + 1); false when it is not one.
bool ClassBackground(const WindowRecord* window, COLORREF* color);
void Repaint(WindowRecord* window);
// From when the display starts: SDL's news of a window whose surface it remade or whose picture the screen
// may have lost reaches that window's record as SDL hears it, whoever pumps its events.
void WatchFrameEvents();
void ReleaseDisplayResources(WindowRecord* window);
void ApplyClassCursor(const WindowRecord* window);

// The thread's queue.
void PumpDisplayEvents();

// Text.
using layer_text::ToUtf8;


}  // namespace sdl_host
