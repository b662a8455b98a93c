#include "support/temp_dir.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <atomic>
#include <fstream>
#include <sstream>

namespace varnel::testing {

namespace {
// Removes a folder with everything in it, also what a test left locked: folders
// without write permission, read-only files and the current folder, which
// Windows will not delete.
void RemoveTree(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Windows keeps the current folder: a test that went into this one leaves it.
  const fs::path current = fs::current_path(ec);
  if (!ec && current.native().starts_with(folder.native()))
    fs::current_path(fs::temp_directory_path(ec), ec);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(folder, ec);
}
}  // namespace

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("varnel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // A folder of an earlier run with the same process number (wine hands them out
  // again) goes first.
  RemoveTree(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  RemoveTree(path_);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
  return *this / name;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace varnel::testing
