// brevandil-pace-watch: runs a program on the X server and watches, from outside it, how its window's
// frames meet the server's retraces. The retraces are the server's own Present clock, read on a window of
// the watcher's (PresentNotifyMSC); the frames are the damage to the program's window (XDamage). Both
// come on the one connection in the order the server made them, each retrace's notice asked for two
// retraces ahead. A frame is shown at the first retrace whose notice comes after it, or within a moment
// before it (a presentation that the server made at that retrace).
//
//   brevandil-pace-watch --label NAME --after SECONDS --seconds SECONDS -- COMMAND [ARGS...]
//
// Prints name=value lines: the retraces watched from --after on for --seconds, how many of them got no
// new frame and how many two or more, the frames, the processor time per frame of the program and of the
// X server (its id in BREVANDIL_X_SERVER_PID) over that time, and the time from exec to the first damage.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/present.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/bench/processor_time.h"

namespace {

double NowSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "brevandil-pace-watch: %s\n", why.c_str());
  return 1;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The shown top-level window whose _NET_WM_PID is `pid`, or none.
xcb_window_t WindowOf(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t pidAtom, pid_t pid) {
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
  if (tree == nullptr) return XCB_NONE;
  xcb_window_t found = XCB_NONE;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_NONE; ++i) {
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr);
        if (property != nullptr && xcb_get_property_value_length(property) == 4 &&
        *static_cast<const std::uint32_t*>(xcb_get_property_value(property)) == static_cast<std::uint32_t>(pid) &&
        attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
      found = children[i];
    }
    std::free(attributes);
    std::free(property);
  }
  std::free(tree);
  return found;
}

struct Options {
  std::string label;
  double after = 2;
  double seconds = 20;
  char** command = nullptr;
};

bool ReadOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--") {
      options->command = argv + i + 1;
      return i + 1 < argc && !options->label.empty();
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    char* end = nullptr;
    if (name == "--label") {
      options->label = value;
    } else if (name == "--after" || name == "--seconds") {
      const double number = std::strtod(value, &end);
      if (end == value || *end != '\0' || !(number > 0) || number > 3600) return false;
      (name == "--after" ? options->after : options->seconds) = number;
    } else {
      return false;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: brevandil-pace-watch --label NAME [--after SECONDS] [--seconds SECONDS] -- COMMAND [ARGS...]\n");
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) return Fail("cannot reach the display");
  const xcb_query_extension_reply_t* damageExtension = xcb_get_extension_data(connection, &xcb_damage_id);
  const xcb_query_extension_reply_t* presentExtension = xcb_get_extension_data(connection, &xcb_present_id);
  if (damageExtension == nullptr || !damageExtension->present || presentExtension == nullptr || !presentExtension->present) {
    return Fail("the display has no DAMAGE or no Present");
  }
  std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
  std::free(xcb_present_query_version_reply(connection, xcb_present_query_version(connection, 1, 0), nullptr));
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_atom_t pidAtom = Atom(connection, "_NET_WM_PID");
  const xcb_damage_damage_t damage = xcb_generate_id(connection);

  // The watcher's own window, whose retraces are the server's clock.
  const xcb_window_t clock = xcb_generate_id(connection);
  const std::uint32_t overrideRedirect = 1;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, clock, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
  xcb_map_window(connection, clock);
  const std::uint32_t eventId = xcb_generate_id(connection);
  xcb_present_select_input(connection, eventId, clock, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);

  // On the root window, from before the program starts: a window's own damage, asked for once it exists,
  // misses drawing through a graphics context the program had already used on it.
  xcb_damage_create(connection, damage, screen->root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
  // What the screen held before is no frame: the damage is emptied once the server has done all of that.
  xcb_damage_subtract(connection, damage, XCB_NONE, XCB_NONE);
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == damageExtension->first_event + XCB_DAMAGE_NOTIFY) xcb_damage_subtract(connection, damage, XCB_NONE, XCB_NONE);
    std::free(event);
  }
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  xcb_present_notify_msc(connection, clock, 0, 0, 0, 0);
  xcb_flush(connection);
  const double started = NowSeconds();
  const pid_t child = fork();
  if (child == 0) {
    execvp(options.command[0], options.command);
    std::_Exit(127);
  }
  if (child < 0) return Fail("cannot start the program");
  const char* serverText = std::getenv("BREVANDIL_X_SERVER_PID");
  const long server = serverText != nullptr ? std::strtol(serverText, nullptr, 10) : 0;

  xcb_window_t watched = XCB_NONE;
  struct Drawn {
    double at;
  };
  std::vector<Drawn> drawn;  // each drawing on the screen
  bool counting = false;
  bool ticking = false;
  std::vector<double> tickTimes;   // when each retrace's notice came, while counting
  std::size_t countedFrom = static_cast<std::size_t>(-1);  // the first drawing while counting
  double programAtStart = 0;
  double serverAtStart = 0;
  double countingSince = 0;
  double countingUntil = 0;
  const auto programNow = [&] {
    double seconds = 0;
    ProcessorSecondsOf(child, &seconds);
    return seconds;
  };
  const auto serverNow = [&] {
    double seconds = 0;
    if (server > 0) ProcessorSecondsOf(server, &seconds);
    return seconds;
  };
  std::string error;
  while (error.empty()) {
    const double now = NowSeconds();
    if (counting && now >= countingUntil) break;
    if (now - started > options.after + options.seconds + 30) error = "the watch did not end";
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      error = "the program ended during the watch";
      break;
    }
    if (watched == XCB_NONE) {
      watched = WindowOf(connection, screen->root, pidAtom, child);
      if (watched == XCB_NONE && now - started > 20) {
        error = "the program's window did not come";
      }
    }
    pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
    poll(&socket, 1, watched == XCB_NONE ? 1 : 50);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const std::uint8_t type = event->response_type & 0x7F;
      if (type == damageExtension->first_event + XCB_DAMAGE_NOTIFY) {
        // One notice when the screen's damage stops being empty: emptied again at once, each drawing
        // gives one (the X server sends one a request at most, far less often than a frame).
        drawn.push_back(Drawn{NowSeconds()});
        if (counting) countedFrom = std::min(countedFrom, drawn.size() - 1);
        xcb_damage_subtract(connection, damage, XCB_NONE, XCB_NONE);
        xcb_flush(connection);
      } else if (type == XCB_GE_GENERIC) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        const auto* complete = reinterpret_cast<const xcb_present_complete_notify_event_t*>(event);
        if (generic->extension == presentExtension->major_opcode &&
            generic->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY && complete->kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC) {
          if (!ticking) {
            // The first notice says where the clock is: from here each is asked for two retraces ahead.
            ticking = true;
            xcb_present_notify_msc(connection, clock, 0, complete->msc + 1, 0, 0);
          } else if (counting) {
            tickTimes.push_back(NowSeconds());
          } else if (NowSeconds() - started >= options.after && watched != XCB_NONE) {
            counting = true;
            programAtStart = programNow();
            serverAtStart = serverNow();
            countingSince = NowSeconds();
            countingUntil = countingSince + options.seconds;
            tickTimes.push_back(countingSince);
          }
          xcb_present_notify_msc(connection, clock, 0, complete->msc + 2, 0, 0);
          xcb_flush(connection);
        }
      }
      std::free(event);
    }
    if (xcb_connection_has_error(connection) != 0) error = "lost the display";
  }
  const double programCpu = programNow() - programAtStart;
  const double serverCpu = serverNow() - serverAtStart;
  const double watchedSeconds = NowSeconds() - countingSince;
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  xcb_disconnect(connection);
  if (!error.empty()) return Fail(error);
  // The frames are the drawings on the screen after the program started: nothing else draws there (the
  // watcher's own window never does, and there is no window manager).
  double firstFrame = -1;
  std::vector<double> frameTimes;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i].at < started) continue;
    if (firstFrame < 0) firstFrame = drawn[i].at - started;
    if (i >= countedFrom) frameTimes.push_back(drawn[i].at);
  }
  // Each frame is shown at the first retrace at or after it. A frame that the server made at a retrace
  // (a presentation) comes within a moment of that retrace's notice, before or after it: the margin.
  constexpr double Margin = 0.002;
  std::vector<int> shownAt(tickTimes.size(), 0);
  std::size_t tick = 0;
  std::uint64_t frames = 0;
  for (const double at : frameTimes) {
    while (tick < tickTimes.size() && tickTimes[tick] < at - Margin) ++tick;
    if (tick == tickTimes.size()) break;
    ++shownAt[tick];
    ++frames;
  }
  // The first retrace is where counting began, the last may have frames still to come: neither is judged.
  std::uint64_t ticks = 0;
  std::uint64_t withoutFrame = 0;
  std::uint64_t withTwo = 0;
  for (std::size_t i = 1; i + 1 < shownAt.size(); ++i) {
    ++ticks;
    if (shownAt[i] == 0) ++withoutFrame;
    if (shownAt[i] >= 2) ++withTwo;
  }
  if (ticks == 0 || frames == 0) {
    return Fail("saw " + std::to_string(tickTimes.size()) + " retraces and " + std::to_string(frames) + " frames, first at " + std::to_string(firstFrame));
  }
  const char* label = options.label.c_str();
  std::printf("pace_retraces_%s=%llu\n", label, static_cast<unsigned long long>(ticks));
  std::printf("pace_retrace_hz_%s=%.1f\n", label, static_cast<double>(ticks) / watchedSeconds);
  std::printf("pace_without_frame_%s=%llu\n", label, static_cast<unsigned long long>(withoutFrame));
  std::printf("pace_with_two_frames_%s=%llu\n", label, static_cast<unsigned long long>(withTwo));
  std::printf("pace_frames_%s=%llu\n", label, static_cast<unsigned long long>(frames));
  const auto perFrame = [&](double seconds) { return seconds * 1000 / static_cast<double>(frames); };
  std::printf("pace_program_ms_per_frame_%s=%.3f\n", label, perFrame(programCpu));
  std::printf("pace_server_ms_per_frame_%s=%.3f\n", label, perFrame(serverCpu));
  std::printf("pace_cpu_ms_per_frame_%s=%.3f\n", label, perFrame(programCpu + serverCpu));
  std::printf("first_frame_ms_%s=%.1f\n", label, firstFrame * 1000);
  return 0;
}
