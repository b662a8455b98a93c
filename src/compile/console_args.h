// The compile console's command line, as COMPILE writes it and the console reads
// it:
//
//   varnel-console [--exit-when-done] [--game PROGRAM --game-parameters TEXT
//                  --game-folder FOLDER [--play-when-done]] [--files FOLDER]
//                  [--warn PERCENT] [--compiling FILE] [--why TEXT] BATCHFILE
//
// The game options say what Play starts after a run in which every step
// succeeded; --play-when-done starts it at once. --files names VARNEL's files
// folder, where the level report keeps the figures of each compile; --warn
// how full a limit is before the report marks it (without it, the share the
// console keeps in its settings, 80 by default); --compiling the file of what
// the compile is made from (FinishCompiledFrom at the end); --why which compile
// this is and why, for the console to say.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compile/stage_lines.h"

namespace varnel {

struct ConsoleArgs {
  std::string batch;
  bool exit_when_done = false;
  std::optional<GameStart> game;
  bool play_when_done = false;
  std::string files;                // VARNEL's files folder; empty: no figures kept
  std::optional<int> warn_percent;  // none: the console's own setting
  std::string compiling;            // see BeginCompiledFrom; empty: none
  std::string why;                  // "Entity-only compile: only entities changed: ..."
};

// The options that hand the game to the console (none without a game).
std::vector<std::string> ConsoleGameOptions(const std::optional<GameStart>& game,
                                            bool play_when_done);

// The console's arguments (without the program); nothing for a command line it
// cannot use: no batch file, a game option without its value, an unknown option.
std::optional<ConsoleArgs> ParseConsoleArgs(const std::vector<std::string>& args);

inline constexpr const char* kConsoleUsage =
    "usage: varnel-console [--exit-when-done] [--game PROGRAM --game-parameters TEXT "
    "--game-folder FOLDER [--play-when-done]] [--files FOLDER] [--warn PERCENT] "
    "[--compiling FILE] [--why TEXT] BATCHFILE";

}  // namespace varnel
