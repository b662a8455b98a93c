// The parts of the per-user folder that are the same on every system.
#include "platform/user_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace platform {

bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return DirectoryExists(path);
}

}  // namespace platform
