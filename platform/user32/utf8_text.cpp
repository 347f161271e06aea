/*
 * Converts wide text to UTF-8 one code point at a time. ToUtf8 joins surrogate pairs and replaces
 * invalid values first, so AppendUtf8 can encode without checking.
 */
#include "platform/user32/utf8_text.h"

namespace layer_text {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Expects a valid code point. The lead byte's high bits tell the sequence length, and each
// following byte carries six bits: 0xE9 becomes C3 A9.
void AppendUtf8(std::string* out, char32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string ToUtf8(const std::wstring& text) {
  std::string out;
  // A lower bound, since text beyond ASCII needs more bytes and grows the string.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<char32_t>(text[i]);
    // Text that was UTF-16 before it was widened keeps its surrogate pairs: join them.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
      const char32_t low = static_cast<char32_t>(text[++i]);
      // Each half supplies ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c) || c > 0x10FFFF) {
      // An unpaired surrogate has no valid UTF-8 form.
      c = Replacement;
    }
    AppendUtf8(&out, c);
  }
  return out;
}

}  // namespace layer_text
