// The presentation through Present works on SDL's own connection (the Display's xcb connection) and
// SDL's window; SDL keeps the window and its events. Present's events come on a queue of their own
// (a special event queue), so SDL's event loop never sees them.
//
// Each frame goes into the window's picture (`WindowRecord::shown`, the one copy on our side, stretched
// there), then into a pixmap the server reported idle, which is brought up to date with what changed
// since it was last used (an idle pixmap holds an older frame). The pixmap is presented with the changed
// rectangles as its update region, aimed at the retrace after the last one completed; the first one goes
// at once (a plain present at target 0 would wait for the next retrace). With waitForRetrace the loop
// waits for the completion of the frame before, so that it draws one frame a retrace on the display's
// own clock; every wait is bounded, for a window that no retrace covers gets completions seldom or never.
//
// Each request is checked; a refusal falls back once: no shared memory to server pixmaps written with
// PutImage, anything else to the SDL surface. The fallback shows the frame at hand whole.

#include "platform/hosts/sdl/x11_present.h"

#include "platform/hosts/sdl/window_records.h"

#if defined(BREVANDIL_HAVE_XCB_PRESENT) && defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <poll.h>
#include <xcb/present.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/hosts/sdl/mapped_pixels.h"
#include "platform/hosts/sdl/x11_checked_requests.h"
#include "platform/hosts/sdl/x11_pixmaps.h"
#include "platform/layer_faults.h"
#define BREVANDIL_X11_PRESENT 1
#endif

namespace sdl_host {

#if defined(BREVANDIL_X11_PRESENT)

namespace {

using x11_pixmaps::Pixmap;
using x11_pixmaps::Upload;
using x11_requests::Failure;
using x11_requests::Stage;

// The longest wait for a completion or an idle pixmap: longer than a retrace of any display, short enough
// that a window no retrace covers still turns and takes its messages.
constexpr std::uint64_t LongestWaitMs = 100;
// How long a request's fate may stay unknown before it is waited for.
constexpr std::uint64_t LongestUncheckedMs = 500;
// How long reading back waits for the presentations on their way.
constexpr std::uint64_t ReadBackWaitMs = 2000;
// X protocol errors that name a window or drawable that is gone.
constexpr std::uint8_t WindowError = XCB_WINDOW;
constexpr std::uint8_t DrawableError = XCB_DRAWABLE;

std::uint64_t NowMs() { return SDL_GetTicks64(); }

bool ReadFormat(xcb_connection_t* connection, xcb_window_t window, x11_pixels::Format* format) {
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
  bool found = false;
  if (geometry != nullptr && attributes != nullptr) {
    format->depth = geometry->depth;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
      if (f.data->depth == geometry->depth) format->bitsPerPixel = f.data->bits_per_pixel;
    }
    for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(setup); s.rem > 0 && !found; xcb_screen_next(&s)) {
      for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0 && !found; xcb_depth_next(&d)) {
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
          if (v.data->visual_id != attributes->visual) continue;
          // Pixels by masks, as SDL's surface writes them too (a DirectColor visual's colour map is SDL's).
          found = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR || v.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
          format->red = v.data->red_mask;
          format->green = v.data->green_mask;
          format->blue = v.data->blue_mask;
          break;
        }
      }
    }
    // Our pixels are written in this machine's byte order.
    found = found && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  }
  std::free(geometry);
  std::free(attributes);
  return found && x11_pixels::Writable(*format);
}

bool HasExtension(xcb_connection_t* connection, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
  return data != nullptr && data->present != 0;
}

// Whether the server offers pixmaps in shared memory (MIT-SHM 1.1 with shared pixmaps of ZPixmap layout).
bool HasSharedPixmaps(xcb_connection_t* connection) {
  if (!HasExtension(connection, &xcb_shm_id)) return false;
  xcb_shm_query_version_reply_t* version =
      xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
  const bool shared = version != nullptr && version->shared_pixmaps != 0 && version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
  std::free(version);
  return shared;
}

// Present 1.0 and XFixes 2 (regions), asked for as their protocols require before any other request.
bool HasPresentAndRegions(xcb_connection_t* connection) {
  if (layer_faults::Strikes(layer_faults::Fault::PresentExtension) != nullptr) return false;
  if (!HasExtension(connection, &xcb_present_id) || !HasExtension(connection, &xcb_xfixes_id)) return false;
  xcb_present_query_version_reply_t* present =
      xcb_present_query_version_reply(connection, xcb_present_query_version(connection, 1, 0), nullptr);
  xcb_xfixes_query_version_reply_t* fixes =
      xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr);
  const bool usable = present != nullptr && fixes != nullptr && fixes->major_version >= 2;
  std::free(present);
  std::free(fixes);
  return usable;
}

}  // namespace

class X11Presenter {
 public:
  // The window's presenter, or null where the server or the window's visual lacks what it needs.
  static X11Presenter* Make(WindowRecord* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window->sdlWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
    xcb_connection_t* connection = XGetXCBConnection(info.info.x11.display);
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) return nullptr;
    const auto id = static_cast<xcb_window_t>(info.info.x11.window);
    x11_pixels::Format format;
    if (!HasPresentAndRegions(connection) || !ReadFormat(connection, id, &format)) return nullptr;
    const Upload upload = HasSharedPixmaps(connection) ? Upload::SharedMemory : Upload::PutImage;
    auto* presenter = new X11Presenter(window, connection, id, format, upload);
    if (!presenter->Listen()) {
      delete presenter;
      return nullptr;
    }
    return presenter;
  }

  ~X11Presenter() {
    pixmaps_.Free();
    if (special_ != nullptr) {
      xcb_discard_reply(connection_, xcb_present_select_input_checked(connection_, eventId_, window_, 0).sequence);
      xcb_unregister_for_special_event(connection_, special_);
    }
    requests_.Drop();
    xcb_flush(connection_);
  }

  // NotThisWay once this way has failed: the caller then shows the frame on the SDL surface.
  X11Shown Show(const window_bridge::Frame& frame, bool waitForRetrace) {
    if (failed_) return X11Shown::NotThisWay;
    TakeEvents();
    if (!Settle(NowMs() - std::min(NowMs(), LongestUncheckedMs))) return X11Shown::NotThisWay;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record_->sdlWindow, &width, &height);
    if (width <= 0 || height <= 0) return X11Shown::Shown;
    if (!Fit(width, height)) return X11Shown::NotThisWay;
    const TargetView target{picture_.data(), static_cast<std::size_t>(width) * 4, width, height};
    bool whole = false;
    record_->shown.Take(frame, target, point_stretch::AsTheyAre{}, &sent_, &whole);
    pixmaps_.Changed(sent_, whole);
    const bool shown = Send(whole, waitForRetrace);
    record_->shown.Shown(shown);
    return failed_ ? X11Shown::NotThisWay : X11Shown::Shown;
  }

  // The picture again, whole; false when it holds no frame at the window's size.
  bool Represent() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record_->sdlWindow, &width, &height);
    if (failed_ || !pixmaps_.Made() || width != pixmaps_.Width() || height != pixmaps_.Height() ||
        !record_->shown.Holds(width, height)) {
      return false;
    }
    sent_.clear();
    return Send(true, false) && !failed_;
  }

  // Reads back the window once what was presented is done: Refused when its pixels are not the frame's
  // own, NotThisWay when a request turned out to have failed (the window then shows its surface).
  X11Shown ReadBack(std::vector<std::uint32_t>* pixels, int* width, int* height) {
    if (!Settle(std::numeric_limits<std::uint64_t>::max())) return X11Shown::NotThisWay;
    if (!x11_pixels::IsFramesOwn(format_)) return X11Shown::Refused;
    // A window that the server does not show yet (the window manager still mapping it) has lost what it
    // showed; once shown, it is drawn again as its exposure would have it drawn.
    if (!Viewable()) {
      const std::uint64_t deadline = NowMs() + ReadBackWaitMs;
      while (!Viewable() && NowMs() < deadline) SDL_Delay(5);
      if (!Represent()) return X11Shown::Refused;
    }
    WaitUntil([&] { return outstanding_ == 0; }, NowMs() + ReadBackWaitMs);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr);
    if (geometry == nullptr) return X11Shown::Refused;
    const int w = geometry->width;
    const int h = geometry->height;
    std::free(geometry);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0, static_cast<std::uint16_t>(w),
                                   static_cast<std::uint16_t>(h), std::numeric_limits<std::uint32_t>::max()),
        nullptr);
    if (image == nullptr) return X11Shown::Refused;
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
    const auto count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const bool complete = static_cast<std::size_t>(xcb_get_image_data_length(image)) >= count * 4;
    if (complete) {
      pixels->assign(data, data + count);
      for (std::uint32_t& p : *pixels) p &= 0x00FFFFFFu;
      *width = w;
      *height = h;
    }
    std::free(image);
    return complete ? X11Shown::Shown : X11Shown::Refused;
  }

  // Whether the pixmap presented last holds the whole picture, as a server that flips it to the screen
  // would show it (this server may copy just the update region).
  bool LastPixmapHoldsPicture() {
    Pixmap* last = nullptr;
    for (Pixmap& pixmap : pixmaps_.All()) {
      if (pixmap.lastUsed != 0 && (last == nullptr || pixmap.lastUsed > last->lastUsed)) last = &pixmap;
    }
    if (last == nullptr || !x11_pixels::IsFramesOwn(format_)) return false;
    const int w = pixmaps_.Width();
    const int h = pixmaps_.Height();
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, last->id, 0, 0, static_cast<std::uint16_t>(w),
                                   static_cast<std::uint16_t>(h), std::numeric_limits<std::uint32_t>::max()),
        nullptr);
    if (image == nullptr) return false;
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
    const auto count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    bool same = static_cast<std::size_t>(xcb_get_image_data_length(image)) >= count * 4;
    for (std::size_t i = 0; same && i < count; ++i) same = (data[i] & 0x00FFFFFFu) == (picture_[i] & 0x00FFFFFFu);
    std::free(image);
    return same;
  }

  bool Viewable() {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_), nullptr);
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
  }

  const char* Path() const {
    if (failed_) return "surface";
    return upload_ == Upload::SharedMemory ? "present-shared-memory" : "present-put-image";
  }
  const X11Retraces& Retraces() const { return retraces_; }

 private:
  X11Presenter(WindowRecord* record, xcb_connection_t* connection, xcb_window_t window, const x11_pixels::Format& format,
               Upload upload)
      : record_(record), connection_(connection), window_(window), format_(format), upload_(upload),
        requests_(connection), pixmaps_(connection, window, format, &requests_) {}

  bool Listen() {
    eventId_ = xcb_generate_id(connection_);
    special_ = xcb_register_for_special_xge(connection_, &xcb_present_id, eventId_, &stamp_);
    if (special_ == nullptr) return false;
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_present_select_input_checked(
                         connection_, eventId_, window_,
                         XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY | XCB_PRESENT_EVENT_MASK_IDLE_NOTIFY));
    std::free(error);
    return error == nullptr;
  }

  // Pixmaps and picture at the window's size; false once no way through Present is left.
  bool Fit(int width, int height) {
    if (pixmaps_.Made() && pixmaps_.Width() == width && pixmaps_.Height() == height) return true;
    record_->shown.Forget();
    checkedAtSize_ = false;
    if (!picture_.Make(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))) {
      FallBack(Failure{Stage::Pixmaps, 0, 0}, false);
      return false;
    }
    Failure failure{};
    while (!pixmaps_.Make(upload_, width, height, &failure)) {
      if (failure.stage == Stage::SharedMemory && upload_ == Upload::SharedMemory) {
        upload_ = Upload::PutImage;
        continue;
      }
      FallBack(failure, false);
      return false;
    }
    return true;
  }

  // Brings a pixmap up to date and presents it; false when the frame was left out (no pixmap came free).
  bool Send(bool whole, bool waitForRetrace) {
    const std::uint64_t deadline = NowMs() + LongestWaitMs;
    const bool first = presented_ == 0;
    // One frame a retrace: the frame before is on the screen before this one is aimed at the next retrace.
    // Without its completion in time (a window no retrace covers, a server that did not run) this frame is
    // left out rather than aimed at a retrace that the one before may still take.
    Pixmap* pixmap = nullptr;
    if ((waitForRetrace && !first && !WaitUntil([&] { return outstanding_ == 0; }, deadline)) ||
        !WaitUntil([&] { return (pixmap = IdlePixmap()) != nullptr; }, deadline)) {
      ++retraces_.leftOut;
      return false;
    }
    const std::uint64_t now = NowMs();
    const FrameView picture{picture_.data(), static_cast<std::size_t>(pixmaps_.Width()) * 4, pixmaps_.Width(),
                            pixmaps_.Height()};
    pixmaps_.BringUpToDate(pixmap, picture, now);
    xcb_xfixes_region_t update = XCB_NONE;
    if (!whole) {
      rects_.clear();
      for (const point_stretch::Area& a : sent_) {
        rects_.push_back(xcb_rectangle_t{static_cast<std::int16_t>(a.x), static_cast<std::int16_t>(a.y),
                                         static_cast<std::uint16_t>(a.width), static_cast<std::uint16_t>(a.height)});
      }
      requests_.Add(xcb_xfixes_set_region_checked(connection_, pixmap->region, static_cast<std::uint32_t>(rects_.size()),
                                                  rects_.data()),
                    Stage::Pixmaps, now);
      update = pixmap->region;
    }
    std::uint32_t options = XCB_PRESENT_OPTION_NONE;
    std::uint64_t target = 0;
    if (waitForRetrace && !first) {
      target = lastCompletedMsc_ + 1;  // the retrace after the last one completed
    } else {
      options = XCB_PRESENT_OPTION_ASYNC;
    }
    const bool refused = layer_faults::Strikes(layer_faults::Fault::PresentPixmap) != nullptr;
    ++presented_;
    requests_.Add(xcb_present_pixmap_checked(connection_, window_, refused ? XCB_NONE : pixmap->id,
                                             static_cast<std::uint32_t>(presented_), XCB_NONE, update, 0, 0, XCB_NONE,
                                             XCB_NONE, XCB_NONE, options, target, 0, 0, 0, nullptr),
                  Stage::Presenting, now);
    xcb_flush(connection_);
    pixmap->busy = true;
    pixmap->lastUsed = presented_;
    ++outstanding_;
    // The first presentation at a size is waited for, so that a refusal falls back before the window is
    // left blank; after it, each request's fate is read as the server goes past it.
    if (!checkedAtSize_) {
      checkedAtSize_ = true;
      Settle(std::numeric_limits<std::uint64_t>::max());
    }
    return true;
  }

  // The idle pixmap that went out longest ago: pixmaps take turns, so that the server is never handed
  // the one it may still be reading.
  Pixmap* IdlePixmap() {
    Pixmap* chosen = nullptr;
    for (Pixmap& pixmap : pixmaps_.All()) {
      if (!pixmap.busy && (chosen == nullptr || pixmap.lastUsed < chosen->lastUsed)) chosen = &pixmap;
    }
    return chosen;
  }

  void TakeEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_special_event(connection_, special_)) {
      const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
      if (generic->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
        const auto* complete = reinterpret_cast<const xcb_present_complete_notify_event_t*>(event);
        if (complete->kind == XCB_PRESENT_COMPLETE_KIND_PIXMAP) Completed(*complete);
      } else if (generic->event_type == XCB_PRESENT_EVENT_IDLE_NOTIFY) {
        const auto* idle = reinterpret_cast<const xcb_present_idle_notify_event_t*>(event);
        if (Pixmap* pixmap = pixmaps_.WithId(idle->pixmap)) pixmap->busy = false;
      }
      std::free(event);
    }
  }

  void Completed(const xcb_present_complete_notify_event_t& complete) {
    if (outstanding_ > 0) --outstanding_;
    if (complete.mode == XCB_PRESENT_COMPLETE_MODE_SKIP) {
      // Its changes never reached the window, and the frames after it bring only their own.
      ++retraces_.skipped;
      record_->shown.NextWhole();
      return;
    }
    if (retraces_.completed == 0) {
      retraces_.firstMsc = complete.msc;
    } else if (complete.msc <= retraces_.lastMsc) {
      ++retraces_.doubled;
    }
    ++retraces_.completed;
    retraces_.lastMsc = complete.msc;
    lastCompletedMsc_ = std::max(lastCompletedMsc_, complete.msc);
  }

  // Takes Present's events until `done` holds (true) or the deadline (in SDL ticks) passes (false).
  template <typename Done>
  bool WaitUntil(Done done, std::uint64_t deadline) {
    // Events already taken may have settled it: each look at the queue costs a read of the socket.
    if (done()) return true;
    TakeEvents();
    while (!done()) {
      const std::uint64_t now = NowMs();
      if (now >= deadline || xcb_connection_has_error(connection_) != 0) return false;
      pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&socket, 1, static_cast<int>(deadline - now));
      TakeEvents();
    }
    return true;
  }

  // Reads the fate of the requests sent so far, waiting for those sent before `oldest`; false once one
  // failed and the window fell back.
  bool Settle(std::uint64_t oldest) {
    Failure failure{};
    if (requests_.Settle(oldest, &failure)) return true;
    FallBack(failure, true);
    return false;
  }

  // No more frames this way; the window's surface shows the picture (when it holds the last frame), so
  // that the window never shows less than it did. A window that is gone ends as another client's destroy
  // does.
  void FallBack(const Failure& failure, bool pictureHoldsFrame) {
    failed_ = true;
    const bool gone = (failure.errorCode == WindowError || failure.errorCode == DrawableError) && failure.resource == window_;
    if (gone) record_->goneFromDisplay = true;
    if (gone || !pictureHoldsFrame || !ShowOnSurface()) record_->shown.Forget();
    pixmaps_.Free();
    picture_.Release();
  }

  // Copies the picture into the window's SDL surface and shows it; true when the surface now holds the
  // last frame as the picture did, pixel for pixel, so that the next frame can build on it.
  bool ShowOnSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(record_->sdlWindow);
    if (surface == nullptr || surface->w != pixmaps_.Width() || surface->h != pixmaps_.Height()) return false;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(picture_.data(), pixmaps_.Width(), pixmaps_.Height(), 32,
                                                             pixmaps_.Width() * 4, SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) return false;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    const bool copied = SDL_BlitSurface(source, nullptr, surface, nullptr) == 0;
    SDL_FreeSurface(source);
    return copied && SDL_UpdateWindowSurface(record_->sdlWindow) == 0 && surface->format->format == SDL_PIXELFORMAT_RGB888;
  }

  WindowRecord* record_;
  xcb_connection_t* connection_;
  xcb_window_t window_;
  x11_pixels::Format format_;
  Upload upload_;
  x11_requests::CheckedRequests requests_;
  x11_pixmaps::Pixmaps pixmaps_;
  xcb_special_event_t* special_ = nullptr;
  std::uint32_t eventId_ = 0;
  std::uint32_t stamp_ = 0;  // counts the events that came on the queue
  bool failed_ = false;
  bool checkedAtSize_ = false;  // the first presentation at the pixmaps' size was waited for
  MappedPixels picture_;  // what the window shows, X8R8G8B8 at its size
  std::vector<point_stretch::Area> sent_;
  std::vector<xcb_rectangle_t> rects_;
  std::uint64_t presented_ = 0;
  std::uint64_t outstanding_ = 0;  // presented and not yet completed
  std::uint64_t lastCompletedMsc_ = 0;
  X11Retraces retraces_;
};

void X11PresenterRelease::operator()(X11Presenter* presenter) const { delete presenter; }

namespace {

// The window's presenter while frames go through Present; made on the first frame.
X11Presenter* PresenterOf(WindowRecord* window) {
  if (!window->presenterTried) {
    window->presenterTried = true;
    if (DisplayIsWindowSystem()) window->presenter.reset(X11Presenter::Make(window));
  }
  return window->presenter.get();
}

}  // namespace

X11Shown PresentOnX11(WindowRecord* window, const window_bridge::Frame& frame, bool waitForRetrace) {
  X11Presenter* presenter = PresenterOf(window);
  if (presenter == nullptr) return X11Shown::NotThisWay;
  const X11Shown shown = presenter->Show(frame, waitForRetrace);
  // The SDL surface from now on, starting with this frame.
  if (shown == X11Shown::NotThisWay) window->presenter.reset();
  return shown;
}

bool RepresentOnX11(WindowRecord* window) {
  X11Presenter* presenter = window->presenter.get();
  if (presenter == nullptr) return false;
  presenter->Represent();
  return true;
}

X11Shown ReadBackOnX11(WindowRecord* window, std::vector<std::uint32_t>* pixels, int* width, int* height) {
  X11Presenter* presenter = window->presenter.get();
  if (presenter == nullptr) return X11Shown::NotThisWay;
  const X11Shown read = presenter->ReadBack(pixels, width, height);
  if (read == X11Shown::NotThisWay) window->presenter.reset();
  return read;
}

void ReleaseX11Presenter(WindowRecord* window) { window->presenter.reset(); }

const char* X11PresentationPath(WindowRecord* window) {
  X11Presenter* presenter = PresenterOf(window);
  return presenter != nullptr ? presenter->Path() : "surface";
}

bool X11LastPixmapHoldsPicture(WindowRecord* window) {
  X11Presenter* presenter = window->presenter.get();
  return presenter != nullptr && presenter->LastPixmapHoldsPicture();
}

X11Retraces X11RetracesOf(WindowRecord* window) {
  const X11Presenter* presenter = window->presenter.get();
  return presenter != nullptr ? presenter->Retraces() : X11Retraces{};
}

#else

void X11PresenterRelease::operator()(X11Presenter*) const {}
X11Shown PresentOnX11(WindowRecord*, const window_bridge::Frame&, bool) { return X11Shown::NotThisWay; }
bool RepresentOnX11(WindowRecord*) { return false; }
X11Shown ReadBackOnX11(WindowRecord*, std::vector<std::uint32_t>*, int*, int*) { return X11Shown::NotThisWay; }
void ReleaseX11Presenter(WindowRecord*) {}
const char* X11PresentationPath(WindowRecord*) { return "surface"; }
bool X11LastPixmapHoldsPicture(WindowRecord*) { return false; }
X11Retraces X11RetracesOf(WindowRecord*) { return {}; }

#endif

}  // namespace sdl_host
