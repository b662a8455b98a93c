#include "platform/file_watch.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef CopyFile
#undef DeleteFile
#endif

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/file_reader.h"
#include "platform/platform.h"

namespace platform {

FileLook LookAt(const std::string& path) {
#ifdef _WIN32
  // The run-time's file times on Windows are whole seconds: a file written twice
  // in one second would look unchanged. The system keeps tenths of microseconds.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() || !::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return {};
  FileLook look;
  look.exists = true;
  look.size = (std::uintmax_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  look.written =
      static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                data.ftLastWriteTime.dwLowDateTime);
  return look;
#else
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path p(path);
  if (!fs::is_regular_file(p, error)) return {};
  FileLook look;
  look.size = fs::file_size(p, error);
  if (error) return {};
  const auto written = fs::last_write_time(p, error);
  if (error) return {};
  look.exists = true;
  look.written = static_cast<std::int64_t>(written.time_since_epoch().count());
  return look;
#endif
}

std::optional<std::string> ReadWhole(const std::string& path) {
  const FileLook before = LookAt(path);
  if (!before.exists) return std::nullopt;
  try {
    FileReader reader(path);
    std::string bytes;
    char buffer[1 << 16];
    while (const std::size_t n = reader.Read(buffer, sizeof buffer)) bytes.append(buffer, n);
    if (bytes.size() != before.size || LookAt(path) != before) return std::nullopt;
    return bytes;
  } catch (const FileError&) {
    return std::nullopt;
  }
}

FileWatch::FileWatch(std::string path, std::unique_ptr<FolderNotices> notices,
                     std::chrono::milliseconds look_every)
    : path_(std::move(path)),
      notices_(std::move(notices)),
      look_every_(std::max(look_every, std::chrono::milliseconds(1))),
      last_(LookAt(path_)) {}

bool FileWatch::Wait(std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    const auto step = std::clamp(left, std::chrono::milliseconds(0), look_every_);
    bool noticed = false;
    if (notices_)
      noticed = notices_->Wait(step);
    else
      std::this_thread::sleep_for(step);
    const FileLook now = LookAt(path_);
    // A notice counts even when the look is the same: two writes within the
    // system's time steps that leave the size as it was.
    if (noticed || now != last_) {
      last_ = now;
      return true;
    }
    if (Clock::now() >= end) return false;
  }
}

std::string FileWatch::How() const {
  return notices_ ? "file notifications"
                  : "looking every " + std::to_string(look_every_.count()) + " ms";
}

std::unique_ptr<FileWatch> WatchFile(const std::string& path,
                                     std::chrono::milliseconds look_every) {
  return std::make_unique<FileWatch>(path, SystemNotices(path), look_every);
}

}  // namespace platform
