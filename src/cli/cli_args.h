// varnel-cli's command line: the commands, their options and the help texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/save_queue.h"
#include "map/level_report.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

namespace varnel::cli {

enum class CommandKind { kHelp, kVersion, kCompile, kVersions, kReport, kGames, kWatch };
enum class VersionsAction { kList, kUpdate, kRollback, kDelete, kClear };

struct CliCommand {
  CommandKind kind = CommandKind::kHelp;
  std::string help_topic;  // kHelp: "" for the program, else "compile" or "versions"
  VersionsAction action = VersionsAction::kList;
  int version = 0;  // rollback and delete: the version's number
  bool print = false;
  bool play = false;        // compile: start the game on the level after a clean compile
  bool report = false;      // compile: the level report after a clean compile
  bool keep_going = false;  // compile: run every line, whatever fails
  // compile: entity-only when only entities changed; watch: unless --full
  bool auto_onlyents = false;
  // watch: how long the level stays unwritten before it compiles
  int quiet_ms = kSaveQuietMilliseconds;
  // compile, watch: the problems and warnings as JSON on standard error; report, games: as JSON
  bool json = false;
  int warn_percent = map::kDefaultWarnPercent;  // report: rows at least this full are marked
  std::string level;                            // report: the compiled level's .bsp file
  bool yes = false;
  std::optional<std::string> preset;
  std::vector<SettingsOverride> overrides;
  std::optional<std::string> game;      // --set files.game=NAME: the found game of that name
  std::optional<std::string> settings;  // nothing: the default settings file
  // compile: the levels to compile after the first, one settings file each.
  std::vector<std::string> more_settings;
};

// args[0] is the program file. Throws CliError with kExitUsage for bad usage.
CliCommand ParseCommandLine(const std::vector<std::string>& args);

// "SECTION.KEY=VALUE" checked against the settings keys: the section and key as
// the table spells them and the value as the settings file would hold it (an
// on/off value as 1 or 0). Throws CliError naming an unknown key or a bad value.
SettingsOverride ParseOverride(std::string_view text);

// The help of the program ("") or of one command.
// The help of a command, or the program's for an empty topic, as it holds on
// the system named: each names only that system's folders and habits.
std::string HelpText(std::string_view topic, platform::System system = platform::kThisSystem);
std::string VersionText();

}  // namespace varnel::cli
