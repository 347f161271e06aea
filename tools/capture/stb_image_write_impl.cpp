// The one translation unit that holds stb_image_write's implementation; it is third-party code and is
// compiled without our warning set. Only the in-memory writers are used: files are written by us.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
