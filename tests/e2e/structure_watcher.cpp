// Watches the top-level windows of the display from its root window and writes down, a line each as the
// server reports it, every window made, configured, reparented, mapped or destroyed there:
//   create ID WIDTH HEIGHT | configure ID WIDTH HEIGHT | reparent ID PARENT | map ID | destroy ID
// A window manager's frames are children of the root, so their changes are all seen in the server's own
// order, however late the watcher reads them. "watching" comes first, once the server watches for it.
// Runs until it is ended.

#include <X11/Xlib.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "structure_watcher: cannot open the display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("watching\n");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case CreateNotify:
        std::printf("create %lu %d %d\n", event.xcreatewindow.window, event.xcreatewindow.width,
                    event.xcreatewindow.height);
        break;
      case ConfigureNotify:
        std::printf("configure %lu %d %d\n", event.xconfigure.window, event.xconfigure.width, event.xconfigure.height);
        break;
      case ReparentNotify:
        std::printf("reparent %lu %lu\n", event.xreparent.window, event.xreparent.parent);
        break;
      case MapNotify:
        std::printf("map %lu\n", event.xmap.window);
        break;
      case DestroyNotify:
        std::printf("destroy %lu\n", event.xdestroywindow.window);
        break;
      default:
        continue;
    }
    std::fflush(stdout);
  }
}
