// The level report: one row per limit with the level's figure, how full it is,
// the change since the last compile and since the best (lowest) one, and the
// rows nearest their limit first; the textures the game will miss; and the
// report as the text table and the JSON varnel-cli prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/bsp_file.h"
#include "map/level_history.h"
#include "map/level_limits.h"

namespace varnel::map {

enum class RowState { kFine, kWarning, kPassed };

struct ReportRow {
  const Limit* limit = nullptr;
  std::int64_t figure = 0;
  std::optional<std::int64_t> last;  // at the last compile kept
  std::optional<std::int64_t> best;  // the lowest of the compiles kept
  double fullness = 0;               // figure / limit
  RowState state = RowState::kFine;
};

// A WAD the worldspawn names, where it was looked for, and the textures it
// holds; `problem` says why it could not be read (then it holds none).
struct ReportWad {
  std::string entry;
  std::string place;
  std::vector<std::string> textures;
  std::string problem;
};

struct LevelReport {
  std::string level;  // the level's name
  BspVariant variant = BspVariant::kHalfLife;
  std::vector<ReportRow> rows;  // fullest first
  std::vector<ReportWad> wads;
  std::vector<std::string> stored_textures;   // in the .bsp itself
  std::vector<std::string> wad_textures;      // to come from a WAD
  std::vector<std::string> missing_textures;  // in neither the .bsp nor any WAD read
  std::int64_t entities = 0;
  std::vector<std::pair<std::string, std::int64_t>> classes;  // most first
  std::vector<std::string> history_problems;

  bool Passed() const;  // some figure is past its limit
  // The fullest row, as the status line names it:
  // "AllocBlock 52 of 64, +6 since the last compile".
  std::string Status() const;
  // The figures as the history keeps them.
  Compile Figures(std::string when) const;
};

inline constexpr int kDefaultWarnPercent = 80;

// A row's state when rows warn from warn_percent of their limit on: passed
// above the limit.
RowState StateAt(const ReportRow& row, int warn_percent);

// The report of a level against its past compiles, each row's state as StateAt
// gives it.
LevelReport MakeReport(const std::string& name, const BspLevel& level, const History& history,
                       std::vector<ReportWad> wads, int warn_percent = kDefaultWarnPercent);

// "+6", "-2", "0"; "new" without a figure to compare with.
std::string ChangeText(std::int64_t figure, const std::optional<std::int64_t>& before);

// How full a row is, as the report writes it: "6.2%".
std::string FullText(double fullness);

// The table varnel-cli prints: a heading, one line per row, then the textures
// and WADs.
std::string ReportText(const LevelReport& report);
std::string ReportJson(const LevelReport& report);

}  // namespace varnel::map
