// What a level's compile is set to: one plain value, copied and compared as a
// whole. The window shows it, the settings file and the stored settings keep
// it, the compile writes its batch from it and the versions follow its level.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/option_catalogue.h"

namespace varnel {

inline constexpr int kDefaultTimerMinutes = 5;
// The range of the minutes between timed versions.
inline constexpr int kTimerMinMinutes = 1;
inline constexpr int kTimerMaxMinutes = 60;
// The version timer's interval for a number of minutes.
constexpr int MinutesToMilliseconds(int minutes) {
  return minutes * 60000;
}

// The value of one catalogue row: a switch's state or an edit's text.
struct OptionValue {
  bool on = false;
  std::string text;
  bool operator==(const OptionValue&) const = default;
};

// How the versions of the level are taken.
struct VersionSettings {
  bool automatic = true;               // a version every `minutes` while the level changes
  int minutes = kDefaultTimerMinutes;  // kTimerMinMinutes to kTimerMaxMinutes
  bool overwrite = false;              // a new version replaces the newest one
  bool operator==(const VersionSettings&) const = default;
};

// The values that are no catalogue row, for the tables that name a value (the
// settings keys, the window's layout). Option: a catalogue row, named elsewhere.
enum class LevelField {
  Option,
  Map,
  BspFolder,
  ToolsFolder,
  Game,
  CommandLine,
  GenerateBatch,
  VersionControl,
  Zhlt,
  AutomaticVersions,
  VersionMinutes,
  OverwriteVersion,
  Run,
  PlayWhenDone,
  CompileOnSave,
};

struct LevelSettings {
  LevelSettings();

  std::string map;           // the level's .map file
  std::string bsp_folder;    // where the compiled level is copied
  std::string tools_folder;  // the compile tools; the batch file is written there
  std::string game;          // the game's program file
  std::string command_line;  // the game's parameters before "+map"

  // One value per catalogue row (OptionCatalogue), the stage toggles included.
  std::vector<OptionValue> options;

  bool generate_batch = true;    // COMPILE writes the batch anew from the stages
  bool version_control = true;   // versions of the level are kept
  bool zhlt = false;             // the ZHLT-only options are written, the [ztools] names used
  bool run = true;               // kept in the settings file, shown nowhere
  bool play_when_done = false;   // the game starts on the level after a clean compile
  bool compile_on_save = false;  // each save of the level's .map compiles it
  VersionSettings versions;

  std::vector<std::string> wads;          // the WAD include list
  std::array<std::string, 4> tool_names;  // the tool file of each stage
  std::vector<std::string> batch;         // the batch's lines as COMPILE runs it
  std::vector<std::string> rad;           // the lights editor's lines

  OptionValue& Option(const OptionRow& row) { return options[OptionIndex(row)]; }
  const OptionValue& Option(const OptionRow& row) const { return options[OptionIndex(row)]; }
  bool StageOn(Stage stage) const { return Option(StageToggle(stage)).on; }
  const std::string& ToolName(Stage stage) const {
    return tool_names[static_cast<std::size_t>(stage)];
  }

  bool operator==(const LevelSettings&) const = default;
};

// The value of a field that is not an option; std::logic_error for a field of
// the other type.
std::string& TextField(LevelSettings& settings, LevelField field);
const std::string& TextField(const LevelSettings& settings, LevelField field);
bool& FlagField(LevelSettings& settings, LevelField field);
bool FlagField(const LevelSettings& settings, LevelField field);

// The level's name: the map file's name without its four-character extension
// (".map"); empty for a name of four characters or fewer.
std::string LevelName(const std::string& map);
// A file of the level beside its map file, named by the level with `ext` added:
// ("C:\maps\castle.map", ".bsp") -> "C:\maps\castle.bsp".
std::string LevelFile(const std::string& map, const std::string& ext);

}  // namespace varnel
