#include "platform/hosts/sdl/x11_pixmaps.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>

#include "platform/layer_faults.h"

namespace x11_pixmaps {

namespace {

// More areas than this missed by one pixmap go in as the box around them all.
constexpr std::size_t MostMissedAreas = 256;

// A shared-memory id that no segment has: the server's attach then fails as it does where it cannot
// reach our memory (a remote display).
constexpr std::uint32_t NoSegment = 0x7FFFFFFFu;

point_stretch::Area Box(const std::vector<point_stretch::Area>& areas) {
  int left = areas.front().x;
  int top = areas.front().y;
  int right = left + areas.front().width;
  int bottom = top + areas.front().height;
  for (const point_stretch::Area& area : areas) {
    left = std::min(left, area.x);
    top = std::min(top, area.y);
    right = std::max(right, area.x + area.width);
    bottom = std::max(bottom, area.y + area.height);
  }
  return point_stretch::Area{left, top, right - left, bottom - top};
}

}  // namespace

// Asks for one pixmap (and its shared memory) and its region; the cookies go to `shared` and `other`, the
// segment's id to `segments`. False when our side could not make the memory.
bool Pixmaps::MakeOne(Pixmap* pixmap, std::vector<xcb_void_cookie_t>* shared, std::vector<xcb_void_cookie_t>* other,
                      std::vector<int>* segments) {
  pixmap->id = xcb_generate_id(connection_);
  const auto width = static_cast<std::uint16_t>(width_);
  const auto height = static_cast<std::uint16_t>(height_);
  const auto depth = static_cast<std::uint8_t>(format_.depth);
  if (upload_ == Upload::SharedMemory) {
    const int id = shmget(IPC_PRIVATE, rowBytes_ * static_cast<std::size_t>(height_), IPC_CREAT | 0600);
    if (id < 0) return false;
    segments->push_back(id);
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) return false;
    pixmap->memory = static_cast<std::uint8_t*>(memory);
    pixmap->segment = xcb_generate_id(connection_);
    const bool refused = layer_faults::Strikes(layer_faults::Fault::ShmAttach) != nullptr;
    // Writable by the server: MIT-SHM makes pixmaps only on segments attached so.
    shared->push_back(xcb_shm_attach_checked(connection_, pixmap->segment,
                                             refused ? NoSegment : static_cast<std::uint32_t>(id), 0));
    shared->push_back(xcb_shm_create_pixmap_checked(connection_, pixmap->id, window_, width, height, depth,
                                                    pixmap->segment, 0));
  } else {
    other->push_back(xcb_create_pixmap_checked(connection_, depth, pixmap->id, window_, width, height));
  }
  pixmap->region = xcb_generate_id(connection_);
  other->push_back(xcb_xfixes_create_region_checked(connection_, pixmap->region, 0, nullptr));
  return true;
}

bool Pixmaps::Make(Upload upload, int width, int height, x11_requests::Failure* failure) {
  Free();
  upload_ = upload;
  width_ = width;
  height_ = height;
  rowBytes_ = x11_pixels::RowBytes(format_, width);
  std::vector<xcb_void_cookie_t> shared;
  std::vector<xcb_void_cookie_t> other;
  std::vector<int> segments;
  pixmaps_.resize(Count);
  bool made = true;
  for (Pixmap& pixmap : pixmaps_) made = made && MakeOne(&pixmap, &shared, &other, &segments);
  if (made && upload_ == Upload::PutImage) {
    gc_ = xcb_generate_id(connection_);
    other.push_back(xcb_create_gc_checked(connection_, gc_, pixmaps_.front().id, 0, nullptr));
  }
  // Made once a window size: the answers are waited for here, so that a refusal falls back before the
  // first frame is lost to it.
  // Memory that our side could not share (a segment larger than the system allows) is the same refusal
  // as the server's.
  *failure = x11_requests::Failure{made ? x11_requests::Stage::Pixmaps : x11_requests::Stage::SharedMemory, 0, 0};
  for (xcb_void_cookie_t cookie : shared) {
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
      if (made) *failure = x11_requests::Failure{x11_requests::Stage::SharedMemory, error->error_code, error->resource_id};
      made = false;
      std::free(error);
    }
  }
  for (xcb_void_cookie_t cookie : other) {
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
      if (made) *failure = x11_requests::Failure{x11_requests::Stage::Pixmaps, error->error_code, error->resource_id};
      made = false;
      std::free(error);
    }
  }
  // The server holds its own attachment once it has answered: each segment goes when both let go of it.
  for (int id : segments) shmctl(id, IPC_RMID, nullptr);
  if (!made) Free();
  return made;
}

void Pixmaps::Free() {
  for (Pixmap& pixmap : pixmaps_) {
    // A pixmap that still waits for its presentation is kept by the server until then.
    if (pixmap.id != 0) xcb_discard_reply(connection_, xcb_free_pixmap_checked(connection_, pixmap.id).sequence);
    if (pixmap.region != 0) {
      xcb_discard_reply(connection_, xcb_xfixes_destroy_region_checked(connection_, pixmap.region).sequence);
    }
    if (pixmap.segment != 0) xcb_discard_reply(connection_, xcb_shm_detach_checked(connection_, pixmap.segment).sequence);
    if (pixmap.memory != nullptr) shmdt(pixmap.memory);
  }
  if (gc_ != 0) xcb_discard_reply(connection_, xcb_free_gc_checked(connection_, gc_).sequence);
  gc_ = 0;
  pixmaps_.clear();
  width_ = height_ = 0;
}

Pixmap* Pixmaps::WithId(xcb_pixmap_t id) {
  for (Pixmap& pixmap : pixmaps_) {
    if (pixmap.id == id) return &pixmap;
  }
  return nullptr;
}

void Pixmaps::Changed(const std::vector<point_stretch::Area>& areas, bool whole) {
  for (Pixmap& pixmap : pixmaps_) {
    if (whole) pixmap.missedAll = true;
    if (pixmap.missedAll) {
      pixmap.missed.clear();
      continue;
    }
    pixmap.missed.insert(pixmap.missed.end(), areas.begin(), areas.end());
    if (pixmap.missed.size() > MostMissedAreas) {
      const point_stretch::Area box = Box(pixmap.missed);
      pixmap.missed.assign(1, box);
    }
  }
}

void Pixmaps::BringUpToDate(Pixmap* pixmap, const FrameView& picture, std::uint64_t nowMs) {
  if (pixmap->missedAll) {
    pixmap->missed.assign(1, point_stretch::Area{0, 0, width_, height_});
    pixmap->missedAll = false;
  }
  // The areas of the frames it missed overlap (a turning figure changes nearly the same pixels each
  // frame): each pixel is written once.
  for (const point_stretch::Area& area : point_stretch::DisjointCover(pixmap->missed)) {
    if (upload_ == Upload::SharedMemory) {
      x11_pixels::WriteArea(format_, picture, area.x, area.y, area.width, area.height, pixmap->memory, rowBytes_);
    } else {
      PutArea(*pixmap, picture, area, nowMs);
    }
  }
  pixmap->missed.clear();
}

// Puts the area into the server's pixmap in pieces that each fit in one request.
void Pixmaps::PutArea(const Pixmap& pixmap, const FrameView& picture, const point_stretch::Area& area,
                      std::uint64_t nowMs) {
  const std::size_t most = static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4;
  for (const x11_pixels::Piece& piece : x11_pixels::PutImagePieces(format_, area.x, area.y, area.width, area.height, most)) {
    const std::size_t rowBytes = x11_pixels::RowBytes(format_, piece.width);
    staging_.assign(rowBytes * static_cast<std::size_t>(piece.height), 0);
    // The piece's rows start at its own left column: the source is moved so that they land at 0.
    const FrameView from{picture.Row(piece.y) + piece.x, picture.pitch, piece.width, piece.height};
    x11_pixels::WriteArea(format_, from, 0, 0, piece.width, piece.height, staging_.data(), rowBytes);
    requests_->Add(xcb_put_image_checked(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap.id, gc_,
                                         static_cast<std::uint16_t>(piece.width), static_cast<std::uint16_t>(piece.height),
                                         static_cast<std::int16_t>(piece.x), static_cast<std::int16_t>(piece.y), 0,
                                         static_cast<std::uint8_t>(format_.depth),
                                         static_cast<std::uint32_t>(staging_.size()), staging_.data()),
                   x11_requests::Stage::Pixmaps, nowMs);
  }
}

}  // namespace x11_pixmaps
