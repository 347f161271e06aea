// Where brevandil-capture puts its picture: a file, replaced only once the picture is whole, or standard
// output for "--out -", which a pipe or a redirection takes and a terminal is spared.
#pragma once

#include <span>
#include <string>

#include "tools/capture/atomic_file.h"

// "--out -" where standard output is a terminal, which shows no picture, is a refusal of the command
// line, told before anything is drawn: false, with one line.
bool OutputIsNoTerminal(const std::string& name, std::string* error);

class PictureOutput {
 public:
  // Opens the file through AtomicFile, or readies standard output. False, with one line.
  bool Open(const std::string& name, std::string* error);
  bool Write(std::span<const unsigned char> bytes, std::string* error);
  // The file takes its name; standard output has had every byte already.
  bool Commit(std::string* error);

 private:
  bool standardOutput_ = false;
  AtomicFile file_;
};
