// A level's compile from its settings: the command line of each stage, the batch
// COMPILE writes and runs, and the game's start on the level. Running the batch
// is the batch runner's job.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/level_settings.h"

namespace varnel {

// How the stages' tools run, as far as their lines care: for each stage, the
// threads an empty threads field stands for (0: the field adds nothing and the
// tool picks). ToolRunFor (tool_finder.h) works it out for this system.
struct ToolRun {
  std::array<int, 4> threads{};
};

// The stage's command line; empty while the map or the tools folder is missing.
std::string StageLine(const LevelSettings& settings, Stage stage, const ToolRun& run = {});

// The lines of the batch: each stage that is on, then the copies of the compiled
// level and its leak trace into the BSP folder.
std::vector<std::string> StageBatch(const LevelSettings& settings, const ToolRun& run = {});

// The batch of an entity-only compile: CSG with -onlyents, which writes the
// level's entities into the .bsp the last compile left, then the COPY lines of
// StageBatch. No BSP, VIS or RAD: they would undo it. The CSG line is written
// whether its stage is on or not.
std::vector<std::string> EntityBatch(const LevelSettings& settings, const ToolRun& run = {});

// "varnel.bat" in the tools folder.
std::string BatchFilePath(const LevelSettings& settings);

// The folder the generated COPY lines copy into, as the batch, run in the tools
// folder, finds it (a relative BSP folder counts from there); "" when the batch
// has no COPY lines. A folder that is not there would take the compiled level as
// a file of its name.
std::string CopyTargetFolder(const LevelSettings& settings);

// What COMPILE lacks before it may write the batch, in a message naming each
// missing field: the level (when the batch is generated) and the tools folder
// (without it the batch would go to the root of the current drive; a folder
// that is not there takes no batch). "" when nothing is missing.
std::string CompileNeeds(const LevelSettings& settings);

// The hint of a stage's toggle: its command line as COMPILE would write it now.
std::string StageHint(const LevelSettings& settings, Stage stage, const ToolRun& run = {});

// What HALF-LIFE hands to the desktop: the game on the level, started in its
// folder; nothing while the map or the game is missing. A game in a Steam
// library's Half-Life folder is started through the Steam client, when one is
// given, with "-applaunch 70" before the same parameters: its own program
// expects Steam's run-time around it.
struct GameStart {
  std::string program, parameters, folder;
};
std::optional<GameStart> GameOnLevel(const LevelSettings& settings,
                                     const std::string& steam_client);
// With this system's Steam client: on Linux the steam program along PATH, on
// Windows none (the game's program starts Steam by itself there).
std::optional<GameStart> GameOnLevel(const LevelSettings& settings);
std::string SteamClient();

}  // namespace varnel
