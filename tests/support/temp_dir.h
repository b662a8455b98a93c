// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "platform/platform.h"

namespace varnel::testing {

// The text with every "/" turned into the system's separator ("\\" on Windows),
// as the logic joins paths.
inline std::string Native(std::string path) {
  for (char& c : path)
    if (c == '/') c = platform::kPathDelim;
  return path;
}

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, ending in the system's separator.
  std::string path() const { return path_.string() + platform::kPathDelim; }
  // A path inside the folder; "/" in name becomes the system's separator.
  std::string operator/(const std::string& name) const { return path() + Native(name); }
  // Writes a file (creating folders on the way) and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace varnel::testing
