#include "compile/stale_err.h"

#include "platform/platform.h"

namespace varnel {

std::string StaleErrFile(const LevelSettings& settings) {
  if (!settings.generate_batch || settings.map.empty() || settings.StageOn(Stage::Csg)) return {};
  if (!settings.StageOn(Stage::Bsp) && !settings.StageOn(Stage::Vis) &&
      !settings.StageOn(Stage::Rad))
    return {};
  const std::string path = LevelFile(settings.map, ".err");
  return platform::FileExists(path) ? path : std::string();
}

std::string StaleErrFinding(const std::string& err_file) {
  return "The level's " + platform::ExtractFileName(err_file) +
         " is left from a compile that failed, and CSG, which removes it, is off: BSP, VIS and "
         "RAD will refuse to run while it is there (" +
         err_file + ").";
}

}  // namespace varnel
