// A program that ends in an exception nothing handles, of the kind its one argument names: "raise" raises
// the code 0xE0000042, "write" writes through an address no page holds (an access violation). The fixture
// for the check that a crash under Wine ends at once, with its code.
#include <windows.h>

#include <cstdint>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "raise") == 0) RaiseException(0xE0000042u, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  if (std::strcmp(argv[1], "write") == 0) {
    // The first page is never mapped; the address is read at run time, so that the store is made as written.
    volatile std::uintptr_t address = 0x10;
    *reinterpret_cast<volatile int*>(address) = 1;
  }
  return 2;
}
