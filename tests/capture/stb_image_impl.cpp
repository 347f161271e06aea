// stb_image's implementation, for decoding the pictures under test; third-party code, built without our
// warning set.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
