// A window class whose procedure writes down every message it is given, for the window layer's tests.
#pragma once

#include <vector>

#include "platform/user32/user32.h"

struct Heard {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT positionFlags;  // the flags of WM_WINDOWPOSCHANGING's and WM_WINDOWPOSCHANGED's WINDOWPOS
};

namespace recording {

// What the procedure heard, in order; tests clear it when they like.
extern std::vector<Heard> Log;
// What the procedure answers WM_NCCREATE and WM_CREATE with (TRUE and 0 let creation go on).
extern LRESULT NcCreateAnswer;
extern LRESULT CreateAnswer;
// The exit code that WM_DESTROY posts as the quit message, as the program does; negative posts none.
extern int QuitCodeOnDestroy;

extern const wchar_t* const ClassName;
// Registers the class once per process.
void RegisterClassOnce();
// A window of the class with the given style and outer rectangle, not shown.
HWND Create(DWORD style, int x, int y, int width, int height);
// The messages of one kind that the procedure heard, in order.
std::vector<Heard> Of(UINT message);
// The kinds of message heard, in order, leaving out those not in `interesting`.
std::vector<UINT> Sequence(const std::vector<UINT>& interesting);
// Takes and dispatches every message waiting, as the program's loop does; returns the quit message's
// wParam when one was taken, -1 otherwise.
long long Drain();
// Puts the layer back as it started: no windows, no messages, no quit request, defaults for the answers.
void Reset();

}  // namespace recording
