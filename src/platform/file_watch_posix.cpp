// The folder's changes from inotify, named by file.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/file_watch.h"
#include "platform/platform.h"

namespace platform {

namespace {

class Inotify : public FolderNotices {
 public:
  Inotify(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~Inotify() override { ::close(fd_); }
  Inotify(const Inotify&) = delete;
  Inotify& operator=(const Inotify&) = delete;

  bool Wait(std::chrono::milliseconds timeout) override {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    bool named = false;
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        const char* name = buffer + at + sizeof(inotify_event);
        // The folder itself gone or moved: the file went with it.
        if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW)) ||
            (event.len > 0 && name_ == std::string(name, ::strnlen(name, event.len))))
          named = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
      }
    }
    return named;
  }

 private:
  int fd_;
  std::string name_;
};

}  // namespace

std::unique_ptr<FolderNotices> SystemNotices(const std::string& path) {
  std::string folder = ExtractFilePath(path);
  if (folder.empty()) folder = ".";
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return nullptr;
  constexpr std::uint32_t kChanges = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE |
                                     IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB | IN_DELETE_SELF |
                                     IN_MOVE_SELF;
  if (::inotify_add_watch(fd, folder.c_str(), kChanges) < 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<Inotify>(fd, ExtractFileName(path));
}

}  // namespace platform
