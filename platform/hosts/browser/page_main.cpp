// The GUI start-up on the page: WinMain with an empty command line, and its exit code on the browser's
// console once it returns (the page has no parent process to hand it to).

#include "platform/hosts/browser/page_library.h"
#include "platform/user32/user32.h"

int main() {
  char commandLine[] = "";
  const int exitCode = WinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  brevandil_report_exit(exitCode);
  return exitCode;
}
