// The atomic write on Linux: an O_TMPFILE file where the file system has them, which no signal can leave
// behind, given a name with linkat only to be renamed over the target at once.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstring>

#include "tools/capture/atomic_file.h"

namespace {

constexpr int TempNameAttempts = 100;
// As many links as the kernel follows in one path (its ELOOP limit).
constexpr int MaxLinksFollowed = 40;

std::string ErrorText(int code) { return std::strerror(code); }

// The temporary that a signal removes, copied where a handler can read it.
char PendingTemp[PATH_MAX];
volatile std::sig_atomic_t PendingTempSet = 0;

void SetPendingTemp(const std::filesystem::path& temp) {
  PendingTempSet = 0;
  const std::string& native = temp.native();
  if (native.size() >= sizeof(PendingTemp)) return;
  std::memcpy(PendingTemp, native.c_str(), native.size() + 1);
  PendingTempSet = 1;
}

void ClearPendingTemp() { PendingTempSet = 0; }

extern "C" void RemoveOnSignal(int signal) {
  if (PendingTempSet != 0) unlink(PendingTemp);  // async-signal-safe
  // The signal's default action, once this returns and the signal raised here is unblocked: the end.
  std::signal(signal, SIG_DFL);
  raise(signal);
}

bool WriteAll(int descriptor, std::span<const unsigned char> bytes, int* code) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      *code = errno;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// The file a path ends at once its symbolic links are followed, existing or not (a dangling link names
// the file to create). False, with errno's code, on a loop of links.
bool FollowLinks(std::filesystem::path path, std::filesystem::path* out, int* code) {
  for (int followed = 0; followed <= MaxLinksFollowed; ++followed) {
    struct stat status = {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      *out = path;
      return true;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) {
      *out = path;
      return true;
    }
    link.resize(static_cast<std::size_t>(length));
    const std::filesystem::path next(link);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  *code = ELOOP;
  return false;
}

std::filesystem::path FolderOf(const std::filesystem::path& target) {
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

std::size_t NameMax(const std::filesystem::path& folder) {
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

std::filesystem::path TempPath(const std::filesystem::path& target, int attempt) {
  const std::filesystem::path folder = FolderOf(target);
  return folder / TemporaryName(target.filename().native(), static_cast<unsigned long>(getpid()), attempt,
                                NameMax(folder));
}

// An unnamed file has no name of its own; the kernel gives it one under /proc/self/fd.
bool LinkUnnamed(int descriptor, const std::filesystem::path& name, int* code) {
  const std::string proc = "/proc/self/fd/" + std::to_string(descriptor);
  if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == ENOENT && linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  *code = errno;
  return false;
}

// The replaced file's owner, group and permission bits go to its replacement; owner first, as a change of
// owner may clear the set-user-ID bit. An owner or group the process may not give is left as it comes.
void KeepAttributes(int descriptor, const std::filesystem::path& target) {
  struct stat old = {};
  if (stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  struct stat fresh = {};
  if (fstat(descriptor, &fresh) == 0 && (fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid)) {
    if (fchown(descriptor, old.st_uid, old.st_gid) != 0) {
      [[maybe_unused]] const int ignored = fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
    }
  }
  fchmod(descriptor, old.st_mode & 07777);
}

// Whether the permission bits let this process write the file, as the kernel checks them for anyone but
// root (an access control list included). Root may write any file, so it is held to the bits alone: a
// file that no one may write is one its owner protected on purpose.
bool WriteProtected(const std::filesystem::path& path, const struct stat& status) {
  if (geteuid() == 0) return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

}  // namespace

bool AtomicFile::Open(const std::string& target, std::string* error, bool namedTemporary) {
  Discard();
  display_ = target;
  int code = 0;
  if (!FollowLinks(std::filesystem::path(target), &target_, &code)) {
    *error = Failure(ErrorText(code));
    return false;
  }
  struct stat status = {};
  if (stat(target_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    // A device, a pipe or a socket is no picture to replace: renaming over /dev/null would remove it.
    *error = Failure(S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file");
    return false;
  }
  if (S_ISREG(status.st_mode) && WriteProtected(target_, status)) {
    *error = Failure("it is write-protected (mode " + ModeText(status.st_mode) + ")");
    return false;
  }
  const std::filesystem::path folder = FolderOf(target_);
  temp_.clear();
  if (!namedTemporary) {
    const int descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      handle_ = descriptor;
      open_ = true;
      return true;
    }
    // Other file systems and older kernels refuse O_TMPFILE in these ways; everything else is an answer.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      *error = Failure(ErrorText(errno));
      return false;
    }
  }
  for (int attempt = 0; attempt < TempNameAttempts; ++attempt) {
    const std::filesystem::path temp = TempPath(target_, attempt);
    SetPendingTemp(temp);
    const int descriptor = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      ClearPendingTemp();
      if (errno == EEXIST) continue;
      *error = Failure(ErrorText(errno));
      return false;
    }
    temp_ = temp;
    handle_ = descriptor;
    open_ = true;
    return true;
  }
  *error = Failure("no free temporary name beside it");
  return false;
}

bool AtomicFile::Write(std::span<const unsigned char> bytes, std::string* error) {
  if (!open_) {
    *error = "nothing to write to: no file opened";
    return false;
  }
  int code = 0;
  if (WriteAll(static_cast<int>(handle_), bytes, &code)) return true;
  *error = Failure(ErrorText(code));
  return false;
}

bool AtomicFile::Commit(std::string* error) {
  if (!open_) {
    *error = "nothing to write: no file opened";
    return false;
  }
  const int descriptor = static_cast<int>(handle_);
  KeepAttributes(descriptor, target_);
  int code = 0;
  bool done = fsync(descriptor) == 0;
  if (!done) code = errno;
  for (int attempt = 0; done && temp_.empty() && attempt < TempNameAttempts; ++attempt) {
    const std::filesystem::path temp = TempPath(target_, attempt);
    SetPendingTemp(temp);
    if (LinkUnnamed(descriptor, temp, &code)) {
      temp_ = temp;
    } else {
      ClearPendingTemp();
      if (code != EEXIST) done = false;
    }
  }
  if (done && temp_.empty()) {
    done = false;
    code = EEXIST;
  }
  if (done && std::rename(temp_.c_str(), target_.c_str()) != 0) {
    done = false;
    code = errno;
  }
  if (close(descriptor) != 0 && done) {
    done = false;
    code = errno;
  }
  handle_ = -1;
  open_ = false;
  if (!done) {
    if (!temp_.empty()) unlink(temp_.c_str());
    *error = Failure(ErrorText(code));
  } else {
    SyncFolder(FolderOf(target_));
  }
  temp_.clear();
  ClearPendingTemp();
  return done;
}

void AtomicFile::Discard() {
  if (!open_) return;
  close(static_cast<int>(handle_));
  handle_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  open_ = false;
  ClearPendingTemp();
}

void RemovePendingFileOnInterrupt() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF}) {
    struct sigaction current = {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction handler = {};
    handler.sa_handler = RemoveOnSignal;
    sigemptyset(&handler.sa_mask);
    sigaction(signal, &handler, nullptr);
  }
  // Past RLIMIT_FSIZE a write then fails with EFBIG, which Write reports, instead of the process dying.
  std::signal(SIGXFSZ, SIG_IGN);
}
