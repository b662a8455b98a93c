// The folder's changes from the system's change notifications. They do not
// name the file: FileWatch looks at it to tell.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/file_watch.h"
#include "platform/platform.h"

namespace platform {

namespace {

class ChangeNotices : public FolderNotices {
 public:
  explicit ChangeNotices(HANDLE handle) : handle_(handle) {}
  ~ChangeNotices() override { ::FindCloseChangeNotification(handle_); }
  ChangeNotices(const ChangeNotices&) = delete;
  ChangeNotices& operator=(const ChangeNotices&) = delete;

  bool Wait(std::chrono::milliseconds timeout) override {
    if (::WaitForSingleObject(handle_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
      return false;
    ::FindNextChangeNotification(handle_);
    // Something in the folder changed; whether it was the file, its look tells.
    return false;
  }

 private:
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<FolderNotices> SystemNotices(const std::string& path) {
  std::string folder = ExtractFilePath(path);
  if (folder.empty()) folder = ".";
  const HANDLE handle = ::FindFirstChangeNotificationA(
      folder.c_str(), FALSE,
      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<ChangeNotices>(handle);
}

}  // namespace platform
