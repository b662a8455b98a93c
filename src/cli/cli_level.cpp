#include "cli/cli_level.h"

#include <istream>
#include <ostream>

#include "core/startup.h"
#include "platform/platform.h"
#include "platform/steam_folders.h"
#include "settings/presets.h"
#include "settings/settings_file.h"

namespace varnel::cli {

namespace {
// A box's lines as one line.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}
}  // namespace

void Terminal::ShowMessage(const std::string& text) {
  ++messages_;
  io_.err << "varnel-cli: " << OneLine(text) << '\n';
}

bool Terminal::Confirm(const std::string& text, const std::string& caption) {
  if (assume_yes_) return true;
  std::string answer;
  if (io_.terminal) {
    io_.err << caption << ": " << OneLine(text) << " [y/N] " << std::flush;
    std::getline(io_.in, answer);
  }
  return platform::UpperCase(answer) == "Y" || platform::UpperCase(answer) == "YES";
}

namespace {
void ChooseNamedGame(CommandLevel& level, const std::string& name, const CliIo& io) {
  const games::FoundGames found = games::FindGames(CommandGamePlaces(level.settings_path, io));
  const std::vector<games::FoundGame> named = games::GamesNamed(found.games, name);
  if (named.size() == 1) {
    games::ChooseGame(level.settings, named.front());
    return;
  }
  std::string listed;
  for (const games::FoundGame& game : found.games)
    listed += (listed.empty() ? "" : ", ") + game.Label();
  if (named.empty())
    throw CliError(
        "no game named " + name + " was found" +
            (listed.empty() ? std::string(" (none was found)") : " (found: " + listed + ")"),
        kExitUsage);
  std::string places;
  for (const games::FoundGame& game : named)
    places += (places.empty() ? "" : ", ") + game.Label() + " in " + game.game_folder;
  throw CliError("more than one game is named " + name + ": " + places, kExitUsage);
}
}  // namespace

CommandLevel LoadCommandLevel(const std::string& program_file, const CliCommand& command,
                              const CliIo& io) {
  std::vector<std::string> args{program_file};
  if (command.settings) {
    // A settings file named but missing is an error here; the window would fall
    // back to its default file, which would compile some other level.
    const std::string& settings = *command.settings;
    if (platform::DirectoryExists(settings))
      throw CliError("not a settings file: " + settings + " is a folder", kExitUsage);
    if (!platform::FileExists(settings))
      throw CliError("settings file not found: " + settings, kExitUsage);
    args.push_back(platform::ExpandFileName(settings));
  }
  // The folder of VARNEL's files is picked as for the window.
  const StartupValues start = ComputeStartupValues(args, io.program_folder_probe);
  CommandLevel level{start.FilesDir, start.SettingsPath, LevelSettings()};
  try {
    EnterFilesFolder(level.files_dir);
    level.settings =
        LoadSettings(start.SettingsPath, level.files_dir, command.overrides, level.settings);
    if (command.preset) {
      const std::optional<std::string> file = FindPreset(level.files_dir, *command.preset);
      if (!file)
        throw CliError("no stored settings named " + *command.preset + " (" +
                           PresetPath(level.files_dir, PresetFileName(*command.preset)) + ")",
                       kExitUsage);
      level.settings =
          LoadPreset(PresetPath(level.files_dir, *file), command.overrides, level.settings);
    }
  } catch (const platform::FileError& e) {
    throw CliError(std::string("cannot read the settings: ") + e.what(), kExitUsage);
  }
  if (command.game) ChooseNamedGame(level, *command.game, io);
  return level;
}

games::GamePlaces CommandGamePlaces(const std::string& settings_path, const CliIo& io) {
  return {io.steam_folders ? *io.steam_folders : platform::SteamFolders(),
          LoadGameFolders(settings_path)};
}

}  // namespace varnel::cli
