// Preloaded into every process of the sanitizer tier: dlclose leaves the library loaded.
//
// SDL loads the display's drivers (Mesa's EGL and GL, the DRI driver) with dlopen and closes them again
// at SDL_Quit. Their memory stays allocated, and once the library is gone LeakSanitizer can neither see
// the globals that still point at it nor name the module it came from: every such block is reported
// as lost in "<unknown module>", where no suppression by library name can reach it. Kept loaded, the
// drivers' memory stays reachable, and whatever they do lose is reported under their own names.
#include <dlfcn.h>

extern "C" int dlclose(void* handle) {
  static_cast<void>(handle);
  return 0;
}
