// The errors of our X11 presentation's requests, each one checked, without a round trip a frame: a request's
// fate is read once the server has gone past it (xcb_poll_for_reply), and waited for only when it stays
// unknown for long. A request that failed is remembered with what it was for.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>

namespace x11_requests {

// What a request was for, so that a failure falls back to the right way of showing frames.
enum class Stage {
  SharedMemory,  // attaching a segment, making a pixmap on it
  Pixmaps,       // the pixmaps, their graphics context and regions, writing into them
  Presenting,    // the presentation itself and the choice of its events
};

struct Failure {
  Stage stage;
  std::uint8_t errorCode;
  std::uint32_t resource;
};

class CheckedRequests {
 public:
  explicit CheckedRequests(xcb_connection_t* connection) : connection_(connection) {}
  CheckedRequests(const CheckedRequests&) = delete;
  CheckedRequests& operator=(const CheckedRequests&) = delete;
  ~CheckedRequests() { Drop(); }

  void Add(xcb_void_cookie_t cookie, Stage stage, std::uint64_t sentAtMs);
  // Reads the fate of every request the server has gone past, and waits for those sent before
  // `oldestMs` (all of them when it is the largest value). False, with the first failure, when one failed.
  bool Settle(std::uint64_t oldestMs, Failure* failure);
  // Forgets the requests still waiting (their errors, should they come, are dropped by xcb).
  void Drop();

 private:
  struct Sent {
    unsigned int sequence;
    Stage stage;
    std::uint64_t sentAtMs;
  };
  xcb_connection_t* connection_;
  std::deque<Sent> sent_;
};

}  // namespace x11_requests
