/*
 * Requests queue in the order they were added and are settled from the front, so the failure
 * reported is the earliest one still queued, and everything behind it is then discarded.
 */
#include "platform/hosts/sdl/x11_checked_requests.h"

#include <xcb/xcbext.h>

#include <cstdlib>

namespace x11_requests {

void CheckedRequests::Add(xcb_void_cookie_t cookie, Stage stage, std::uint64_t sentAtMs) {
  sent_.push_back(Sent{cookie.sequence, stage, sentAtMs});
}

bool CheckedRequests::Settle(std::uint64_t oldestMs, Failure* failure) {
  while (!sent_.empty()) {
    const Sent request = sent_.front();
    xcb_generic_error_t* error = nullptr;
    if (request.sentAtMs < oldestMs) {
      error = xcb_request_check(connection_, xcb_void_cookie_t{request.sequence});
    } else {
      void* reply = nullptr;
      // Zero means the server has not gone past this request, so the later ones are unknown too:
      // the walk stops and leaves them queued.
      if (xcb_poll_for_reply(connection_, request.sequence, &reply, &error) == 0) return true;
      std::free(reply);
    }
    sent_.pop_front();
    if (error != nullptr) {
      *failure = Failure{request.stage, error->error_code, error->resource_id};
      std::free(error);
      Drop();
      return false;
    }
  }
  return true;
}

void CheckedRequests::Drop() {
  for (const Sent& request : sent_) xcb_discard_reply(connection_, request.sequence);
  sent_.clear();
}

}  // namespace x11_requests
