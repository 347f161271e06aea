#include "tools/capture/atomic_file.h"

#include <algorithm>

AtomicFile::~AtomicFile() { Discard(); }

std::string TemporaryName(std::string_view targetName, unsigned long process, int attempt, std::size_t nameMax) {
  // Appended piece by piece: GCC 12 warns wrongly about a chain of operator+ on strings here.
  std::string suffix(1, '.');
  suffix.append(std::to_string(process)).append("-").append(std::to_string(attempt)).append(".tmp");
  const std::size_t room = nameMax > suffix.size() + 1 ? nameMax - suffix.size() - 1 : 0;
  std::size_t keep = std::min(room, targetName.size());
  // A UTF-8 continuation byte (10xxxxxx) may not start what is cut off.
  while (keep > 0 && keep < targetName.size() && (static_cast<unsigned char>(targetName[keep]) & 0xC0u) == 0x80u) {
    --keep;
  }
  std::string name;
  name.reserve(1 + keep + suffix.size());
  name.push_back('.');
  name.append(targetName.data(), keep);
  name.append(suffix);
  return name;
}
