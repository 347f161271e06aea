/*
 * Encodes equal-sized pictures through giflib and hands the bytes to the caller's sink as giflib
 * produces them. Begin opens the encoder and writes what precedes the pictures, AddFrame turns
 * colours into palette indices and writes those that differ from the previous frame, and Finish
 * closes the stream. giflib reaches the sink through Take; when the sink refuses bytes, its reason
 * waits in sinkError_ until the failing step reports it. AddFrame needs a successful Begin, and
 * Finish at least one added frame.
 */
#include "tools/capture/gif_encoding.h"

#include <gif_lib.h>

#include <algorithm>
#include <limits>

namespace {

// The smallest power of two, at least 2, that holds count entries: GIF colour tables come in those sizes.
int TableSize(int count) {
  // Three entries give 4 and five give 8. Begin asks for at most 256 (255 colours and the
  // transparent entry), itself a power of two, so the result never passes GIF's limit.
  int size = 2;
  while (size < count) size *= 2;
  return size;
}

std::string Reason(int code) {
  // giflib gives null for a code it has no text for, 0 included; the message then simply ends
  // without a reason.
  const char* text = GifErrorString(code);
  return text != nullptr ? std::string(": ") + text : std::string();
}

}  // namespace

int GifAnimation::Take(GifFileType* file, const unsigned char* data, int size) {
  // Begin passed the object to EGifOpen as user data, which is how a static function, called by
  // giflib through a plain pointer, finds the sink.
  auto* animation = static_cast<GifAnimation*>(file->UserData);
  if (size <= 0) return 0;
  // Fewer bytes taken than given is how giflib learns of a failed write.
  return animation->sink_({data, static_cast<std::size_t>(size)}, &animation->sinkError_) ? size : 0;
}

GifAnimation::~GifAnimation() {
  // An animation dropped before Finish still has its encoder open. Closing it writes the end byte
  // through the sink, so whatever the sink refers to must outlive this object.
  if (file_ != nullptr) EGifCloseFile(file_, nullptr);
}

// The sink's own reason comes first, because giflib only sees a short count and would report a
// general write error. The result is false in both cases, so a caller can return it directly.
bool GifAnimation::Fail(std::string* error, const char* step) {
  *error = !sinkError_.empty() ? sinkError_
                               : std::string("GIF encoder: ") + step + " failed" + Reason(file_ != nullptr ? file_->Error : 0);
  return false;
}

bool GifAnimation::Begin(int width, int height, std::span<const RgbColor> palette, int delayCentiseconds,
                         GifByteSink sink, std::string* error) {
  // GIF stores sizes and delays in 16 bits, hence 65535. All checks come before any member
  // changes, so a Begin refused because an animation is running leaves that one as it was.
  if (file_ != nullptr || !sink || width <= 0 || height <= 0 || width > 65535 || height > 65535 || palette.empty() ||
      palette.size() > 255 || delayCentiseconds < 0 || delayCentiseconds > 65535) {
    *error = "GIF encoder: bad size, palette or delay";
    return false;
  }
  width_ = width;
  height_ = height;
  delay_ = delayCentiseconds;
  palette_.assign(palette.begin(), palette.end());
  sink_ = std::move(sink);
  sinkError_.clear();
  frames_ = 0;

  int openError = 0;
  // giflib keeps this pointer until the file is closed, so the object must stay at one address;
  // the deleted copy operations see to that.
  file_ = EGifOpen(this, Take, &openError);
  if (file_ == nullptr) {
    *error = "GIF encoder: cannot start" + Reason(openError);
    return false;
  }
  // The entry after the palette's colours is the transparent one; the rest of the table is padding.
  const int tableSize = TableSize(static_cast<int>(palette_.size()) + 1);
  // With 3 colours the table has 4 entries and index 3 is transparent; with 4 colours it has 8,
  // index 4 is transparent and 5 to 7 are never used.
  std::vector<GifColorType> table(static_cast<std::size_t>(tableSize), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette_.size(); ++i) table[i] = {palette_[i].red, palette_[i].green, palette_[i].blue};
  ColorMapObject* colorMap = GifMakeMapObject(tableSize, table.data());
  if (colorMap == nullptr) {
    *error = "GIF encoder: out of memory";
    return false;
  }
  // Selects GIF89a, the version that has extension blocks. It must come before EGifPutScreenDesc,
  // which writes the signature.
  EGifSetGifVersion(file_, true);
  const bool described = EGifPutScreenDesc(file_, width, height, 8, 0, colorMap) == GIF_OK;
  // giflib has made its own copy of the map by now, so this one goes whether or not the call
  // succeeded.
  GifFreeMapObject(colorMap);
  if (!described) return Fail(error, "the screen description");

  // The application extension that browsers and viewers read as "loop for ever".
  static const unsigned char loopForever[3] = {1, 0, 0};
  if (EGifPutExtensionLeader(file_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(file_, 11, "NETSCAPE2.0") != GIF_OK ||
      EGifPutExtensionBlock(file_, 3, loopForever) != GIF_OK || EGifPutExtensionTrailer(file_) != GIF_OK) {
    return Fail(error, "the loop extension");
  }
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // These zeros are never compared with anything: the first frame is written whole and then
  // replaces them.
  shown_.assign(pixels, 0);
  next_.assign(pixels, 0);
  return true;
}

// Nearest means the smallest squared distance in RGB; on a tie the lower index wins. With black
// and white as the palette, grey 100 is 30000 from black and 72075 from white, so it becomes
// black. The transparent index is never returned, so a drawn colour cannot turn into a hole.
unsigned char GifAnimation::IndexOf(std::uint32_t xrgb) const {
  const int red = static_cast<int>((xrgb >> 16) & 0xFFu);
  const int green = static_cast<int>((xrgb >> 8) & 0xFFu);
  const int blue = static_cast<int>(xrgb & 0xFFu);
  std::size_t best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    const int dr = red - palette_[i].red;
    const int dg = green - palette_[i].green;
    const int db = blue - palette_[i].blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
      if (distance == 0) break;
    }
  }
  return static_cast<unsigned char>(best);
}

bool GifAnimation::AddFrame(const PictureView& frame, std::string* error) {
  if (file_ == nullptr || !frame.Valid() || frame.width != width_ || frame.height != height_) {
    *error = "GIF encoder: a frame of the wrong size, or no animation begun";
    return false;
  }
  // Runs of one colour are common, so the last lookup is kept.
  std::uint32_t lastColor = frame.xrgb[0] & 0xFFFFFFu;
  unsigned char lastIndex = IndexOf(lastColor);
  for (std::size_t i = 0; i < next_.size(); ++i) {
    const std::uint32_t color = frame.xrgb[i] & 0xFFFFFFu;
    if (color != lastColor) {
      lastColor = color;
      lastIndex = IndexOf(color);
    }
    next_[i] = lastIndex;
  }

  // The first frame is whole; a later one covers only the rectangle that changed (one pixel if nothing did).
  int left = 0, top = 0, right = width_ - 1, bottom = height_ - 1;
  const bool whole = frames_ == 0;
  if (!whole) {
    // The rectangle starts inside out, so the first differing pixel sets all four sides. If only
    // (1,2) and (3,1) changed, it ends as left 1, right 3, top 1, bottom 2: six pixels, four of
    // them written as transparent.
    left = width_;
    top = height_;
    right = -1;
    bottom = -1;
    for (int y = 0; y < height_; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
      for (int x = 0; x < width_; ++x) {
        if (next_[row + static_cast<std::size_t>(x)] != shown_[row + static_cast<std::size_t>(x)]) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    // An unchanged frame still needs an image to carry its delay; pixel (0,0) is then written as
    // transparent.
    if (right < 0) left = right = top = bottom = 0;
  }

  const int transparent = static_cast<int>(palette_.size());
  GraphicsControlBlock control = {};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_;
  // The first frame has nothing beneath it to show through.
  control.TransparentColor = whole ? NO_TRANSPARENT_COLOR : transparent;
  GifByteType extension[4];
  const std::size_t extensionLength = EGifGCBToExtension(&control, extension);
  // The control block applies to the image that follows it, so it has to be written before the
  // image description.
  if (EGifPutExtension(file_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionLength), extension) != GIF_OK) {
    return Fail(error, "a frame's timing");
  }
  const int rectWidth = right - left + 1;
  const int rectHeight = bottom - top + 1;
  if (EGifPutImageDesc(file_, left, top, rectWidth, rectHeight, false, nullptr) != GIF_OK) {
    return Fail(error, "a frame's description");
  }
  std::vector<GifPixelType> line(static_cast<std::size_t>(rectWidth));
  for (int y = top; y <= bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    for (int x = left; x <= right; ++x) {
      const std::size_t at = row + static_cast<std::size_t>(x);
      line[static_cast<std::size_t>(x - left)] =
          !whole && next_[at] == shown_[at] ? static_cast<GifPixelType>(transparent) : next_[at];
    }
    if (EGifPutLine(file_, line.data(), rectWidth) != GIF_OK) return Fail(error, "a frame's pixels");
  }
  // Swapped only once all lines are written. The old buffer becomes scratch space that the next
  // AddFrame overwrites in full before reading.
  shown_.swap(next_);
  ++frames_;
  return true;
}

bool GifAnimation::Finish(std::string* error) {
  if (file_ == nullptr || frames_ == 0) {
    *error = "GIF encoder: no frames to write";
    return false;
  }
  int closeError = 0;
  // Closing writes the end byte through the sink, so it can still fail. file_ is cleared either
  // way, which keeps the destructor from closing it again and lets Begin start a new animation.
  const bool closed = EGifCloseFile(file_, &closeError) == GIF_OK;
  file_ = nullptr;
  if (!closed) {
    *error = !sinkError_.empty() ? sinkError_ : "GIF encoder: cannot finish" + Reason(closeError);
    return false;
  }
  return true;
}
