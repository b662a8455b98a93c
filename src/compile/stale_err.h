// The ".err" file a failed compile leaves beside the level. BSP, VIS and RAD
// refuse to run while it is there; CSG removes it when it starts. A compile
// without CSG therefore fails at once after any earlier failure, unless the
// file goes first.
#pragma once

#include <string>

#include "core/level_settings.h"

namespace varnel {

// The level's ".err" file when the generated batch runs BSP, VIS or RAD without
// CSG and the file is there; empty otherwise (also for a batch the user keeps).
std::string StaleErrFile(const LevelSettings& settings);

// What the window and varnel-cli say about it: which steps will refuse and why.
std::string StaleErrFinding(const std::string& err_file);

}  // namespace varnel
