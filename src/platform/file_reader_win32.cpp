// Reading a file in pieces on Windows. Built only on Windows.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>

#include "platform/file_reader.h"
#include "platform/platform.h"

namespace platform {

FileReader::FileReader(const std::string& path)
    : path_(path), handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
  // Full sharing lets other programs write, rename or delete the file while it is open here.
  HANDLE h = path.empty() ? INVALID_HANDLE_VALUE
                          : ::CreateFileA(path.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A pipe, console or other device is refused before anything is read from it.
  BY_HANDLE_FILE_INFORMATION info{};
  if (h != INVALID_HANDLE_VALUE && ::GetFileType(h) == FILE_TYPE_DISK &&
      ::GetFileInformationByHandle(h, &info) &&
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    handle_ = reinterpret_cast<std::intptr_t>(h);
    return;
  }
  // The destructor does not run when a constructor throws, so a handle opened but refused must be
  // closed here.
  if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  throw FileError("Cannot open file " + path);
}

FileReader::~FileReader() {
  ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::size_t FileReader::Read(char* buffer, std::size_t size) {
  DWORD n = 0;
  // ReadFile counts in 32 bits: uncapped, a size of 4 GiB would become 0 and look like the end of
  // the file. A larger request gets at most 1 GiB.
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, chunk, &n, nullptr))
    throw FileError("Cannot read file " + path_);
  // At the end of the file ReadFile succeeds with n at 0.
  return n;
}

}  // namespace platform
