// The GUI start-up on the page: WinMain with an empty command line, and its exit code on the browser's
// console once it returns (the page has no parent process to hand it to).

#include <emscripten.h>

#include <cstdio>

#include "platform/user32/user32.h"

// clang-format off
EM_JS(void, brevandil_report_exit, (int code), {
  const host = Module.brevandilHost = Module.brevandilHost || {};
  host.exitCode = code;
  console.log('brevandil: exit code ' + code);
  // A program that ends while its page is still open leaves a line there rather than a blank page.
  if (!host.leaving && typeof brevandilEnded === 'function') brevandilEnded(code);
});
// clang-format on

int main() {
  char commandLine[] = "";
  const int exitCode = WinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  brevandil_report_exit(exitCode);
  return exitCode;
}
