// Before SDL's Wayland driver starts: a look at the compositor. SDL 2.26 dereferences the compositor's
// input seat while it starts, so on a compositor that offers none (a headless one) the process would
// crash inside SDL_InitSubSystem; such a compositor is passed over for X11, or reported. libwayland
// writes its own complaints on stderr as well; those are dropped, the user reads our one line.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/hosts/sdl/window_records.h"

#if defined(BREVANDIL_HAVE_WAYLAND)
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <thread>
#endif

namespace sdl_host {

std::string WaylandDisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != '\0' ? name : "wayland-0";
}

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

// Watches the connection's socket through a file descriptor of its own (so that SDL closing the
// connection can never leave it watching a number reused for something else) until woken to stop. A
// hang-up is the compositor gone: nothing SDL waits for will come.
class Watchdog {
 public:
  ~Watchdog() { Stop(); }

  // Without a descriptor to spare there is no watchdog; the loop's own check still finds a lost connection.
  void Start(int connection) {
    socket_ = fcntl(connection, F_DUPFD_CLOEXEC, 3);
    wake_ = eventfd(0, EFD_CLOEXEC);
    if (socket_ < 0 || wake_ < 0) {
      Close();
      return;
    }
    thread_ = std::thread([this] { Watch(); });
  }

  void Stop() {
    if (!thread_.joinable()) return;
    const std::uint64_t one = 1;
    while (write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
    Close();
  }

 private:
  void Watch() const {
    for (;;) {
      pollfd watched[2] = {{socket_, 0, 0}, {wake_, POLLIN, 0}};
      if (poll(watched, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if ((watched[1].revents & POLLIN) != 0) return;
      if ((watched[0].revents & (POLLHUP | POLLERR)) != 0) DisplayLost();
    }
  }

  void Close() {
    if (socket_ >= 0) close(socket_);
    if (wake_ >= 0) close(wake_);
    socket_ = wake_ = -1;
  }

  int socket_ = -1;
  int wake_ = -1;
  std::thread thread_;
};

Watchdog ConnectionWatchdog;

}  // namespace

void QuietWaylandLog() { wl_log_set_handler_client(DropWaylandMessage); }

WaylandCheck CheckWaylandDisplay(std::string* cause) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const bool relative = WaylandDisplayName().front() != '/';
  if (relative && (runtime == nullptr || *runtime == '\0')) {
    *cause = "cannot reach the Wayland display " + WaylandDisplayName() + " (XDG_RUNTIME_DIR is not set)";
    return WaylandCheck::Unreachable;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    if (!FileDescriptorsRunOut("a connection to the Wayland display " + WaylandDisplayName(), cause)) {
      *cause = "cannot reach the Wayland display " + WaylandDisplayName() + " (no compositor answers there)";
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
    *cause = "cannot reach the Wayland display " + WaylandDisplayName() + " (the compositor does not answer)";
    return WaylandCheck::Unreachable;
  }
  if (!seat) {
    *cause = "the Wayland display " + WaylandDisplayName() + " offers no input seat, without which SDL cannot start";
    return WaylandCheck::Unsafe;
  }
  return WaylandCheck::Usable;
}

void FollowWaylandConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) return;
  if (SdlConnection == nullptr) ConnectionWatchdog.Start(wl_display_get_fd(info.info.wl.display));
  SdlConnection = info.info.wl.display;
}

int WaylandConnectionError() { return SdlConnection != nullptr ? wl_display_get_error(SdlConnection) : 0; }

void ForgetWaylandConnection() {
  ConnectionWatchdog.Stop();
  SdlConnection = nullptr;
}

#else

void QuietWaylandLog() {}
void FollowWaylandConnection(SDL_Window*) {}
int WaylandConnectionError() { return 0; }
void ForgetWaylandConnection() {}

// Without libwayland to look with, SDL is left to find out for itself.
WaylandCheck CheckWaylandDisplay(std::string*) { return WaylandCheck::Usable; }

#endif

}  // namespace sdl_host
