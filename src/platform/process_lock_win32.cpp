// The lock is the open file itself, shared for reading only: no other process
// opens it to write while this one holds it, and the system closes it when the
// process ends, however it ends.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <string>

#include "platform/process_lock.h"

namespace platform {

namespace {

class FileLock : public ProcessLock {
 public:
  FileLock(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  // A taker that opens the file between the two keeps it: the removal then fails.
  ~FileLock() override {
    ::CloseHandle(handle_);
    ::DeleteFileA(path_.c_str());
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  HANDLE handle_;
  std::string path_;
};

// The number the holder wrote; it may be about to write it, so an empty file
// is read again for a little while.
long long Holder(const std::string& path) {
  for (int attempt = 0; attempt < 25; ++attempt) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    char text[32] = {};
    DWORD n = 0;
    if (file != INVALID_HANDLE_VALUE) {
      if (!::ReadFile(file, text, sizeof text - 1, &n, nullptr)) n = 0;
      ::CloseHandle(file);
    }
    long long number = 0;
    for (DWORD i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
      number = number * 10 + (text[i] - '0');
    if (number > 0) return number;
    ::Sleep(20);
  }
  return 0;
}

}  // namespace

long long ThisProcess() {
  return static_cast<long long>(::GetCurrentProcessId());
}

LockTry TakeLock(const std::string& path) {
  for (int attempt = 0; attempt < 25; ++attempt) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_SHARING_VIOLATION) return {nullptr, Holder(path), ""};
      // A file being removed cannot be opened until its last reader closes it.
      if (error == ERROR_ACCESS_DENIED) {
        ::Sleep(20);
        continue;
      }
      return {nullptr, 0, "Cannot create file " + path};
    }
    const std::string number = std::to_string(ThisProcess()) + "\r\n";
    DWORD written = 0;
    if (!::SetEndOfFile(file) ||
        !::WriteFile(file, number.data(), static_cast<DWORD>(number.size()), &written, nullptr) ||
        written != number.size()) {
      ::CloseHandle(file);
      ::DeleteFileA(path.c_str());
      return {nullptr, 0, "Unable to write to " + path};
    }
    return {std::make_unique<FileLock>(file, path), 0, ""};
  }
  return {nullptr, 0, "Cannot create file " + path};
}

}  // namespace platform
