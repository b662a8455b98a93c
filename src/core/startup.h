// What a session works out from its command line: the folders and the settings
// file it uses.
#pragma once

#include <string>
#include <vector>

#include "core/files_folder.h"

namespace varnel {

struct StartupValues {
  std::string ProgramDir;    // the running program's folder, ends in a separator
  std::string FilesDir;      // FilesFolder(ProgramDir)
  std::string SettingsPath;  // the settings file in use
  bool AutoMode = false;
};

// args[0] is the running program file, args[1] and args[2] the first two arguments.
// The probe tells whether the program's folder takes a new file (see FilesFolder).
StartupValues ComputeStartupValues(const std::vector<std::string>& args,
                                   const FolderProbe& takes_new_file = {});

}  // namespace varnel
