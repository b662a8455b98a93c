// varnel-cli games: Half-Life and its mods where Steam keeps them and in the
// folders the settings add, as the window's game picker offers them.
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_commands.h"
#include "cli/cli_level.h"
#include "games/game_finder.h"
#include "platform/json_text.h"

namespace varnel::cli {

std::string GamesHelpText() {
  return R"(Usage: varnel-cli games [--json] [--set SECTION.KEY=VALUE]... [SETTINGS]

Lists Half-Life and its mods as the window's game picker offers them: each
Steam library's steamapps/common/Half-Life (the libraries Steam lists in
steamapps/libraryfolders.vdf) and the game folders added in the window (the
settings file's [games] section). A game folder is known by its engine
program, a mod in it by its liblist.gam. For each: its name, its mod folder,
the game's folder and program, and the mod's maps folder (the BSP folder).
A library list or folder that cannot be read is told on standard error.

compile --set files.game=NAME uses one of them: NAME is its name as listed,
its name in liblist.gam or its mod folder.

  --json                   the games as a JSON array (UTF-8, see varnel-cli -h);
                           "found_in" is the Steam library or the added folder
                           each was found in
  --set SECTION.KEY=VALUE  as for compile
  SETTINGS                 the settings file; default: varnel.ini in VARNEL's folder

Exit status: 0 when a game was found, 1 when none was, 2 for bad usage or a
settings file that cannot be read.
)";
}

int RunGames(const CliCommand& command, const std::string& program_file, CliIo& io) {
  const CommandLevel level = LoadCommandLevel(program_file, command, io);
  const games::FoundGames found = games::FindGames(CommandGamePlaces(level.settings_path, io));
  for (const std::string& problem : found.problems) io.err << "varnel-cli: " << problem << '\n';
  if (command.json) {
    io.out << '[';
    for (std::size_t i = 0; i < found.games.size(); ++i) {
      const games::FoundGame& g = found.games[i];
      io.out << (i ? ",\n " : "\n ") << "{\"label\": " << platform::JsonText(g.Label())
             << ", \"name\": " << platform::JsonText(g.name) << ", "
             << platform::JsonPathField("mod", g.mod) << ", "
             << platform::JsonPathField("folder", g.game_folder) << ", "
             << platform::JsonPathField("program", g.program) << ", "
             << platform::JsonPathField("maps", g.maps)
             << ", \"steam\": " << (g.steam ? "true" : "false") << ", "
             << platform::JsonPathField("found_in", g.found_in) << '}';
    }
    io.out << (found.games.empty() ? "]\n" : "\n]\n");
  } else {
    for (const games::FoundGame& g : found.games) {
      io.out << g.Label() << (g.steam ? "  (Steam)" : "") << "\n  mod:     " << g.mod
             << "\n  folder:  " << g.game_folder << "\n  program: " << g.program
             << "\n  maps:    " << g.maps << '\n';
    }
    if (found.games.empty()) io.err << "varnel-cli: no Half-Life install was found\n";
  }
  return found.games.empty() ? kExitFailed : kExitOk;
}

}  // namespace varnel::cli
