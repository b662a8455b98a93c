// File-system calls for POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "platform/platform.h"

namespace platform {

namespace {
bool StatPath(const std::string& path, struct stat& st) {
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// Windows counts file times in 100 ns steps since 1601; the same scale here keeps
// every existing file's age above zero.
constexpr std::int64_t kEpochOffsetSeconds = 11644473600LL;
}  // namespace

std::string ExpandFileName(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(p.empty() ? "." : p, ec);
  std::string result = full.lexically_normal().string();
  // lexically_normal keeps a trailing "/" for "dir/": drop it unless it is the root.
  if (result.size() > 1 && result.back() == '/' && !(p.size() && p.back() == '/'))
    result.pop_back();
  return result;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& path) {
  return !path.empty() && ::mkdir(path.c_str(), 0777) == 0;
}

bool RemoveDir(const std::string& path) {
  return !path.empty() && ::rmdir(path.c_str()) == 0;
}

bool DeleteFile(const std::string& path) {
  return FileExists(path) && ::unlink(path.c_str()) == 0;
}

std::int64_t FileAge(const std::string& path) {
  struct stat st {};
  if (!StatPath(path, st) || S_ISDIR(st.st_mode)) return 0;
  return (static_cast<std::int64_t>(st.st_mtim.tv_sec) + kEpochOffsetSeconds) * 10000000LL +
         st.st_mtim.tv_nsec / 100;
}

bool CopyFile(const std::string& source, const std::string& target) {
  struct stat st {};
  if (!StatPath(source, st) || S_ISDIR(st.st_mode)) return false;
  // Copying a file onto itself would empty it; the copy is refused as on Windows.
  struct stat existing {};
  if (StatPath(target, existing) && existing.st_dev == st.st_dev && existing.st_ino == st.st_ino)
    return false;
  std::error_code ec;
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return false;
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::utimensat(AT_FDCWD, target.c_str(), times, 0);
  ::chmod(target.c_str(), st.st_mode & 07777);
  return true;
}

std::string GetCurrentDir() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

bool SetCurrentDir(const std::string& path) {
  return ::chdir(path.c_str()) == 0;
}

std::string ProgramFile() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& mask) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    if (!MatchesMask(name, mask)) continue;
    if (!FileExists(IncludeTrailingDelimiter(folder) + name)) continue;
    names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

void LowerThisThreadsPriority() {
  // On Linux a thread has a nice value of its own.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
}

}  // namespace platform
