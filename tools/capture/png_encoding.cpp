#include "tools/capture/png_encoding.h"

#include <stb_image_write.h>

namespace {

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool EncodePng(const PictureView& picture, std::vector<unsigned char>* png, std::string* error) {
  if (!picture.Valid()) {
    *error = "the picture to encode is malformed";
    return false;
  }
  std::vector<unsigned char> rgb;
  rgb.reserve(picture.xrgb.size() * 3);
  for (std::uint32_t pixel : picture.xrgb) {
    rgb.push_back(static_cast<unsigned char>(pixel >> 16));
    rgb.push_back(static_cast<unsigned char>(pixel >> 8));
    rgb.push_back(static_cast<unsigned char>(pixel));
  }
  std::vector<unsigned char> encoded;
  if (stbi_write_png_to_func(AppendBytes, &encoded, picture.width, picture.height, 3, rgb.data(),
                             picture.width * 3) == 0) {
    *error = "the PNG encoder failed";
    return false;
  }
  *png = std::move(encoded);
  return true;
}
