// A window manager that takes every map request and carries none of them out until told to: the
// stand-in for a manager that is busy, frozen or gone. It reads commands on standard input and answers
// each on standard output, one line each:
//   wait-request      waits for a map request       -> "requested 0xID", or "none" after 30 s
//   ping              pings that window (_NET_WM_PING) -> "answered" once it replies, or "silent" after 30 s
//   map               maps the window               -> "mapped"
//   close             asks the window to close (WM_DELETE_WINDOW) -> "closing"
// Anything that fails ends it with one line on stderr and exit code 1.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

constexpr auto Patience = std::chrono::seconds(30);

Display* Server = nullptr;
Window Requested = None;
bool Answered = false;
bool OtherManager = false;

int NoteError(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess) OtherManager = true;
  return 0;
}

void Handle(const XEvent& event) {
  if (event.type == MapRequest) {
    Requested = event.xmaprequest.window;
  } else if (event.type == ClientMessage && event.xclient.message_type == XInternAtom(Server, "WM_PROTOCOLS", False) &&
             static_cast<Atom>(event.xclient.data.l[0]) == XInternAtom(Server, "_NET_WM_PING", False)) {
    Answered = true;  // the reply comes back to the root window, where a manager listens
  } else if (event.type == ConfigureRequest) {
    XWindowChanges changes = {};
    changes.x = event.xconfigurerequest.x;
    changes.y = event.xconfigurerequest.y;
    changes.width = event.xconfigurerequest.width;
    changes.height = event.xconfigurerequest.height;
    XConfigureWindow(Server, event.xconfigurerequest.window,
                     static_cast<unsigned>(event.xconfigurerequest.value_mask) & (CWX | CWY | CWWidth | CWHeight),
                     &changes);
  }
}

// Handles events until `done` holds or the patience runs out.
template <typename Done>
bool PumpUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (!done()) {
    while (XPending(Server) > 0) {
      XEvent event;
      XNextEvent(Server, &event);
      Handle(event);
    }
    if (done()) break;
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd wait = {ConnectionNumber(Server), POLLIN, 0};
    poll(&wait, 1, 100);
  }
  return true;
}

void SendProtocol(const char* protocol) {
  XEvent message = {};
  message.xclient.type = ClientMessage;
  message.xclient.window = Requested;
  message.xclient.message_type = XInternAtom(Server, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(Server, protocol, False));
  message.xclient.data.l[1] = CurrentTime;
  message.xclient.data.l[2] = static_cast<long>(Requested);
  XSendEvent(Server, Requested, False, NoEventMask, &message);
  XFlush(Server);
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "withholding_window_manager: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main() {
  Server = XOpenDisplay(nullptr);
  if (Server == nullptr) return Fail("cannot open the display");
  XSetErrorHandler(NoteError);
  const Window root = DefaultRootWindow(Server);
  XSelectInput(Server, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(Server, False);
  if (OtherManager) return Fail("another window manager runs on this display");
  std::cout << "ready" << std::endl;

  std::string command;
  while (std::getline(std::cin, command)) {
    if (command == "wait-request") {
      std::cout << (PumpUntil([] { return Requested != None; }) ? "requested " + std::to_string(Requested) : "none")
                << std::endl;
    } else if (Requested == None) {
      return Fail("'" + command + "' before any map request");
    } else if (command == "ping") {
      Answered = false;
      SendProtocol("_NET_WM_PING");
      std::cout << (PumpUntil([] { return Answered; }) ? "answered" : "silent") << std::endl;
    } else if (command == "map") {
      XMapRaised(Server, Requested);
      XSync(Server, False);
      std::cout << "mapped" << std::endl;
    } else if (command == "close") {
      SendProtocol("WM_DELETE_WINDOW");
      std::cout << "closing" << std::endl;
    } else {
      return Fail("unknown command '" + command + "'");
    }
  }
  XCloseDisplay(Server);
  return 0;
}
