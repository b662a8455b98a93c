// A level's compile from its settings: the command line of each stage, the batch
// COMPILE writes and runs, and the game's start on the level. Running the batch
// is the batch runner's job.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/level_settings.h"

namespace varnel {

// The stage's command line; empty while the map or the tools folder is missing.
std::string StageLine(const LevelSettings& settings, Stage stage);

// The lines of the batch: each stage that is on, then the copies of the compiled
// level and its leak trace into the BSP folder.
std::vector<std::string> StageBatch(const LevelSettings& settings);

// "varnel.bat" in the tools folder.
std::string BatchFilePath(const LevelSettings& settings);

// The hint of a stage's toggle: its command line as COMPILE would write it now.
std::string StageHint(const LevelSettings& settings, Stage stage);

// What HALF-LIFE hands to the desktop: the game on the level, started in its
// folder; nothing while the map or the game is missing.
struct GameStart {
  std::string program, parameters, folder;
};
std::optional<GameStart> GameOnLevel(const LevelSettings& settings);

}  // namespace varnel
