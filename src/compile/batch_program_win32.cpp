// Finding a batch line's program on Windows as the command interpreter does: the
// name in the batch's folder, then along PATH, with ".exe" added to a name
// without extension.
#include "compile/batch_program.h"
#include "platform/platform.h"

namespace varnel {

namespace {
std::string FindIn(const std::string& folder, const std::string& name) {
  const std::string path =
      folder.empty() ? name : platform::IncludeTrailingDelimiter(folder) + name;
  if (platform::FileExists(path)) return path;
  if (platform::ExtractFileName(name).find('.') == std::string::npos &&
      platform::FileExists(path + ".exe"))
    return path + ".exe";
  return {};
}
}  // namespace

std::string FindProgramFile(const std::string& name, const std::string& folder) {
  if (name.empty()) return {};
  const bool has_folder = name.find_first_of("\\/:") != std::string::npos;
  const bool absolute =
      name.starts_with('\\') || name.starts_with('/') || (name.size() > 1 && name[1] == ':');
  std::string path = FindIn(absolute ? std::string() : folder, name);
  if (!path.empty() || has_folder) return path;
  for (const std::string& dir : platform::PathFolders()) {
    path = FindIn(dir, name);
    if (!path.empty()) break;
  }
  return path;
}

}  // namespace varnel
