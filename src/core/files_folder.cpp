#include "core/files_folder.h"

#include "platform/user_folder.h"

namespace varnel {

std::string FilesFolder(const std::string& program_dir, const FolderProbe& takes_new_file) {
  const bool takes =
      takes_new_file ? takes_new_file(program_dir) : platform::FolderTakesNewFile(program_dir);
  if (takes) return program_dir;
  const std::string user = platform::UserFilesFolder();
  if (user.empty() || !platform::ForceDirectories(user)) return program_dir;
  return user;
}

}  // namespace varnel
