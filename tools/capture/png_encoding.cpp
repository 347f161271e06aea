/*
 * Repacks a picture's pixels as RGB bytes and lets stb_image_write turn them into a PNG, collected
 * in memory by AppendBytes. Running out of memory, in stb or in our own vectors, gives false with
 * one common reason. The caller's vector is replaced only on success.
 */
#include "tools/capture/png_encoding.h"

#include <stb_image_write.h>

#include <new>

namespace {

struct Output {
  std::vector<unsigned char>* bytes;
  bool outOfMemory = false;
};

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<Output*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  try {
    out->bytes->insert(out->bytes->end(), bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    out->outOfMemory = true;  // stb cannot be told, and C code must not be unwound through
  }
}

}  // namespace

bool EncodePng(const PictureView& picture, std::vector<unsigned char>* png, std::string* error) {
  if (!picture.Valid()) {
    *error = "the picture to encode is malformed";
    return false;
  }
  const std::string noMemory = "not enough memory to encode a " + std::to_string(picture.width) + "x" +
                               std::to_string(picture.height) + " picture as PNG";
  std::vector<unsigned char> encoded;
  try {
    std::vector<unsigned char> rgb;
    rgb.reserve(picture.xrgb.size() * 3);
    for (std::uint32_t pixel : picture.xrgb) {
      // The casts keep the low 8 bits, so 0xFF112233 becomes 0x11, 0x22, 0x33 and the ignored top
      // byte drops out.
      rgb.push_back(static_cast<unsigned char>(pixel >> 16));
      rgb.push_back(static_cast<unsigned char>(pixel >> 8));
      rgb.push_back(static_cast<unsigned char>(pixel));
    }
    // stb may report success even though AppendBytes lost a piece, so the flag is checked along
    // with the return value.
    Output output{&encoded};
    // With a valid picture, the encoder fails only when its own allocations do.
    if (stbi_write_png_to_func(AppendBytes, &output, picture.width, picture.height, 3, rgb.data(),
                               picture.width * 3) == 0 ||
        output.outOfMemory) {
      *error = noMemory;
      return false;
    }
  } catch (const std::bad_alloc&) {
    *error = noMemory;
    return false;
  }
  *png = std::move(encoded);
  return true;
}
