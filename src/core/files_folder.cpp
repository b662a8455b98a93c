#include "core/files_folder.h"

#include "platform/platform.h"
#include "platform/user_folder.h"

namespace varnel {

bool IsInstalledProgram(const std::string& program_dir) {
  return !program_dir.empty() &&
         platform::DirectoryExists(platform::IncludeTrailingDelimiter(program_dir) + ".." +
                                   platform::kPathDelim + "libexec" + platform::kPathDelim +
                                   "varnel");
}

std::string FilesFolder(const std::string& program_dir, const FolderProbe& takes_new_file) {
  // An installed program's folder is the system's bin folder: even where it takes
  // a new file (run as root) VARNEL's files do not belong there.
  const bool takes =
      !IsInstalledProgram(program_dir) &&
      (takes_new_file ? takes_new_file(program_dir) : platform::FolderTakesNewFile(program_dir));
  if (takes) return program_dir;
  const std::string user = platform::UserFilesFolder();
  if (user.empty() || !platform::ForceDirectories(user)) return program_dir;
  return user;
}

}  // namespace varnel

namespace varnel {

std::string VersionFolder(const std::string& files_dir) {
  // The files folder may be given with its separator (a program's folder is).
  return platform::IncludeTrailingDelimiter(files_dir) + "vc";
}

std::string LevelFolder(const std::string& files_dir, const std::string& level) {
  return VersionFolder(files_dir) + platform::kPathDelim + level;
}

std::string LevelRecordPath(const std::string& files_dir, const std::string& level,
                            std::string_view ending) {
  return LevelFolder(files_dir, level) + platform::kPathDelim + level + std::string(ending);
}

void EnterFilesFolder(const std::string& files_dir) {
  const std::string versions = VersionFolder(files_dir);
  if (!platform::DirectoryExists(versions)) platform::CreateDir(versions);
  platform::SetCurrentDir(files_dir);
}

}  // namespace varnel
