// The window's picture is kept in memory of ours, at the window's size in buffer pixels; each frame goes
// into it as on any surface (only what changed, when it holds the frame before). A buffer goes to the
// compositor only after the compositor released it, so the buffer in hand may hold an older picture than
// the last one sent: each buffer keeps the rectangles it lacks, and gets those from the picture before it
// goes out. The compositor is told, as damage, what changed since the picture it was given last.
//
// The frames go to a surface of our own, a desynchronised sub-surface of SDL's at its top left corner that
// covers it, opaque and taking no input (pointer events go through to SDL's surface). SDL 2.26 keeps a
// frame callback of its own on its surface, and at each marks the whole surface damaged for the next
// commit: frames committed on SDL's surface would have the compositor repaint the whole window every
// other frame. SDL's surface is committed only when it needs a picture of a new size or was mapped again,
// along with ours (set synchronised for that commit), so that SDL's damage rides only on those.
//
// Our proxies live on an event queue of our own, so that SDL's dispatch never runs our handlers and ours
// never runs SDL's; every wait on it is bounded, for the compositor sends a hidden or minimised surface no
// frame callbacks at all.

#include "platform/hosts/sdl/wayland_buffers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/hosts/sdl/window_records.h"
#include "platform/layer_faults.h"
#include "platform/hosts/common/point_stretch.h"

#if defined(BREVANDIL_HAVE_WAYLAND)
#include <SDL_syswm.h>
#include <errno.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#endif

namespace sdl_host {

#if defined(BREVANDIL_HAVE_WAYLAND)

namespace {

using point_stretch::Area;

// Beyond this many rectangles a buffer's or the compositor's lack is taken as the whole picture.
constexpr std::size_t MostRectangles = 64;
// Enough for a frame in the compositor's hands, one on its way and one being drawn, when frames go out
// without waiting for the display.
constexpr std::size_t MostBuffers = 3;
// The longest a frame waits for the compositor's frame callback: a surface that is not seen gets none (and
// one shown again after a hide may never hear of the callback before). The frame then goes out with a
// callback of its own: the program turns ten frames a second, its messages answered between them.
constexpr Uint64 FrameCallbackWaitMs = 100;
// The longest a frame waits for a buffer to be released, and the set-up for the compositor's answer.
constexpr Uint64 ReleaseWaitMs = 100;
constexpr Uint64 AnswerWaitMs = 2000;

// What a copy of the picture lacks of it: some rectangles, or all of it.
struct Lack {
  bool all = true;
  std::vector<Area> areas;

  void Add(bool whole, const std::vector<Area>& changed) {
    if (all) return;
    if (whole || areas.size() + changed.size() > MostRectangles) {
      all = true;
      areas.clear();
      return;
    }
    areas.insert(areas.end(), changed.begin(), changed.end());
  }
  void Clear() {
    all = false;
    areas.clear();
  }
};

struct Buffer {
  wl_buffer* buffer = nullptr;
  void* memory = MAP_FAILED;
  std::size_t bytes = 0;
  int width = 0;
  int height = 0;
  bool busy = false;  // attached and not yet released by the compositor
  Lack lack;

  TargetView View() {
    return TargetView{static_cast<std::uint32_t*>(memory), static_cast<std::size_t>(width) * 4, width, height};
  }
  ~Buffer() {
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (memory != MAP_FAILED) munmap(memory, bytes);
  }
};

}  // namespace

struct WaylandBuffers {
  wl_display* display = nullptr;
  wl_surface* parent = nullptr;  // SDL's
  wl_event_queue* queue = nullptr;
  wl_shm* shm = nullptr;
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
  wl_surface* surface = nullptr;  // ours, which the frames go to
  wl_subsurface* subsurface = nullptr;
  bool xrgb8888 = false;
  // While setting up: the registry, and the sync asked for and whether it was answered.
  wl_registry* registry = nullptr;
  wl_callback* sync = nullptr;
  bool synced = false;
  std::vector<std::unique_ptr<Buffer>> buffers;
  Buffer* sent = nullptr;            // the buffer the compositor was given last
  // The picture SDL's surface was given last, under ours, and those it was given before, kept until released.
  std::unique_ptr<Buffer> parentBuffer;
  std::vector<std::unique_ptr<Buffer>> parentRetired;
  int parentScale = 0;
  bool parentStale = true;    // SDL's surface wants a commit of its picture: new size, or mapped again
  bool parentCommit = false;  // SDL's surface wants a commit, of what it holds
  wl_callback* frameDone = nullptr;  // the outstanding frame callback
  std::vector<std::uint32_t> picture;
  int width = 0;
  int height = 0;
  int scale = 0;  // the buffer scale the surface was given last (0: none)
  Lack lack;        // what the compositor lacks of the picture
  std::vector<Area> changed;

  // Every proxy on our queue goes before the queue, so that nothing the compositor still sends them finds it.
  ~WaylandBuffers() {
    if (frameDone != nullptr) wl_callback_destroy(frameDone);
    if (sync != nullptr) wl_callback_destroy(sync);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (subsurface != nullptr) wl_subsurface_destroy(subsurface);
    if (surface != nullptr) wl_surface_destroy(surface);
    buffers.clear();
    parentBuffer.reset();
    parentRetired.clear();
    if (subcompositor != nullptr) wl_subcompositor_destroy(subcompositor);
    if (compositor != nullptr) wl_compositor_destroy(compositor);
    if (shm != nullptr) wl_shm_destroy(shm);
    if (queue != nullptr) wl_event_queue_destroy(queue);
    if (display != nullptr) wl_display_flush(display);
  }

  TargetView PictureView() {
    return TargetView{picture.data(), static_cast<std::size_t>(width) * 4, width, height};
  }
};

void WaylandBuffersEnd::operator()(WaylandBuffers* buffers) const { delete buffers; }

namespace {

void OnFormat(void* data, wl_shm*, uint32_t format) {
  if (format == WL_SHM_FORMAT_XRGB8888) static_cast<WaylandBuffers*>(data)->xrgb8888 = true;
}
const wl_shm_listener ShmListener = {OnFormat};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* buffers = static_cast<WaylandBuffers*>(data);
  if (std::strcmp(interface, "wl_shm") == 0 && buffers->shm == nullptr) {
    buffers->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    if (buffers->shm != nullptr) wl_shm_add_listener(buffers->shm, &ShmListener, buffers);
  } else if (std::strcmp(interface, "wl_compositor") == 0 && buffers->compositor == nullptr) {
    // Version 4 has damage in buffer pixels.
    buffers->compositor = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, std::min<uint32_t>(version, 4)));
  } else if (std::strcmp(interface, "wl_subcompositor") == 0 && buffers->subcompositor == nullptr) {
    buffers->subcompositor =
        static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  }
}
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemoved};

void OnSynced(void* data, wl_callback* callback, uint32_t) {
  auto* buffers = static_cast<WaylandBuffers*>(data);
  buffers->synced = true;
  if (buffers->sync == callback) buffers->sync = nullptr;
  wl_callback_destroy(callback);
}
const wl_callback_listener SyncListener = {OnSynced};

void OnFrameDone(void* data, wl_callback* callback, uint32_t) {
  auto* buffers = static_cast<WaylandBuffers*>(data);
  if (buffers->frameDone == callback) buffers->frameDone = nullptr;
  wl_callback_destroy(callback);
}
const wl_callback_listener FrameListener = {OnFrameDone};

void OnRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }
const wl_buffer_listener BufferListener = {OnRelease};

enum class Waited { Done, TimedOut, Failed };

// Dispatches our queue until `done` holds or the time is up, reading from the connection meanwhile (what
// it reads for SDL's queue waits there for SDL).
template <typename Done>
Waited DispatchUntil(WaylandBuffers* b, Done done, Uint64 milliseconds) {
  const Uint64 end = SDL_GetTicks64() + milliseconds;
  for (;;) {
    if (wl_display_dispatch_queue_pending(b->display, b->queue) < 0) return Waited::Failed;
    if (done()) return Waited::Done;
    const Uint64 now = SDL_GetTicks64();
    if (now >= end) return Waited::TimedOut;
    if (wl_display_prepare_read_queue(b->display, b->queue) != 0) continue;
    if (wl_display_flush(b->display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(b->display);
      return Waited::Failed;
    }
    pollfd ready = {wl_display_get_fd(b->display), POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(end - now));
    if (polled > 0) {
      if (wl_display_read_events(b->display) < 0) return Waited::Failed;
    } else {
      wl_display_cancel_read(b->display);
      if (polled < 0 && errno != EINTR) return Waited::Failed;
    }
  }
}

// Asks the compositor for an answer on our queue once everything asked before is answered; false when the
// request cannot be made.
bool AskForSync(WaylandBuffers* b) {
  auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(b->display));
  if (display == nullptr) return false;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), b->queue);
  b->synced = false;
  b->sync = wl_display_sync(display);
  wl_proxy_wrapper_destroy(display);
  if (b->sync == nullptr) return false;
  wl_callback_add_listener(b->sync, &SyncListener, b);
  return true;
}

// Our queue, wl_shm on it, and our surface on it as a sub-surface of SDL's; null where any of it is missing
// or the compositor does not answer.
std::unique_ptr<WaylandBuffers> SetUp(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
      info.info.wl.display == nullptr || info.info.wl.surface == nullptr) {
    return nullptr;
  }
  auto b = std::make_unique<WaylandBuffers>();
  b->display = info.info.wl.display;
  b->parent = info.info.wl.surface;
  if (wl_display_get_error(b->display) != 0) return nullptr;
  b->queue = wl_display_create_queue(b->display);
  if (b->queue == nullptr) return nullptr;
  auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(b->display));
  if (display == nullptr) return nullptr;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), b->queue);
  b->registry = wl_display_get_registry(display);
  wl_proxy_wrapper_destroy(display);
  if (b->registry == nullptr) return nullptr;
  wl_registry_add_listener(b->registry, &RegistryListener, b.get());
  // The globals come before the first sync's answer, wl_shm's formats before the second's.
  const auto synced = [&] { return b->synced; };
  if (!AskForSync(b.get()) || DispatchUntil(b.get(), synced, AnswerWaitMs) != Waited::Done || b->shm == nullptr ||
      !AskForSync(b.get()) || DispatchUntil(b.get(), synced, AnswerWaitMs) != Waited::Done || !b->xrgb8888 ||
      b->compositor == nullptr || b->subcompositor == nullptr) {
    return nullptr;
  }
  wl_registry_destroy(b->registry);
  b->registry = nullptr;
  b->surface = wl_compositor_create_surface(b->compositor);
  if (b->surface == nullptr) return nullptr;
  b->subsurface = wl_subcompositor_get_subsurface(b->subcompositor, b->surface, b->parent);
  if (b->subsurface == nullptr) return nullptr;
  // Our frames go out when they are ready, not with SDL's commits; the pointer is SDL's surface's.
  wl_subsurface_set_desync(b->subsurface);
  wl_region* none = wl_compositor_create_region(b->compositor);
  if (none == nullptr) return nullptr;
  wl_surface_set_input_region(b->surface, none);
  wl_region_destroy(none);
  return b;
}

// A buffer of that size in shared memory of its own, lacking the whole picture; null when the memory
// cannot be had.
std::unique_ptr<Buffer> MakeBuffer(WaylandBuffers* b, int width, int height) {
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (width <= 0 || height <= 0 || width > (1 << 14) || height > (1 << 14)) return nullptr;
  const int fd = memfd_create("brevandil-frame", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  auto buffer = std::make_unique<Buffer>();
  buffer->width = width;
  buffer->height = height;
  if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
    buffer->memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (buffer->memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  buffer->bytes = bytes;
  wl_shm_pool* pool = wl_shm_create_pool(b->shm, fd, static_cast<int32_t>(bytes));
  close(fd);
  if (pool == nullptr) return nullptr;
  buffer->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  if (buffer->buffer == nullptr) return nullptr;
  wl_buffer_add_listener(buffer->buffer, &BufferListener, buffer.get());
  return buffer;
}

// A released buffer of the picture's size, made when there are fewer than the most; null when none is free
// within the wait, or the memory cannot be had.
Buffer* FreeBuffer(WaylandBuffers* b, bool* failed) {
  auto pick = [&]() -> Buffer* {
    // A released buffer of another size is of no more use.
    std::erase_if(b->buffers, [&](const std::unique_ptr<Buffer>& buffer) {
      const bool stale = !buffer->busy && (buffer->width != b->width || buffer->height != b->height);
      if (stale && b->sent == buffer.get()) b->sent = nullptr;
      return stale;
    });
    for (const auto& buffer : b->buffers) {
      if (!buffer->busy && buffer->width == b->width) return buffer.get();
    }
    return nullptr;
  };
  // Released buffers of another size go at once, which leaves room for one of the picture's size.
  Buffer* free = nullptr;
  const Waited waited = DispatchUntil(
      b, [&] { return (free = pick()) != nullptr || b->buffers.size() < MostBuffers; }, ReleaseWaitMs);
  if (waited == Waited::Failed) {
    *failed = true;
    return nullptr;
  }
  if (free != nullptr || b->buffers.size() >= MostBuffers) return free;
  std::unique_ptr<Buffer> made = MakeBuffer(b, b->width, b->height);
  if (made == nullptr) {
    *failed = true;
    return nullptr;
  }
  b->buffers.push_back(std::move(made));
  return b->buffers.back().get();
}

// Copies the rectangles the buffer lacks from the picture.
void BringUpToDate(WaylandBuffers* b, Buffer* buffer) {
  const TargetView from = b->PictureView();
  const TargetView to = buffer->View();
  auto copy = [&](const Area& area) {
    for (int y = area.y; y < area.y + area.height; ++y) {
      std::memcpy(to.Row(y) + area.x, from.Row(y) + area.x, static_cast<std::size_t>(area.width) * 4);
    }
  };
  if (buffer->lack.all) {
    copy(Area{0, 0, b->width, b->height});
  } else {
    for (const Area& area : buffer->lack.areas) copy(area);
  }
  buffer->lack.Clear();
}

// Marks the area of the surface damaged, in buffer pixels where the surface has a way to say so.
void Damage(wl_surface* surface, const Area& area, int scale) {
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(surface, area.x, area.y, area.width, area.height);
  } else {
    // Surface coordinates, rounded out to whole surface pixels.
    const int s = std::max(1, scale);
    wl_surface_damage(surface, area.x / s, area.y / s, (area.x + area.width + s - 1) / s - area.x / s,
                      (area.y + area.height + s - 1) / s - area.y / s);
  }
}

// Gives SDL's surface the picture, at its size and scale, to lie under ours; commits it, which applies our
// surface's commit before (cached while our surface was synchronised). False when the memory failed.
bool SendParent(WaylandBuffers* b, int scale) {
  // A buffer of its own each time (it is seldom): the compositor keeps reading the one before until it
  // releases it.
  std::unique_ptr<Buffer> made = MakeBuffer(b, b->width, b->height);
  if (made == nullptr) return false;
  std::erase_if(b->parentRetired, [](const std::unique_ptr<Buffer>& buffer) { return !buffer->busy; });
  if (b->parentBuffer != nullptr) b->parentRetired.push_back(std::move(b->parentBuffer));
  b->parentBuffer = std::move(made);
  BringUpToDate(b, b->parentBuffer.get());
  if (scale != b->parentScale &&
      wl_proxy_get_version(reinterpret_cast<wl_proxy*>(b->parent)) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
    wl_surface_set_buffer_scale(b->parent, scale);
    b->parentScale = scale;
  }
  wl_surface_attach(b->parent, b->parentBuffer->buffer, 0, 0);
  Damage(b->parent, Area{0, 0, b->width, b->height}, scale);
  wl_surface_commit(b->parent);
  b->parentBuffer->busy = true;
  b->parentStale = false;
  return true;
}

// Gives the compositor the picture: a buffer brought up to date, the damage since the picture it was given
// last, and a frame callback when none is outstanding; SDL's surface too, when it wants the picture, in one
// step with ours. False when the connection or the memory failed; a picture that finds no free buffer waits
// for the next frame.
bool Send(WaylandBuffers* b, int scale) {
  if (layer_faults::Strikes(layer_faults::Fault::WaylandBuffers) != nullptr) return false;
  bool failed = false;
  Buffer* buffer = FreeBuffer(b, &failed);
  if (buffer == nullptr) return !failed;
  BringUpToDate(b, buffer);
  if (scale != b->scale) {
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(b->surface)) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
      wl_surface_set_buffer_scale(b->surface, scale);
    }
    b->scale = scale;
    b->parentStale = true;
  }
  const bool withParent = b->parentStale;
  if (withParent) {
    // Opaque, so that the compositor need not draw what lies under it: SDL's surface.
    wl_region* opaque = wl_compositor_create_region(b->compositor);
    if (opaque == nullptr) return false;
    wl_region_add(opaque, 0, 0, b->width / scale, b->height / scale);
    wl_surface_set_opaque_region(b->surface, opaque);
    wl_region_destroy(opaque);
    wl_subsurface_set_sync(b->subsurface);
  }
  wl_surface_attach(b->surface, buffer->buffer, 0, 0);
  if (b->lack.all) {
    Damage(b->surface, Area{0, 0, b->width, b->height}, scale);
  } else {
    for (const Area& area : b->lack.areas) Damage(b->surface, area, scale);
  }
  if (b->frameDone == nullptr) {
    b->frameDone = wl_surface_frame(b->surface);
    if (b->frameDone != nullptr) wl_callback_add_listener(b->frameDone, &FrameListener, b);
  }
  wl_surface_commit(b->surface);
  buffer->busy = true;
  b->sent = buffer;
  b->lack.Clear();
  if (withParent) {
    if (!SendParent(b, scale)) return false;
    wl_subsurface_set_desync(b->subsurface);
  } else if (b->parentCommit) {
    wl_surface_commit(b->parent);
  }
  b->parentCommit = false;
  if (wl_display_flush(b->display) < 0 && errno != EAGAIN) return false;
  return wl_display_get_error(b->display) == 0;
}

// The picture at the window's size in buffer pixels, and the buffer scale that size is at; false when the
// window has no size.
bool FitPicture(WindowRecord* window, WaylandBuffers* b, int* scale) {
  int width = 0;
  int height = 0;
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  SDL_GetWindowSizeInPixels(window->sdlWindow, &width, &height);
  SDL_GetWindowSize(window->sdlWindow, &surfaceWidth, &surfaceHeight);
  if (width <= 0 || height <= 0 || surfaceWidth <= 0 || surfaceHeight <= 0) return false;
  // A buffer's size must be a whole multiple of its scale.
  *scale = width % surfaceWidth == 0 && height == width / surfaceWidth * surfaceHeight ? width / surfaceWidth : 1;
  if (width != b->width || height != b->height) {
    b->width = width;
    b->height = height;
    b->picture.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    window->shown.Forget();
    b->lack.all = true;
    b->parentStale = true;
    for (const auto& buffer : b->buffers) buffer->lack.all = true;
  }
  return true;
}

// The class background over the whole picture; false when the class has none to draw.
bool FillBackground(const WindowRecord* window, WaylandBuffers* b) {
  COLORREF color = 0;
  if (!ClassBackground(window, &color)) return false;
  const std::uint32_t pixel = static_cast<std::uint32_t>(GetRValue(color)) << 16 |
                              static_cast<std::uint32_t>(GetGValue(color)) << 8 | GetBValue(color);
  std::fill(b->picture.begin(), b->picture.end(), pixel);
  return true;
}

void GiveUp(WindowRecord* window) {
  window->wayland.reset();
  window->waylandRefused = true;
  window->shown.Forget();
}

}  // namespace

bool UsesWaylandBuffers(WindowRecord* window) {
  if (window->wayland != nullptr) return true;
  if (window->waylandRefused || window->sdlWindow == nullptr) return false;
  std::unique_ptr<WaylandBuffers> made = SetUp(window->sdlWindow);
  window->waylandRefused = made == nullptr;
  window->wayland.reset(made.release());
  return window->wayland != nullptr;
}

WaylandShow ShowOnWaylandBuffers(WindowRecord* window, const window_bridge::Frame* frame, bool paced) {
  WaylandBuffers* b = window->wayland.get();
  if (b == nullptr) return WaylandShow::Failed;
  if (paced && b->frameDone != nullptr) {
    const Waited waited = DispatchUntil(b, [&] { return b->frameDone == nullptr; }, FrameCallbackWaitMs);
    if (waited == Waited::Failed) {
      GiveUp(window);
      return WaylandShow::Failed;
    }
    if (waited == Waited::TimedOut) {
      wl_callback_destroy(b->frameDone);
      b->frameDone = nullptr;
    }
  }
  int scale = 1;
  if (!FitPicture(window, b, &scale)) return WaylandShow::Refused;
  bool whole = true;
  b->changed.clear();
  if (frame != nullptr) {
    window->shown.Take(*frame, b->PictureView(), point_stretch::AsTheyAre{}, &b->changed, &whole);
    window->shown.Shown(true);  // the picture took it; the compositor gets it from there
  } else if (window->shown.Holds(b->width, b->height)) {
    whole = false;  // the picture stands as it is
  } else if (!FillBackground(window, b)) {
    return WaylandShow::Shown;  // nothing to show yet
  }
  for (const auto& buffer : b->buffers) buffer->lack.Add(whole, b->changed);
  // Outside a frame (shown again, uncovered) the compositor is given all of it, and SDL's surface, which
  // may have been unmapped meanwhile, its picture again.
  b->lack.Add(whole || frame == nullptr, b->changed);
  if (frame == nullptr) b->parentStale = true;
  if (!Send(b, scale)) {
    GiveUp(window);
    return WaylandShow::Failed;
  }
  return WaylandShow::Shown;
}

bool ReadWaylandBuffer(WindowRecord* window, std::vector<std::uint32_t>* pixels, int* width, int* height) {
  int scale = 1;
  if (window->wayland == nullptr || !FitPicture(window, window->wayland.get(), &scale)) return false;
  // Before the first frame, or after a size change, the next presentation is the class background.
  if (!window->shown.Holds(window->wayland->width, window->wayland->height) &&
      ShowOnWaylandBuffers(window, nullptr, false) != WaylandShow::Shown) {
    return false;
  }
  WaylandBuffers* b = window->wayland.get();
  if (b == nullptr || b->sent == nullptr || b->sent->width != b->width ||
      b->sent->height != b->height) {
    return false;
  }
  const TargetView view = b->sent->View();
  pixels->resize(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height));
  for (int y = 0; y < view.height; ++y) {
    const std::uint32_t* row = view.Row(y);
    for (int x = 0; x < view.width; ++x) (*pixels)[static_cast<std::size_t>(y * view.width + x)] = row[x] & 0x00FFFFFFu;
  }
  *width = view.width;
  *height = view.height;
  return true;
}

void CommitWaylandWindow(WindowRecord* window) {
  if (window->wayland != nullptr) window->wayland->parentCommit = true;
}

void EndWaylandBuffers(WindowRecord* window) { window->wayland.reset(); }

#else

struct WaylandBuffers {};
void WaylandBuffersEnd::operator()(WaylandBuffers* buffers) const { delete buffers; }

// Without libwayland every window keeps SDL's surface.
bool UsesWaylandBuffers(WindowRecord*) { return false; }
WaylandShow ShowOnWaylandBuffers(WindowRecord*, const window_bridge::Frame*, bool) { return WaylandShow::Failed; }
bool ReadWaylandBuffer(WindowRecord*, std::vector<std::uint32_t>*, int*, int*) { return false; }
void CommitWaylandWindow(WindowRecord*) {}
void EndWaylandBuffers(WindowRecord*) {}

#endif

}  // namespace sdl_host
