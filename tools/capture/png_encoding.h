// One picture as a PNG file's bytes: RGB, 8 bits a channel, no ancillary chunks, so no time stamp.
#pragma once

#include <string>
#include <vector>

#include "tools/capture/picture.h"

// False, with a one-line reason, when the picture is malformed or the encoder fails.
bool EncodePng(const PictureView& picture, std::vector<unsigned char>* png, std::string* error);
