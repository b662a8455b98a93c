// Half-Life and its mods where they are installed: each Steam library's
// Half-Life folder, and the folders the user adds. A game folder is known by
// its engine program, a mod in it by its liblist.gam; "valve" is Half-Life
// itself. Nothing here writes a file.
#pragma once

#include <string>
#include <vector>

#include "core/level_settings.h"
#include "core/program_system.h"

namespace varnel::games {

// Where to look.
struct GamePlaces {
  // Steam's own folders (each with steamapps/libraryfolders.vdf); the same
  // folder reached by two names counts once.
  std::vector<std::string> steam_roots;
  // Folders the user added: a game folder, or a folder holding game folders.
  std::vector<std::string> folders;
};

struct FoundGame {
  std::string name;         // the liblist.gam's game name ("Half-Life" for valve without one)
  std::string mod;          // the mod's folder name: "valve", "gearbox", ...
  std::string game_folder;  // the folder of the engine program
  std::string program;      // the engine program to start
  std::string maps;         // the mod's maps folder, there or not
  bool steam = false;       // found in a Steam library
  std::string found_in;     // the Steam library or the added folder it was found in

  // "Half-Life" for valve, else "Opposing Force (gearbox)".
  std::string Label() const;
};

struct FoundGames {
  std::vector<FoundGame> games;       // each game folder's valve first, then by name
  std::vector<std::string> problems;  // a library list or folder that could not be read
};

using GameSystem = ProgramSystem;

// The engine program of a game folder for the system, "" when it holds none:
// hl.exe on Windows; hl.sh (which sets up the game's libraries), hl_linux, then
// hl.exe (run through wine) elsewhere.
std::string EngineProgram(const std::string& game_folder, GameSystem system = kThisSystem);

FoundGames FindGames(const GamePlaces& places, GameSystem system = kThisSystem);

// The games whose label, name or mod folder is `name`, the case of a to z ignored.
std::vector<FoundGame> GamesNamed(const std::vector<FoundGame>& games, const std::string& name);

// The game's command line for a mod: any "-game X" taken out, then "-game mod"
// in front unless the mod is valve.
std::string CommandLineForMod(const std::string& command_line, const std::string& mod);

// The choice of a game in the settings: its program, its mod's maps folder as
// the BSP folder, and the command line's "-game" for the mod.
void ChooseGame(LevelSettings& settings, const FoundGame& game);

}  // namespace varnel::games
