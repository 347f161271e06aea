// Window text kept as the caller gave it.

#include <string>

#include "platform/hosts/sdl/window_records.h"

namespace user32_layer {

std::wstring CopyWide(LPCWSTR text) { return text != nullptr ? std::wstring(text) : std::wstring(); }

}  // namespace user32_layer
