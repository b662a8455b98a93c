// Reading a file in pieces on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/file_reader.h"
#include "platform/platform.h"

namespace platform {

FileReader::FileReader(const std::string& path) : path_(path), handle_(-1) {
  // Opened without waiting, so a pipe with no writer is refused instead of blocking.
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    handle_ = fd;
    return;
  }
  if (fd >= 0) ::close(fd);
  throw FileError("Cannot open file " + path);
}

FileReader::~FileReader() {
  ::close(static_cast<int>(handle_));
}

std::size_t FileReader::Read(char* buffer, std::size_t size) {
  size = std::min<std::size_t>(size, SSIZE_MAX);
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throw FileError("Cannot read file " + path_);
  }
}

}  // namespace platform
