// Writing a file so that its name never shows a half-written state: the bytes go to a temporary file
// beside the target, which is renamed over the target only once complete and flushed.
#pragma once

#include <filesystem>
#include <span>
#include <string>

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();  // discards the temporary unless committed

  // Creates the temporary in the target's folder, so that a folder that cannot be written fails here,
  // before any work is done. target is UTF-8. An existing target is left alone until Commit.
  bool Open(const std::string& target, std::string* error);
  // Writes the bytes, flushes them and renames the temporary over the target. On failure the
  // temporary is removed and the target is as it was.
  bool Commit(std::span<const unsigned char> bytes, std::string* error);
  // Removes the temporary; the target is untouched.
  void Discard();

 private:
  std::string display_;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  bool open_ = false;
#if defined(_WIN32)
  void* handle_ = nullptr;
#else
  int descriptor_ = -1;
#endif
};

// From now on, an interrupt or termination request (Ctrl+C, SIGTERM) removes the temporary of the
// AtomicFile most recently opened, before the process ends as it would have.
void RemovePendingFileOnInterrupt();
