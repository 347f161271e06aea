// Linux passes the arguments as bytes; file names need not be valid UTF-8, so they go through untouched.
#include "tools/command_line/command_line.h"

std::vector<std::string> CommandLineArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }
