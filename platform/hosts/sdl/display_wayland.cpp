// Before SDL's Wayland driver starts: a look at the compositor. SDL 2.26 dereferences the compositor's
// input seat while it starts, so on a compositor that offers none (a headless one) the process would
// crash inside SDL_InitSubSystem; such a compositor is passed over for X11, or reported. libwayland
// writes its own complaints on stderr as well; those are dropped, the user reads our one line.

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/hosts/sdl/window_records.h"

#if defined(BREVANDIL_HAVE_WAYLAND)
#include <SDL_syswm.h>
#include <wayland-client.h>
#endif

namespace user32_layer {

#if defined(BREVANDIL_HAVE_WAYLAND)

namespace {

void DropWaylandMessage(const char*, va_list) {}

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener Listener = {OnGlobal, OnGlobalRemoved};

// SDL's own connection, known once a window has been made on it.
wl_display* SdlConnection = nullptr;

std::string DisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != '\0' ? name : "wayland-0";
}

}  // namespace

void QuietWaylandLog() { wl_log_set_handler_client(DropWaylandMessage); }

WaylandCheck CheckWaylandDisplay(std::string* cause) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const bool relative = DisplayName().front() != '/';
  if (relative && (runtime == nullptr || *runtime == '\0')) {
    *cause = "cannot reach the Wayland display " + DisplayName() + " (XDG_RUNTIME_DIR is not set)";
    return WaylandCheck::Unreachable;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    if (!FileDescriptorsRunOut("Wayland display " + DisplayName(), cause)) {
      *cause = "cannot reach the Wayland display " + DisplayName() + " (no compositor answers there)";
    }
    return WaylandCheck::Unreachable;
  }
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  const bool answered = registry != nullptr && wl_registry_add_listener(registry, &Listener, &seat) == 0 &&
                        wl_display_roundtrip(display) >= 0;
  if (registry != nullptr) wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) {
    *cause = "cannot reach the Wayland display " + DisplayName() + " (the compositor does not answer)";
    return WaylandCheck::Unreachable;
  }
  if (!seat) {
    *cause = "the Wayland display " + DisplayName() + " offers no input seat, without which SDL cannot start";
    return WaylandCheck::Unsafe;
  }
  return WaylandCheck::Usable;
}

void FollowWaylandConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WAYLAND) {
    SdlConnection = info.info.wl.display;
  }
}

bool WaylandConnectionLost() { return SdlConnection != nullptr && wl_display_get_error(SdlConnection) != 0; }

void ForgetWaylandConnection() { SdlConnection = nullptr; }

#else

void QuietWaylandLog() {}
void FollowWaylandConnection(SDL_Window*) {}
bool WaylandConnectionLost() { return false; }
void ForgetWaylandConnection() {}

// Without libwayland to look with, SDL is left to find out for itself.
WaylandCheck CheckWaylandDisplay(std::string*) { return WaylandCheck::Usable; }

#endif

}  // namespace user32_layer
