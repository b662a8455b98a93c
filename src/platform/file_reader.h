// A file read from its start in pieces, for files too large to hold whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Only a regular file is read, as ReadFileBytes reads one: a folder, a pipe, a
// device, a missing or unreadable file throws FileError "Cannot open file %s".
class FileReader {
 public:
  explicit FileReader(const std::string& path);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Reads up to `size` bytes into `buffer`; 0 at the end of the file. Throws
  // FileError when the system fails to read.
  std::size_t Read(char* buffer, std::size_t size);

 private:
  std::string path_;
  std::intptr_t handle_;  // the system's descriptor or handle
};

}  // namespace platform
