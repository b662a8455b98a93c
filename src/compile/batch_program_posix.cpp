// A batch line's program on POSIX systems: the name as the interpreter takes it,
// with the Linux builds of the tools standing in for the ".exe" a batch names.
#include "compile/batch_program.h"
#include "platform/platform.h"

namespace varnel {

namespace {

// The file a name stands for in one folder: the name itself, else the name less
// ".exe" (Linux builds of the tools carry no suffix) where `drop_exe` allows it,
// else the name with ".exe" when it has no extension. Along PATH no suffix is
// dropped: "vis.exe" must not run whatever program is called "vis" there.
std::string FindIn(const std::string& folder, const std::string& name,
                   bool (*accept)(const std::string&), bool drop_exe = true) {
  const std::string path = (folder.empty() || folder.ends_with('/') ? folder : folder + "/") + name;
  if (accept(path)) return path;
  const std::string upper = platform::UpperCase(name);
  if (drop_exe && upper.ends_with(".EXE") && name.size() > 4 &&
      accept(path.substr(0, path.size() - 4)))
    return path.substr(0, path.size() - 4);
  if (platform::ExtractFileName(name).find('.') == std::string::npos && accept(path + ".exe"))
    return path + ".exe";
  return {};
}

}  // namespace

std::string FindProgramFile(const std::string& name, const std::string& folder) {
  std::string path;
  if (name.find('/') != std::string::npos) {
    path = FindIn(name.starts_with('/') ? std::string() : folder, name, platform::FileExists);
  } else if (!name.empty()) {
    path = FindIn(folder, name, platform::FileExists);
    for (const std::string& dir : platform::PathFolders()) {
      if (!path.empty()) break;
      path = FindIn(dir, name, platform::IsExecutableFile, false);
    }
  }
  return path;
}

platform::ProgramStart FindBatchProgram(const std::string& name,
                                        const std::vector<std::string>& arguments,
                                        const std::string& folder) {
  const std::string path = FindProgramFile(name, folder);
  if (path.empty()) {
    platform::ProgramStart start;
    start.error = "'" + name +
                  "' is not recognized as an internal or external command,\n"
                  "operable program or batch file.\n";
    return start;
  }
  return platform::StartProgramFile(path, arguments);
}

}  // namespace varnel
