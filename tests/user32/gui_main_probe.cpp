// A program that only has WinMain: the GUI start-up must call it as the C runtime does and return its
// result. It prints the command line it was given and exits 23 when its other arguments were right.

#include <cstdio>

#include "platform/user32/user32.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd) {
  std::printf("[%s]\n", lpCmdLine);
  const bool right = hInstance != nullptr && hInstance == GetModuleHandleW(nullptr) && hPrevInstance == nullptr &&
                     nShowCmd == SW_SHOWDEFAULT && lpCmdLine != nullptr;
  return right ? 23 : 1;
}
