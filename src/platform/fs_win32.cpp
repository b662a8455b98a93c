// File-system calls for Windows. Built only on Windows.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// The calls below are this layer's own; Windows names some of its macros alike.
#undef CopyFile
#undef DeleteFile

#include <algorithm>
#include <filesystem>

#include "platform/platform.h"

namespace platform {

namespace {
DWORD Attributes(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path.c_str());
}
}  // namespace

std::string ExpandFileName(const std::string& path) {
  char buffer[MAX_PATH * 4];
  DWORD n = ::GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : path;
}

bool FileExists(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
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

std::int64_t FileAge(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!FileExists(path) || !::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
    return 0;
  ULARGE_INTEGER t;
  t.LowPart = data.ftLastWriteTime.dwLowDateTime;
  t.HighPart = data.ftLastWriteTime.dwHighDateTime;
  return static_cast<std::int64_t>(t.QuadPart);
}

bool CopyFile(const std::string& source, const std::string& target) {
  return ::CopyFileA(source.c_str(), target.c_str(), FALSE) != 0;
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
    if (!(data.dwFileAttributes & skip)) names.emplace_back(data.cFileName);
  } while (::FindNextFileA(h, &data));
  ::FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

void LowerThisThreadsPriority() {
  ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace platform
