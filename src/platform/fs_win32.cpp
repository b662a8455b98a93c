// File-system calls for Windows. Built only on Windows.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// The calls below are this layer's own; Windows names some of its macros alike.
#undef CopyFile
#undef DeleteFile

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/platform.h"
#include "platform/temp_names.h"

namespace platform {

namespace {
DWORD Attributes(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path.c_str());
}

// A handle, closed at the end of its scope.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    const HANDLE h = std::exchange(h_, INVALID_HANDLE_VALUE);
    return h == INVALID_HANDLE_VALUE || ::CloseHandle(h) != 0;
  }

 private:
  HANDLE h_;
};

// Opens a file on disk for reading; a pipe, console or other device is refused
// before anything is read from it.
HANDLE OpenDiskFile(const std::string& path) {
  if (path.empty()) return INVALID_HANDLE_VALUE;
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return h;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ::CloseHandle(h);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

bool WriteAll(HANDLE h, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    DWORD written = 0;
    if (!::WriteFile(h, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool ProcessRuns(long long pid) {
  if (pid <= 0 || pid > 0xFFFFFFFFLL) return false;
  HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!h) return ::GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool runs = ::GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
  ::CloseHandle(h);
  return runs;
}

// Removes the temporary files that saves of VARNEL's into this folder left behind
// when they were ended: those of processes that no longer run. A save another
// VARNEL is making at this moment keeps its file, and so do this process's own
// copies that wait for their Commit.
void RemoveLeftoverTemporaries(const std::string& folder) {
  WIN32_FIND_DATAA data;
  HANDLE h =
      ::FindFirstFileA((IncludeTrailingDelimiter(folder) + "*.varnel-save-*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> leftovers;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::optional<long long> owner = detail::TemporaryOwner(data.cFileName);
    if (!owner || *owner == ::GetCurrentProcessId() || ProcessRuns(*owner)) continue;
    leftovers.emplace_back(data.cFileName);
  } while (::FindNextFileA(h, &data));
  ::FindClose(h);
  for (const std::string& name : leftovers)
    ::DeleteFileA((IncludeTrailingDelimiter(folder) + name).c_str());
}

std::string FolderOf(const std::string& path) {
  const std::string folder = ExtractFilePath(path);
  return folder.empty() ? std::string(".") : folder;
}

// False when path may not be replaced: a folder or device stands there, or a file
// the user may not write. exists tells whether a file stands there.
bool MayReplace(const std::string& path, bool& exists) {
  const DWORD a = Attributes(path);
  exists = a != INVALID_FILE_ATTRIBUTES;
  if (!exists) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND;
  }
  return !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) && CanWrite(path);
}

// Creates a new temporary file beside target, opened for writing.
HANDLE CreateTemporary(const std::string& target, std::string& temp) {
  static std::atomic<unsigned> serial{0};
  RemoveLeftoverTemporaries(FolderOf(target));
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = detail::TemporaryName(target, ::GetCurrentProcessId(), ++serial);
    HANDLE h = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

// Writes an existing file where it stands. Its room is claimed first, so a full
// disk stops the write before the old content is touched.
bool WriteInPlace(const std::string& target, const std::string& bytes) {
  Handle h(::CreateFileA(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.ok()) return false;
  LARGE_INTEGER old_size{}, new_size{}, start{};
  new_size.QuadPart = static_cast<LONGLONG>(bytes.size());
  if (!::GetFileSizeEx(h.get(), &old_size)) return false;
  if (new_size.QuadPart > old_size.QuadPart &&
      (!::SetFilePointerEx(h.get(), new_size, nullptr, FILE_BEGIN) || !::SetEndOfFile(h.get())))
    return false;
  return ::SetFilePointerEx(h.get(), start, nullptr, FILE_BEGIN) &&
         WriteAll(h.get(), bytes.data(), bytes.size()) && ::SetEndOfFile(h.get()) &&
         ::FlushFileBuffers(h.get()) && h.Close();
}

constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
}  // namespace

std::string ExpandFileName(const std::string& path) {
  char buffer[MAX_PATH * 4];
  DWORD n = ::GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : path;
}

std::string DiskCase(const std::string& path) {
  std::string given = path;
  std::replace(given.begin(), given.end(), '/', '\\');
  // The root stays as it is but for the drive's letter: "C:\", "\\server\share\".
  std::size_t start = 0;
  std::string found;
  if (given.size() >= 2 && given[1] == ':') {
    start = given.size() > 2 && given[2] == '\\' ? 3 : 2;
    found = given.substr(0, start);
    if (found[0] >= 'a' && found[0] <= 'z') found[0] = static_cast<char>(found[0] - 'a' + 'A');
  } else if (given.rfind("\\\\", 0) == 0) {
    const std::size_t server = given.find('\\', 2);
    const std::size_t share = server == std::string::npos ? server : given.find('\\', server + 1);
    start = share == std::string::npos ? given.size() : share + 1;
    found = given.substr(0, start);
  }
  while (start < given.size()) {
    std::size_t end = given.find('\\', start);
    if (end == std::string::npos) end = given.size();
    const std::string part = given.substr(start, end - start);
    std::string name = part;
    if (!part.empty() && part != "." && part != ".." &&
        part.find_first_of("*?") == std::string::npos) {
      WIN32_FIND_DATAA data;
      const HANDLE h = ::FindFirstFileA((found + part).c_str(), &data);
      if (h == INVALID_HANDLE_VALUE) return found + given.substr(start);
      ::FindClose(h);
      // The system also matches a short 8.3 name: that one keeps the text given.
      if (PathKey(data.cFileName) == PathKey(part)) name = data.cFileName;
    }
    found += name;
    if (end < given.size()) found += '\\';
    start = end + 1;
  }
  return found;
}

bool FileExists(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool DirectoryExists(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDir(const std::string& path) {
  return ::CreateDirectoryA(path.c_str(), nullptr) != 0;
}
bool RemoveDir(const std::string& path) {
  return ::RemoveDirectoryA(path.c_str()) != 0;
}
bool DeleteFile(const std::string& path) {
  return ::DeleteFileA(path.c_str()) != 0;
}

bool CreateNewFile(const std::string& path) {
  if (path.empty()) return false;
  Handle h(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr));
  return h.ok() && h.Close();
}

std::int64_t FileAge(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!FileExists(path) || !::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
    return 0;
  ULARGE_INTEGER t;
  t.LowPart = data.ftLastWriteTime.dwLowDateTime;
  t.HighPart = data.ftLastWriteTime.dwHighDateTime;
  return static_cast<std::int64_t>(t.QuadPart);
}

bool CanWrite(const std::string& path) {
  const DWORD a = Attributes(path);
  if (a == INVALID_FILE_ATTRIBUTES || (a & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  // The system answers for the running user: the file opens for writing or not.
  Handle h(::CreateFileA(path.c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return h.ok();
}

void PendingFile::Discard() {
  if (!temp_.empty()) ::DeleteFileA(temp_.c_str());
  temp_.clear();
}

bool PendingFile::Commit() {
  if (temp_.empty()) return false;
  if (!::MoveFileExA(temp_.c_str(), target_.c_str(), kReplace)) {
    Discard();
    return false;
  }
  temp_.clear();
  return true;
}

PendingFile::Placed PendingFile::CommitNew(const std::string& path) {
  if (temp_.empty()) return Placed::kFailed;
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
  if (::MoveFileExA(temp_.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
    temp_.clear();
    return Placed::kPlaced;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return Placed::kTaken;
  Discard();
  return Placed::kFailed;
}

PendingFile PrepareCopy(const std::string& source, const std::string& target) {
  bool exists = false;
  if (!FileExists(source) || !MayReplace(target, exists)) return {};
  // Copying a file onto itself would empty it; the system refuses it too.
  char full_source[MAX_PATH * 4], full_target[MAX_PATH * 4];
  if (exists && ::GetFullPathNameA(source.c_str(), sizeof full_source, full_source, nullptr) &&
      ::GetFullPathNameA(target.c_str(), sizeof full_target, full_target, nullptr) &&
      ::lstrcmpiA(full_source, full_target) == 0)
    return {};
  std::string temp;
  {
    Handle created(CreateTemporary(target, temp));
    if (!created.ok()) return {};
  }
  PendingFile pending(temp, target);  // removes the temporary file unless it is committed
  // The system's copy keeps the source's times. The copy is flushed while it can
  // be written, and takes the source's attributes (read-only among them) last.
  // A file another program was writing meanwhile gives a copy of no one moment.
  const auto size_of = [](const std::string& path) -> long long {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  };
  const long long size = size_of(source);
  if (!::CopyFileA(source.c_str(), temp.c_str(), FALSE) || size < 0 || size_of(temp) != size ||
      size_of(source) != size)
    return {};
  const DWORD attributes = ::GetFileAttributesA(source.c_str());
  ::SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
  Handle flush(::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!flush.ok() || !::FlushFileBuffers(flush.get()) || !flush.Close()) return {};
  if (attributes != INVALID_FILE_ATTRIBUTES)
    ::SetFileAttributesA(
        temp.c_str(),
        attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  return pending;
}

bool CopyFile(const std::string& source, const std::string& target) {
  return PrepareCopy(source, target).Commit();
}

std::string ReadFileBytes(const std::string& path) {
  Handle in(OpenDiskFile(path));
  if (!in.ok()) throw FileError("Cannot open file " + path);
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(in.get(), buffer, sizeof buffer, &n, nullptr))
      throw FileError("Cannot open file " + path);
    if (n == 0) return bytes;
    bytes.append(buffer, n);
  }
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  const FileError cannot_create("Cannot create file " + path);
  const FileError cannot_write("Unable to write to " + path);
  bool exists = false;
  if (!MayReplace(path, exists)) throw cannot_create;
  std::string temp;
  Handle out(CreateTemporary(path, temp));
  if (!out.ok()) {
    // A folder that takes no new files may still hold a writable file.
    if (!exists) throw cannot_create;
    if (!WriteInPlace(path, bytes)) throw cannot_write;
    return;
  }
  PendingFile pending(temp, path);
  if (!WriteAll(out.get(), bytes.data(), bytes.size()) || !::FlushFileBuffers(out.get()) ||
      !out.Close() || !pending.Commit())
    throw cannot_write;
}

std::string GetCurrentDir() {
  char buffer[MAX_PATH * 4];
  DWORD n = ::GetCurrentDirectoryA(sizeof buffer, buffer);
  return std::string(buffer, n);
}

bool SetCurrentDir(const std::string& path) {
  return ::SetCurrentDirectoryA(path.c_str()) != 0;
}

std::string ProgramFile() {
  char buffer[MAX_PATH * 4];
  DWORD n = ::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  return std::string(buffer, n);
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& mask) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  // The system matches the mask, without regard to letter case as everywhere on Windows.
  HANDLE h = ::FindFirstFileA((IncludeTrailingDelimiter(folder) + mask).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const DWORD skip = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // The mask is matched again: the system also matches it against short 8.3 names.
    if (!(data.dwFileAttributes & skip) && MatchesMask(data.cFileName, mask))
      names.emplace_back(data.cFileName);
  } while (::FindNextFileA(h, &data));
  ::FindClose(h);
  std::sort(names.begin(), names.end(), NameLess);
  return names;
}

void LowerThisThreadsPriority() {
  ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

// Not done on Windows: the system's own placement is kept there.
ThreadOnOneProcessor::ThreadOnOneProcessor() = default;
ThreadOnOneProcessor::~ThreadOnOneProcessor() = default;

}  // namespace platform
