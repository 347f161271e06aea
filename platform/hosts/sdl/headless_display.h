// The window layer's one call beyond the Windows interface, for programs that never show a window (the
// tools): their windows then need no window system. On Windows a hidden window needs nothing of the kind.
#pragma once

namespace sdl_host {

// From now on the display is SDL's offscreen driver, which needs no X server or compositor, whatever
// SDL_VIDEODRIVER names. Call it before the first window call.
void UseHeadlessDisplay();

}  // namespace sdl_host
