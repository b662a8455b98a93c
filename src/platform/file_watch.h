// Telling when a file changes: the system's notifications for the folder that
// holds it (inotify on Linux, change notifications on Windows), and a look at
// the file every so often besides, for folders whose changes the system does
// not tell (network folders). The file may be missing, removed and made again.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// A file as seen from outside: whether it is there, its size and when it was
// last written (in the system's own steps).
struct FileLook {
  bool exists = false;
  std::uintmax_t size = 0;
  std::int64_t written = 0;
  bool operator==(const FileLook&) const = default;
};
FileLook LookAt(const std::string& path);

// The file's bytes when it is there and reads to its end with the same size
// and time before and after (no one was writing it meanwhile); nothing else.
std::optional<std::string> ReadWhole(const std::string& path);

// What the system tells of changes in one folder.
class FolderNotices {
 public:
  virtual ~FolderNotices() = default;
  // Waits up to `timeout`; true when something changed that may be the file.
  virtual bool Wait(std::chrono::milliseconds timeout) = 0;
};

// The system's notices for the folder of `path`, filtered to that file's name
// where the system names the file; nullptr where the system gives none.
std::unique_ptr<FolderNotices> SystemNotices(const std::string& path);

class FileWatch {
 public:
  // notices: nullptr to look every `look_every` only.
  FileWatch(std::string path, std::unique_ptr<FolderNotices> notices,
            std::chrono::milliseconds look_every);
  // Waits up to `timeout`; true when the file changed since the last call: a
  // notice named it, or it looks different.
  bool Wait(std::chrono::milliseconds timeout);
  // "file notifications" or "looking every 1000 ms".
  std::string How() const;

 private:
  std::string path_;
  std::unique_ptr<FolderNotices> notices_;
  std::chrono::milliseconds look_every_;
  FileLook last_;
};

// The system's notices where it has them, looking every `look_every` besides.
std::unique_ptr<FileWatch> WatchFile(const std::string& path, std::chrono::milliseconds look_every);

}  // namespace platform
