// The report of a compiled level from its files: the .bsp, the WADs its
// worldspawn names (looked for from the tools folder, as CSG looks for them)
// and the figures of its past compiles, kept in VARNEL's files folder beside
// the level's versions (vc/LEVEL/LEVEL.figures).
#pragma once

#include <string>
#include <vector>

#include "compile/batch_runner.h"
#include "map/level_report.h"

namespace varnel {

struct ReportFiles {
  std::string bsp;
  std::string tools_folder;  // where relative WAD names count from
  std::string history;       // the history file; empty: none read
  int warn_percent = map::kDefaultWarnPercent;
};

// Makes a folder and those it is in, one level at a time from the first missing one.
void MakeFolders(const std::string& folder);

// The history file of a level: FOLDER/vc/LEVEL/LEVEL.figures.
std::string HistoryPath(const std::string& files_dir, const std::string& level);

// The level's name: the .bsp's file name without its ending.
std::string ReportLevelName(const std::string& bsp);

// The .bsp a batch's BSP step writes: its level's path with ".bsp" added (from
// the folder the batch runs in when relative); "" when the batch has no BSP step.
std::string CompiledBsp(const std::vector<BatchStep>& steps);

// Reads the level, its WADs and its history. Throws map::BspError for a level
// that cannot be read and platform::FileError for a file that cannot be
// opened; a WAD or history that cannot be read is told in the report.
map::LevelReport ReportLevel(const ReportFiles& files);

// Adds the report's figures as a compile to the history file, making its
// folders. Returns what went wrong, or "" when the figures were kept. A history
// file that could not be read is left as it is.
std::string KeepFigures(const map::LevelReport& report, const std::string& history);

// Adds one line to a file kept in the history's shape (map/level_history.h),
// whose first line is `heading`, making its folders. Returns what went wrong, or "".
std::string KeepHistoryLine(const std::string& path, const map::Compile& line,
                            std::string_view heading);

// Reads a file kept in the history's shape; a file not there yet is empty, one
// that cannot be read is one of the problems.
map::History ReadHistoryFile(const std::string& path);

}  // namespace varnel
