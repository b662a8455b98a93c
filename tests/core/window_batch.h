// What COMPILE in the window writes for a settings file, without the window:
// the settings loaded as at its start, from the folder of VARNEL's files, and
// the batch generated from them into the tools folder.
#pragma once

#include <string>

#include "compile/stage_lines.h"
#include "compile/tool_finder.h"
#include "core/files_folder.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

namespace varnel::testing {

inline void WriteWindowBatch(const std::string& files_dir, const std::string& settings_path) {
  EnterFilesFolder(files_dir);
  const LevelSettings settings = LoadSettings(settings_path, files_dir, {}, LevelSettings());
  platform::SaveLines(BatchFilePath(settings), StageBatch(settings, ToolRunFor(settings)));
}

}  // namespace varnel::testing
