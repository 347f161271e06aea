/*
 * Sends the picture's bytes either to an AtomicFile or to standard output. Open makes that choice
 * from the name, and Write and Commit follow it, so Open has to come first.
 */
#include "tools/capture/picture_output.h"

#include <cstdio>
#include <string_view>

#include "tools/capture/capture_options.h"
#include "tools/command_line/tool_output.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool StandardOutputIsATerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stdout)) != 0;
#else
  return isatty(STDOUT_FILENO) != 0;
#endif
}

}  // namespace

// The name is compared first, so a terminal on standard output does not hinder writing to a file.
bool OutputIsNoTerminal(const std::string& name, std::string* error) {
  if (name != StandardOutputName || !StandardOutputIsATerminal()) return true;
  *error = "--out -: standard output is a terminal, which shows no picture; redirect it to a file or a pipe";
  return false;
}

bool PictureOutput::Open(const std::string& name, std::string* error) {
  standardOutput_ = name == StandardOutputName;
  if (!standardOutput_) return file_.Open(name, error);
  KeepStandardOutputBytes();
  return true;
}

bool PictureOutput::Write(std::span<const unsigned char> bytes, std::string* error) {
  if (!standardOutput_) return file_.Write(bytes, error);
  return WriteStandardOutput(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

// Bytes already sent to standard output cannot be taken back, so a failure halfway leaves the
// reader with a partial picture; a file gets its name here.
bool PictureOutput::Commit(std::string* error) {
  // Each write to standard output was flushed and checked as it went.
  return standardOutput_ || file_.Commit(error);
}
