// Writing a file so that its name never shows a half-written state: the bytes go to a temporary file in
// the target's folder (unnamed where the file system offers that), which replaces the target only once
// complete and flushed, keeping the replaced file's permission bits and, where the process may set them,
// its owner and group. A target that is a symbolic link stays one: the file it names is replaced. A target
// whose permission bits forbid writing it is refused, as `cp` and `>` refuse it, although the folder would
// let it be renamed over; root, whom the kernel lets write anything, is refused a file that no one may write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "tools/command_line/command_line.h"

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();  // discards the temporary unless committed

  // Creates the temporary in the target's folder, so that a folder that cannot be written fails here,
  // before any work is done. target is UTF-8. An existing target is left alone until Commit. With
  // namedTemporary, the temporary has a name from the start even where an unnamed one could be had.
  bool Open(const std::string& target, std::string* error, bool namedTemporary = false);
  // Appends the bytes to the temporary. On failure the caller discards.
  bool Write(std::span<const unsigned char> bytes, std::string* error);
  // Flushes the temporary and puts it in the target's place. On failure the temporary is removed and the
  // target is as it was.
  bool Commit(std::string* error);
  // Removes the temporary; the target is untouched.
  void Discard();

  // The file that Commit replaces: the target, or what its symbolic links lead to. Empty until Open.
  const std::filesystem::path& Destination() const { return target_; }

 private:
  std::string display_;          // the target as the user gave it, for messages
  std::filesystem::path target_;
  std::filesystem::path temp_;   // the temporary's name; empty while it has none
  std::intptr_t handle_ = -1;    // the temporary's file descriptor or HANDLE
  bool open_ = false;

  std::string Failure(const std::string& reason) const { return "cannot write " + Quoted(display_) + ": " + reason; }
};

// The name of a hidden temporary beside a file called targetName: ".NAME.<process>-<attempt>.tmp", with NAME
// cut short (never inside a UTF-8 sequence) so that the whole is at most nameMax bytes.
std::string TemporaryName(std::string_view targetName, unsigned long process, int attempt, std::size_t nameMax);

// From now on the signals that end a process (an interrupt, a termination or hang-up request, an alarm, a
// user signal) first remove a named temporary of the AtomicFile open at that moment; a signal that the
// process was started with ignored stays ignored (nohup). A file-size limit turns into an ordinary write
// error instead of ending the process.
void RemovePendingFileOnInterrupt();
