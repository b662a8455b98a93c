// The level editors on Windows, from the shell's file associations.
#include <windows.h>
// shlwapi.h relies on the types windows.h declares: it comes second.
#include <shlwapi.h>

#include <algorithm>

#include "platform/level_editors.h"
#include "platform/platform.h"

namespace platform {

std::vector<std::string> LevelEditorPrograms() {
  std::vector<std::string> programs;
  for (const char* ending : {".rmf", ".jmf", ".map"}) {
    char path[MAX_PATH * 4] = {};
    DWORD size = sizeof(path);
    if (::AssocQueryStringA(ASSOCF_INIT_IGNOREUNKNOWN | ASSOCF_NOTRUNCATE, ASSOCSTR_EXECUTABLE,
                            ending, nullptr, path, &size) != S_OK)
      continue;
    const std::string program(path);
    const auto same = [&program](const std::string& listed) {
      return ::lstrcmpiA(listed.c_str(), program.c_str()) == 0;
    };
    // A program that is not there (an association left by an uninstalled
    // editor) has no folder to look in.
    if (!program.empty() && FileExists(program) &&
        std::none_of(programs.begin(), programs.end(), same))
      programs.push_back(program);
  }
  return programs;
}

}  // namespace platform
