// The lock is the system's lock on the open file (flock), which ends with the
// process; the number in the file only names the holder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/process_lock.h"

namespace platform {

namespace {

class FileLock : public ProcessLock {
 public:
  FileLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // Removed while still held: a taker that opened the file meanwhile finds the
  // name no longer leads to what it locked, and takes the name anew.
  ~FileLock() override {
    ::unlink(path_.c_str());
    ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
  std::string path_;
};

// The number the holder wrote; it may be about to write it, so an empty file
// is read again for a little while.
long long Holder(int fd) {
  for (int attempt = 0; attempt < 25; ++attempt) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    long long number = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
      number = number * 10 + (text[i] - '0');
    if (number > 0) return number;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

}  // namespace

long long ThisProcess() {
  return ::getpid();
}

LockTry TakeLock(const std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return {nullptr, 0, "Cannot create file " + path};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool held = errno == EWOULDBLOCK;
      LockTry taken{nullptr, held ? Holder(fd) : 0, held ? "" : "Cannot lock file " + path};
      ::close(fd);
      return taken;
    }
    // The last holder may have removed the file between the open and the lock.
    struct stat by_fd {};
    struct stat by_name {};
    if (::fstat(fd, &by_fd) != 0 || ::stat(path.c_str(), &by_name) != 0 ||
        by_fd.st_dev != by_name.st_dev || by_fd.st_ino != by_name.st_ino) {
      ::close(fd);
      continue;
    }
    const std::string number = std::to_string(ThisProcess()) + "\n";
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, number.data(), number.size(), 0) != static_cast<ssize_t>(number.size())) {
      ::unlink(path.c_str());
      ::close(fd);
      return {nullptr, 0, "Unable to write to " + path};
    }
    return {std::make_unique<FileLock>(fd, path), 0, ""};
  }
  return {nullptr, 0, "Cannot lock file " + path};
}

}  // namespace platform
