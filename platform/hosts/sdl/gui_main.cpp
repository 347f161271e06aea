// The GUI start-up: what the C runtime does for a Windows GUI program before and after WinMain.

#include <string>

#include "platform/hosts/sdl/window_records.h"

namespace {

// The command line as WinMain receives it: the arguments after the program's name, quoted where needed.
std::string CommandLineAfterProgram(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line.push_back(' ');
    const std::string argument = argv[i];
    const bool quote = argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
    if (!quote) {
      line += argument;
      continue;
    }
    line.push_back('"');
    for (char c : argument) {
      if (c == '"') line.push_back('\\');
      line.push_back(c);
    }
    line.push_back('"');
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine = CommandLineAfterProgram(argc, argv);
  const int exitCode = WinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
  sdl_host::ShutDown();
  return exitCode;
}
