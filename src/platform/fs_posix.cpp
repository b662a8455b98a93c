// File-system calls for POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/platform.h"
#include "platform/temp_names.h"

namespace platform {

namespace {
bool StatPath(const std::string& path, struct stat& st) {
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// An open file descriptor, closed at the end of its scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false when the system reports an error it held back until then.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Opens a regular file for reading. A pipe or device is refused before anything is
// read from it; opening without waiting keeps a pipe with no writer from blocking.
int OpenRegularFile(const std::string& path, struct stat& st) {
  if (path.empty()) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The folder part of a path; a "\\" is part of a name here.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// A file's new name reaches the disk only with its folder.
void SyncFolder(const std::string& path) {
  Descriptor dir(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

bool ProcessRuns(long long pid) {
  if (pid <= 0 || pid > INT_MAX) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes the temporary files that saves of VARNEL's into this folder left behind
// when they were ended: those of processes that no longer run. A save another
// VARNEL is making at this moment keeps its file, and so do this process's own
// copies that wait for their Commit.
void RemoveLeftoverTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<long long> owner = detail::TemporaryOwner(entry->d_name);
    if (!owner || *owner == ::getpid() || ProcessRuns(*owner)) continue;
    leftovers.emplace_back(entry->d_name);
  }
  for (const std::string& name : leftovers) {
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

// Where a save or copy to path must go: the file itself, or for a link the file it
// names, so the link keeps pointing at it. Nothing for a link that names no file.
std::optional<std::string> WriteTarget(const std::string& path) {
  struct stat st {};
  if (path.empty()) return std::nullopt;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

// The state of a file about to be replaced.
struct Existing {
  bool exists = false;
  struct stat st {};
};

// False when target may not be replaced: a folder, pipe or device stands there, or
// a file the user may not write.
bool MayReplace(const std::string& target, Existing& existing) {
  existing.exists = ::stat(target.c_str(), &existing.st) == 0;
  if (!existing.exists) return errno == ENOENT;
  return S_ISREG(existing.st.st_mode) && CanWrite(target);
}

// Creates a new temporary file beside target; -1 when the folder takes none.
int CreateTemporary(const std::string& target, std::string& temp) {
  static std::atomic<unsigned> serial{0};
  RemoveLeftoverTemporaries(FolderOf(target));
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = detail::TemporaryName(target, ::getpid(), ++serial);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The replaced file keeps its owner, where the system lets us keep it, and its
// permissions.
void TakeOver(int fd, const Existing& existing) {
  if (!existing.exists) return;
  if (existing.st.st_uid != ::geteuid() || existing.st.st_gid != ::getegid())
    (void)::fchown(fd, existing.st.st_uid, existing.st.st_gid);
  ::fchmod(fd, existing.st.st_mode & 07777);
}

// Writes an existing file where it stands. Its room is claimed first, so a full
// disk stops the write before the old content is touched.
bool WriteInPlace(const std::string& target, const std::string& bytes) {
  Descriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  if (!bytes.empty() && ::posix_fallocate(fd.get(), 0, static_cast<off_t>(bytes.size())) != 0)
    return false;
  return WriteAll(fd.get(), bytes.data(), bytes.size()) &&
         ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd.get()) == 0 &&
         fd.Close();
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

std::string DiskCase(const std::string& path) {
  return path;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && S_ISREG(st.st_mode);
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

bool CreateNewFile(const std::string& path) {
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return fd >= 0 && ::close(fd) == 0;
}

std::int64_t FileAge(const std::string& path) {
  struct stat st {};
  if (!StatPath(path, st) || S_ISDIR(st.st_mode)) return 0;
  return (static_cast<std::int64_t>(st.st_mtim.tv_sec) + kEpochOffsetSeconds) * 10000000LL +
         st.st_mtim.tv_nsec / 100;
}

bool CanWrite(const std::string& path) {
  struct stat st {};
  if (!StatPath(path, st) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

void PendingFile::Discard() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool PendingFile::Commit() {
  if (temp_.empty()) return false;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    Discard();
    return false;
  }
  temp_.clear();
  SyncFolder(target_);
  return true;
}

PendingFile::Placed PendingFile::CommitNew(const std::string& path) {
  if (temp_.empty()) return Placed::kFailed;
  if (::link(temp_.c_str(), path.c_str()) == 0) {
    Discard();
    SyncFolder(path);
    return Placed::kPlaced;
  }
  if (errno == EEXIST) return Placed::kTaken;
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) {
    Discard();
    return Placed::kFailed;
  }
  // A file system without hard links: the name is claimed by an empty file, which
  // the new content then replaces.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) return Placed::kTaken;
  if (fd < 0 || ::close(fd) != 0 || ::rename(temp_.c_str(), path.c_str()) != 0) {
    if (fd >= 0) ::unlink(path.c_str());
    Discard();
    return Placed::kFailed;
  }
  temp_.clear();
  SyncFolder(path);
  return Placed::kPlaced;
}

PendingFile PrepareCopy(const std::string& source, const std::string& path) {
  struct stat st {};
  Descriptor in(OpenRegularFile(source, st));
  const std::optional<std::string> target = WriteTarget(path);
  Existing existing;
  if (in.get() < 0 || !target || !MayReplace(*target, existing)) return {};
  // Copying a file onto itself would empty it; the copy is refused as on Windows.
  if (existing.exists && existing.st.st_dev == st.st_dev && existing.st.st_ino == st.st_ino)
    return {};
  std::string temp;
  Descriptor out(CreateTemporary(*target, temp));
  if (out.get() < 0) return {};
  PendingFile pending(temp, *target);  // removes the temporary file unless it is committed
  char buffer[1 << 16];
  off_t copied = 0;
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {};
    if (n == 0) break;
    if (!WriteAll(out.get(), buffer, static_cast<std::size_t>(n))) return {};
    copied += n;
  }
  // A file another program was writing meanwhile gives a copy of no one moment.
  struct stat now {};
  if (copied != st.st_size || ::fstat(in.get(), &now) != 0 || now.st_size != st.st_size) return {};
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::futimens(out.get(), times);
  ::fchmod(out.get(), st.st_mode & 07777);
  if (::fsync(out.get()) != 0 || !out.Close()) return {};
  return pending;
}

bool CopyFile(const std::string& source, const std::string& target) {
  return PrepareCopy(source, target).Commit();
}

std::string ReadFileBytes(const std::string& path) {
  struct stat st {};
  Descriptor in(OpenRegularFile(path, st));
  if (in.get() < 0) throw FileError("Cannot open file " + path);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError("Cannot open file " + path);
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  const FileError cannot_create("Cannot create file " + path);
  const FileError cannot_write("Unable to write to " + path);
  const std::optional<std::string> target = WriteTarget(path);
  Existing existing;
  if (!target || !MayReplace(*target, existing)) throw cannot_create;
  std::string temp;
  Descriptor out(CreateTemporary(*target, temp));
  if (out.get() < 0) {
    // A folder that takes no new files may still hold a writable file.
    if (!existing.exists) throw cannot_create;
    if (!WriteInPlace(*target, bytes)) throw cannot_write;
    return;
  }
  PendingFile pending(temp, *target);
  TakeOver(out.get(), existing);
  if (!WriteAll(out.get(), bytes.data(), bytes.size()) || ::fsync(out.get()) != 0 || !out.Close() ||
      !pending.Commit())
    throw cannot_write;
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
  std::sort(names.begin(), names.end(), NameLess);
  return names;
}

void LowerThisThreadsPriority() {
  // On Linux a thread has a nice value of its own. The lowest: on two cores a
  // thread at nice 10 sharing a core with a tool still took a third of its time
  // back from it, one at 19 nothing measurable.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
}

#ifdef __linux__
ThreadOnOneProcessor::ThreadOnOneProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return;
  int last = CPU_SETSIZE - 1;
  while (!CPU_ISSET(last, &allowed)) --last;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(last, &one);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&allowed);
  before_.assign(bytes, bytes + sizeof allowed);
  if (::sched_setaffinity(0, sizeof one, &one) != 0) before_.clear();
}

ThreadOnOneProcessor::~ThreadOnOneProcessor() {
  if (before_.size() != sizeof(cpu_set_t)) return;
  cpu_set_t allowed;
  std::memcpy(&allowed, before_.data(), sizeof allowed);
  ::sched_setaffinity(0, sizeof allowed, &allowed);
}
#else
ThreadOnOneProcessor::ThreadOnOneProcessor() = default;
ThreadOnOneProcessor::~ThreadOnOneProcessor() = default;
#endif

}  // namespace platform
