/*
 * Gives each test a folder of its own and turns the files written there back into data that can be
 * compared: raw bytes, PNG pixels and chunk names and, in builds with GIF support, the composed
 * frames of an animation. A test usually writes below a ScratchDir, loads the file with ReadBytes
 * and hands the bytes to one of the decoders, which work on memory alone. RgbImage::At and
 * DecodeGif both give colours as 0xRRGGBB, so a still and an animation frame compare directly. The
 * one state shared between calls is the counter behind the folder names.
 */
#include "tests/capture/capture_test_support.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

// Atomic, so folders made on different threads still draw different numbers.
std::atomic<int> ScratchCount{0};


}  // namespace

ScratchDir::ScratchDir() {
#if defined(_WIN32)
  const std::string process = std::to_string(_getpid());
#else
  const std::string process = std::to_string(getpid());
#endif
  // The process id keeps test programs running side by side apart, and the counter keeps folders
  // within one program apart: the second folder of process 4120 ends in "4120-1".
  path_ = std::filesystem::temp_directory_path() /
          ("brevandil-capture-test-" + process + "-" + std::to_string(ScratchCount++));
  // Process ids are reused, so a killed run may have left a folder of this name; its files would
  // otherwise show up in Names().
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  // The overload taking an error code does not throw; an exception leaving a destructor would end
  // the whole test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as an empty vector, not as an error, so callers comparing two
// files must first check that one is not empty.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::uint32_t RgbImage::At(int x, int y) const {
  // Neither coordinate is checked, so both must lie inside the picture. With a width of 784, pixel
  // (2, 1) starts at byte (784 + 2) * 3 = 2358.
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
  return (static_cast<std::uint32_t>(rgb[at]) << 16) | (static_cast<std::uint32_t>(rgb[at + 1]) << 8) | rgb[at + 2];
}

bool DecodePng(const std::vector<unsigned char>& png, RgbImage* image) {
  int width = 0, height = 0, channels = 0;
  // The final 3 asks for three bytes a pixel whatever the file stores, so the size computed below
  // holds for every PNG; `channels` only receives the file's own count.
  unsigned char* pixels =
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 3);
  if (pixels == nullptr) return false;
  image->width = width;
  image->height = height;
  image->rgb.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  stbi_image_free(pixels);
  return true;
}

std::vector<std::string> PngChunkTypes(const std::vector<unsigned char>& png) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::string> types;
  if (png.size() < 8 || std::memcmp(png.data(), signature, 8) != 0) return types;
  std::size_t at = 8;
  // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte checksum, hence 12
  // bytes besides the data. IHDR has 13 data bytes, so the next chunk starts at 8 + 12 + 13 = 33.
  // Checksums are not verified.
  while (at + 12 <= png.size()) {
    const std::size_t length = (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) |
                               (std::size_t{png[at + 2]} << 8) | std::size_t{png[at + 3]};
    types.emplace_back(reinterpret_cast<const char*>(&png[at + 4]), 4);
    at += 12 + length;
  }
  return types;
}

#if BREVANDIL_CAPTURE_GIF
namespace {

struct ByteReader {
  const std::vector<unsigned char>* bytes;
  std::size_t at;
};

int ReadGifBytes(GifFileType* file, GifByteType* into, int count) {
  auto* reader = static_cast<ByteReader*>(file->UserData);
  // Near the end this hands over fewer bytes than asked for, which giflib takes as a failed read.
  const std::size_t take = std::min(static_cast<std::size_t>(count), reader->bytes->size() - reader->at);
  std::memcpy(into, reader->bytes->data() + reader->at, take);
  reader->at += take;
  return static_cast<int>(take);
}

}  // namespace

::testing::AssertionResult DecodeGif(const std::vector<unsigned char>& bytes, DecodedGif* out) {
  ByteReader reader{&bytes, 0};
  int error = 0;
  GifFileType* file = DGifOpen(&reader, ReadGifBytes, &error);
  if (file == nullptr) return ::testing::AssertionFailure() << "DGifOpen: " << error;
  if (DGifSlurp(file) != GIF_OK) {
    DGifCloseFile(file, &error);
    return ::testing::AssertionFailure() << "DGifSlurp failed";
  }
  out->width = file->SWidth;
  out->height = file->SHeight;
  const ColorMapObject* global = file->SColorMap;
  // One canvas serves all frames: pixels a frame does not cover, or marks transparent, keep what
  // earlier frames left there.
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(file->SWidth * file->SHeight), 0);
  for (int i = 0; i < file->ImageCount; ++i) {
    const SavedImage& image = file->SavedImages[i];
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
        // The block after the NETSCAPE2.0 name holds a 1 and a two-byte repeat count, where zero
        // means without end.
        out->loopsForever = data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
      }
    }
    GraphicsControlBlock control = {};
    if (DGifSavedExtensionToGCB(file, i, &control) != GIF_OK) {
      DGifCloseFile(file, &error);
      return ::testing::AssertionFailure() << "frame " << i << " has no timing";
    }
    if (control.DisposalMode != DISPOSE_DO_NOT) {
      DGifCloseFile(file, &error);
      return ::testing::AssertionFailure() << "frame " << i << " disposal " << control.DisposalMode;
    }
    out->delays.push_back(control.DelayTime);
    out->rects.push_back(image.ImageDesc);
    const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : global;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        // Without a transparent colour giflib reports -1, which no index equals, so every pixel is
        // drawn.
        if (index == control.TransparentColor) continue;
        const GifColorType c = map->Colors[index];
        canvas[static_cast<std::size_t>((d.Top + y) * file->SWidth + d.Left + x)] =
            (static_cast<std::uint32_t>(c.Red) << 16) | (static_cast<std::uint32_t>(c.Green) << 8) | c.Blue;
      }
    }
    out->frames.push_back(canvas);
  }
  DGifCloseFile(file, &error);
  return ::testing::AssertionSuccess();
}
#endif
