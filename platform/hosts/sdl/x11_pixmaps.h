// The pixmaps that our X11 presentation draws frames into, at the window's size and depth: two or more,
// so that the next frame goes into one that the server is done with while another may still wait for
// its retrace. In shared memory when the server can read ours (MIT-SHM); else server pixmaps written
// with PutImage, cut to the server's largest request.
//
// A pixmap that was not drawn into for some frames holds an older picture than the window's: each one
// keeps the areas that changed since it was last brought up to date, and only those are written when it
// is next used.
#pragma once

#include <xcb/xcb.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hosts/sdl/x11_checked_requests.h"
#include "platform/hosts/sdl/x11_pixel_format.h"
#include "platform/pixel_view.h"
#include "platform/hosts/common/point_stretch.h"

namespace x11_pixmaps {

enum class Upload { SharedMemory, PutImage };

struct Pixmap {
  xcb_pixmap_t id = 0;
  xcb_xfixes_region_t region = 0;  // its presentation's update region: reused only once it is idle
  xcb_shm_seg_t segment = 0;
  std::uint8_t* memory = nullptr;
  bool busy = false;             // presented, and not yet reported idle
  std::uint64_t lastUsed = 0;    // the presentation it last went out with
  bool missedAll = true;         // what it holds is no older picture of this size
  std::vector<point_stretch::Area> missed;
};

class Pixmaps {
 public:
  static constexpr std::size_t Count = 2;

  Pixmaps(xcb_connection_t* connection, xcb_window_t window, const x11_pixels::Format& format,
          x11_requests::CheckedRequests* requests)
      : connection_(connection), window_(window), format_(format), requests_(requests) {}
  Pixmaps(const Pixmaps&) = delete;
  Pixmaps& operator=(const Pixmaps&) = delete;
  ~Pixmaps() { Free(); }

  // Makes the pixmaps at this size, waiting for the server's answer; false, with the failure, when it
  // refused them (none are kept then).
  bool Make(Upload upload, int width, int height, x11_requests::Failure* failure);
  void Free();
  bool Made() const { return !pixmaps_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Upload Kind() const { return upload_; }
  std::vector<Pixmap>& All() { return pixmaps_; }
  Pixmap* WithId(xcb_pixmap_t id);

  // The window's picture changed in `areas` (everywhere when `whole`): no pixmap shows that yet.
  void Changed(const std::vector<point_stretch::Area>& areas, bool whole);
  // Writes into the pixmap what changed in `picture` (the window's picture, at the pixmaps' size) since it
  // was last written.
  void BringUpToDate(Pixmap* pixmap, const FrameView& picture, std::uint64_t nowMs);

 private:
  bool MakeOne(Pixmap* pixmap, std::vector<xcb_void_cookie_t>* shared, std::vector<xcb_void_cookie_t>* other,
               std::vector<int>* segments);
  void PutArea(const Pixmap& pixmap, const FrameView& picture, const point_stretch::Area& area, std::uint64_t nowMs);

  xcb_connection_t* connection_;
  xcb_window_t window_;
  x11_pixels::Format format_;
  x11_requests::CheckedRequests* requests_;
  Upload upload_ = Upload::SharedMemory;
  int width_ = 0;
  int height_ = 0;
  std::size_t rowBytes_ = 0;
  xcb_gcontext_t gc_ = 0;
  std::vector<Pixmap> pixmaps_;
  std::vector<std::uint8_t> staging_;
};

}  // namespace x11_pixmaps
