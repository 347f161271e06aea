// Window text arrives as wchar_t, 32 bits on the hosts of our layer; the display systems take UTF-8.
// Shared by every host: the desktop's window titles and the page's document title.
#pragma once

#include <string>

namespace layer_text {

// Text that was UTF-16 before it was widened keeps its surrogate pairs: they are joined; a lone surrogate
// becomes U+FFFD.
std::string ToUtf8(const std::wstring& text);

}  // namespace layer_text
