// The atomic write on Windows: a named temporary opened so that it may be deleted while open, moved over
// the target with ReplaceFileW, which keeps the replaced file's attributes and security, or MoveFileExW
// for a new file. Device names (CON, NUL, ...) are no files and are refused before anything is written.
#include <algorithm>
#include <cstring>
#include <cwctype>

#include "platform/windows_api.h"
#include "tools/capture/atomic_file.h"

namespace {

constexpr int TempNameAttempts = 100;
// A name in a folder is at most 255 UTF-16 units; a UTF-8 name is at least as long in bytes, so a cut by
// bytes always fits.
constexpr std::size_t NameMax = 255;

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

// Forward slashes become backslashes: ReplaceFileW, unlike CreateFileW, does not take them everywhere.
std::filesystem::path PathFromUtf8(const std::string& utf8) {
  std::filesystem::path path(std::u8string(utf8.begin(), utf8.end()));
  path.make_preferred();
  return path;
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 name devices in every folder, whatever follows a dot.
bool IsDeviceName(const std::filesystem::path& name) {
  std::wstring stem = name.native();
  stem = stem.substr(0, stem.find(L'.'));
  while (!stem.empty() && (stem.back() == L' ')) stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL") return true;
  return stem.size() == 4 && (stem.rfind(L"COM", 0) == 0 || stem.rfind(L"LPT", 0) == 0) && stem[3] >= L'1' &&
         stem[3] <= L'9';
}

std::filesystem::path TempPath(const std::filesystem::path& target, int attempt) {
  std::filesystem::path temp = target;
  temp.replace_filename(PathFromUtf8(TemporaryName(Utf8Of(target.filename()), GetCurrentProcessId(), attempt, NameMax)));
  return temp;
}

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

}  // namespace

bool AtomicFile::Open(const std::string& target, std::string* error, bool) {
  Discard();
  display_ = target;
  target_ = PathFromUtf8(target);
  if (IsDeviceName(target_.filename())) {
    std::string reason = Quoted(Utf8Of(target_.filename()));
    reason.append(" names a device on Windows, not a file");
    *error = Failure(reason);
    return false;
  }
  const DWORD attributes = GetFileAttributesW(target_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *error = Failure("it is a folder");
    return false;
  }
  // ReplaceFileW would refuse it only once the picture is made; the attribute says so now.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    *error = Failure("it is write-protected (read-only)");
    return false;
  }
  for (int attempt = 0; attempt < TempNameAttempts; ++attempt) {
    const std::filesystem::path temp = TempPath(target_, attempt);
    HANDLE handle = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      *error = Failure(LastError());
      return false;
    }
    temp_ = temp;
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    open_ = true;
    SetPendingTemp(temp_);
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
  HANDLE handle = reinterpret_cast<HANDLE>(handle_);
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (WriteFile(handle, bytes.data(), chunk, &written, nullptr) == 0) {
      *error = Failure(LastError());
      return false;
    }
    bytes = bytes.subspan(written);
  }
  return true;
}

bool AtomicFile::Commit(std::string* error) {
  if (!open_) {
    *error = "nothing to write: no file opened";
    return false;
  }
  HANDLE handle = reinterpret_cast<HANDLE>(handle_);
  bool done = FlushFileBuffers(handle) != 0;
  std::string reason;
  if (!done) reason = LastError();
  if (CloseHandle(handle) == 0 && done) {
    done = false;
    reason = LastError();
  }
  handle_ = -1;
  if (done) {
    const bool exists = GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool moved =
        exists ? ReplaceFileW(target_.c_str(), temp_.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                              nullptr) != 0
               : MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!moved) {
      done = false;
      reason = LastError();
    }
  }
  if (!done) {
    *error = Failure(reason);
    DeleteFileW(temp_.c_str());
  }
  temp_.clear();
  open_ = false;
  ClearPendingTemp();
  return done;
}

void AtomicFile::Discard() {
  if (!open_) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
  DeleteFileW(temp_.c_str());
  temp_.clear();
  open_ = false;
  ClearPendingTemp();
}

void RemovePendingFileOnInterrupt() { SetConsoleCtrlHandler(RemoveOnInterrupt, TRUE); }
