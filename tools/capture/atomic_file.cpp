#include "tools/capture/atomic_file.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string_view>

#if defined(_WIN32)
#include "platform/windows_api.h"
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// How many temporary names are tried when another one of the same process is in the way.
constexpr int TempNameAttempts = 100;

std::filesystem::path PathFromUtf8(const std::string& utf8) {
#if defined(_WIN32)
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
  return std::filesystem::path(utf8);  // bytes as given: Linux file names need not be valid UTF-8
#endif
}

// A hidden name beside the target, unique to this process: ".F.png.<process>-<attempt>.tmp".
std::filesystem::path TempPathFor(const std::filesystem::path& target, unsigned long process, int attempt) {
  std::filesystem::path hidden(".");
  hidden += target.filename();
  std::string suffix(1, '.');
  suffix += std::to_string(process);
  suffix += '-';
  suffix += std::to_string(attempt);
  suffix += ".tmp";
  hidden += suffix;
  std::filesystem::path temp = target;
  temp.replace_filename(hidden);
  return temp;
}

#if defined(_WIN32)

std::string SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length > 0 && text != nullptr) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    message.resize(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), message.data(), bytes, nullptr, nullptr);
  }
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.' ||
                              message.back() == ' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(code) : message;
}

std::string LastError() { return SystemMessage(GetLastError()); }

unsigned long ProcessNumber() { return GetCurrentProcessId(); }

// The temporary that a console interrupt removes; the handler runs on a thread of its own.
wchar_t PendingTemp[32768];
volatile LONG PendingTempSet = 0;

void SetPendingTemp(const std::filesystem::path& temp) {
  InterlockedExchange(&PendingTempSet, 0);
  const std::wstring& native = temp.native();
  if (native.size() >= std::size(PendingTemp)) return;
  std::memcpy(PendingTemp, native.c_str(), (native.size() + 1) * sizeof(wchar_t));
  InterlockedExchange(&PendingTempSet, 1);
}

void ClearPendingTemp() { InterlockedExchange(&PendingTempSet, 0); }

BOOL WINAPI RemoveOnInterrupt(DWORD) {
  // The temporary was opened with FILE_SHARE_DELETE, so it goes when the process closes it.
  if (InterlockedCompareExchange(&PendingTempSet, 0, 1) == 1) DeleteFileW(PendingTemp);
  return FALSE;  // and the default handling ends the process
}

#else

std::string LastError() { return std::strerror(errno); }

unsigned long ProcessNumber() { return static_cast<unsigned long>(getpid()); }

char PendingTemp[4096];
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
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

bool WriteAll(int descriptor, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

#endif

}  // namespace

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Open(const std::string& target, std::string* error) {
  Discard();
  display_ = target;
  target_ = PathFromUtf8(target);
  std::error_code status;
  if (std::filesystem::is_directory(target_, status)) {
    *error = "cannot write '" + display_ + "': it is a folder";
    return false;
  }
  const unsigned long process = ProcessNumber();
  for (int attempt = 0; attempt < TempNameAttempts; ++attempt) {
    temp_ = TempPathFor(target_, process, attempt);
#if defined(_WIN32)
    HANDLE handle = CreateFileW(temp_.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      *error = "cannot write '" + display_ + "': " + LastError();
      return false;
    }
    handle_ = handle;
#else
    const int descriptor = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      *error = "cannot write '" + display_ + "': " + LastError();
      return false;
    }
    descriptor_ = descriptor;
#endif
    open_ = true;
    SetPendingTemp(temp_);
    return true;
  }
  *error = "cannot write '" + display_ + "': no free temporary name beside it";
  return false;
}

bool AtomicFile::Commit(std::span<const unsigned char> bytes, std::string* error) {
  if (!open_) {
    *error = "nothing to write: no file opened";
    return false;
  }
  bool done = true;
  std::string reason;
#if defined(_WIN32)
  HANDLE handle = static_cast<HANDLE>(handle_);
  while (done && !bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    done = WriteFile(handle, bytes.data(), chunk, &written, nullptr) != 0;
    if (done) bytes = bytes.subspan(written);
  }
  done = done && FlushFileBuffers(handle) != 0;
  if (!done) reason = LastError();
  if (CloseHandle(handle) == 0 && done) {
    done = false;
    reason = LastError();
  }
  handle_ = nullptr;
  if (done && MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    done = false;
    reason = LastError();
  }
#else
  done = WriteAll(descriptor_, bytes) && fsync(descriptor_) == 0;
  if (!done) reason = LastError();
  if (close(descriptor_) != 0 && done) {
    done = false;
    reason = LastError();
  }
  descriptor_ = -1;
  if (done && std::rename(temp_.c_str(), target_.c_str()) != 0) {
    done = false;
    reason = LastError();
  }
#endif
  if (!done) {
    *error = "cannot write '" + display_ + "': " + reason;
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
  }
  open_ = false;
  ClearPendingTemp();
  return done;
}

void AtomicFile::Discard() {
  if (!open_) return;
#if defined(_WIN32)
  CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
#else
  close(descriptor_);
  descriptor_ = -1;
#endif
  std::error_code ignored;
  std::filesystem::remove(temp_, ignored);
  open_ = false;
  ClearPendingTemp();
}

void RemovePendingFileOnInterrupt() {
#if defined(_WIN32)
  SetConsoleCtrlHandler(RemoveOnInterrupt, TRUE);
#else
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, RemoveOnSignal);
#endif
}
