// The game handed from COMPILE to the compile console: written as one parameter
// text, split as the console's command line is, and read back unchanged.
#include "compile/console_args.h"

#include <gtest/gtest.h>

#include "compile/batch_script.h"

namespace {

using varnel::ConsoleArgs;
using varnel::GameStart;

TEST(ConsoleArgs, TheGameComesThroughTheCommandLineUnchanged) {
  const GameStart kGames[] = {
      {"C:\\Games\\Half-Life\\hl.exe", "+map arena", "C:\\Games\\Half-Life\\"},
      {"/games/my hl/hl.exe", "-game \"my mod\" -dev  +map big arena", "/games/my hl/"},
      {"hl.exe", "+map a\\\\\"b\\", ""},  // backslashes before quotes, an empty folder
  };
  for (const GameStart& game : kGames) {
    for (const bool when_done : {false, true}) {
      std::vector<std::string> args = varnel::SplitCommandLine(
          varnel::JoinCommandLine(varnel::ConsoleGameOptions(game, when_done)));
      args.insert(args.begin(), "--exit-when-done");
      args.push_back("/tools/varnel.bat");
      const std::optional<ConsoleArgs> parsed = varnel::ParseConsoleArgs(args);
      ASSERT_TRUE(parsed);
      ASSERT_TRUE(parsed->game);
      EXPECT_EQ(parsed->game->program, game.program);
      EXPECT_EQ(parsed->game->parameters, game.parameters);
      EXPECT_EQ(parsed->game->folder, game.folder);
      EXPECT_EQ(parsed->play_when_done, when_done);
      EXPECT_TRUE(parsed->exit_when_done);
      EXPECT_EQ(parsed->batch, "/tools/varnel.bat");
    }
  }
  // Without a game nothing is handed over, and the console offers no Play.
  EXPECT_TRUE(varnel::ConsoleGameOptions(std::nullopt, true).empty());
  const auto plain = varnel::ParseConsoleArgs({"varnel.bat"});
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->game);
  EXPECT_FALSE(plain->warn_percent);  // the console's own setting then
  const auto report = varnel::ParseConsoleArgs({"--files", "/v/", "--warn", "90", "a.bat"});
  ASSERT_TRUE(report);
  EXPECT_EQ(report->files, "/v/");
  EXPECT_EQ(report->warn_percent, 90);
}

TEST(ConsoleArgs, ACommandLineTheConsoleCannotUseIsRefused) {
  const std::vector<std::string> kBad[] = {
      {},
      {"--exit-when-done"},
      {"--game"},
      {"a.bat", "--game-folder"},
      {"--fast", "a.bat"},
      {"a.bat", "b.bat"},
      {"--warn", "0", "a.bat"},
      {"--warn", "eighty", "a.bat"},
      {"a.bat", "--files"},
  };
  for (const auto& args : kBad) EXPECT_FALSE(varnel::ParseConsoleArgs(args)) << args.size();
}

}  // namespace
