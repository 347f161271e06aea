// The rules the device harness holds the layer to are checked with REQUIRE: a broken one ends the run
// with a message naming it, and libFuzzer keeps the input that did it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/win_types.h"

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>) && (defined(__SANITIZE_ADDRESS__) || defined(BREVANDIL_LIBFUZZER))
#include <sanitizer/common_interface_defs.h>
#define BREVANDIL_SANITIZER_REPORT 1
#endif
#endif

namespace device_harness {

// A broken rule: said where the sanitizers' reports go (libFuzzer closes the program's own stderr,
// which the layer's "brevandil: ..." lines would otherwise flood), then the run ends.
[[noreturn]] inline void Broken(const char* rule, const char* file, int line) {
  char text[512];
  std::snprintf(text, sizeof text, "device harness, %s line %d: %s", file, line, rule);
#if defined(BREVANDIL_SANITIZER_REPORT)
  __sanitizer_report_error_summary(text);
#endif
  std::fprintf(stderr, "%s\n", text);
  std::abort();
}

inline bool OneOf(HRESULT result, std::initializer_list<HRESULT> allowed) {
  for (HRESULT code : allowed) {
    if (result == code) return true;
  }
  return false;
}

}  // namespace device_harness

#define REQUIRE(condition, rule)                                                  \
  do {                                                                            \
    if (!(condition)) ::device_harness::Broken(rule, __FILE_NAME__, __LINE__);    \
  } while (false)
