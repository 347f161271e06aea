#include "tests/emulation/emulation.h"

#include <fstream>

namespace {

// The kernel's own machine (Linux 6.1 and later). An emulator answers uname() with the machine it
// emulates, but passes this file through as it is. Empty where the kernel has no such file.
std::string KernelMachine() {
  std::ifstream file("/proc/sys/kernel/arch");
  std::string machine;
  std::getline(file, machine);
  return machine;
}

std::string Reason() {
  const std::string kernel = KernelMachine();
  if (kernel.empty() || kernel == BREVANDIL_BUILT_FOR) return {};
  return std::string("built for ") + BREVANDIL_BUILT_FOR + ", running under an emulator on an " + kernel + " kernel";
}

}  // namespace

const std::string& EmulationReason() {
  static const std::string reason = Reason();
  return reason;
}
