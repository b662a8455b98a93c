/*
 * Tests the search for Half-Life games from the bottom up: first the readers of library lists and
 * liblist.gam texts, then command lines, then whole searches, and last the command-line program.
 * Readers and searches hand back what they found together with a text about what went wrong, so
 * the tests on damaged input check both halves. The searches run on a folder tree that each
 * fixture writes into a temporary directory before the test, and the library list there leads from
 * the Steam folder to the games. What a search finds then goes on into level settings or into
 * printed text and JSON.
 */
#include "games/game_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "compile/stage_lines.h"
#include "games/key_values.h"
#include "games/steam_library.h"
#include "support/fake_steam.h"
#include "support/temp_dir.h"

namespace varnel::testing {
namespace {

using games::FoundGame;
using games::GameSystem;

// A library list as Steam writes it, with a key of a later Steam and the
// escaped backslashes of a Windows path.
constexpr const char* kLibraryList = R"("libraryfolders"
{
	"contentstatsid"		"-431"
	"0"
	{
		"path"		"%A%"
		"label"		""
		"apps"
		{
			"228980"		"401"
		}
	}
	"1"
	{
		"path"		"%B%"
		"label"		"the \"big\" disk"
		"totalsize"		"0"
	}
}
)";

// One list text and what reading it must give. Folders and damage are separate answers: a damaged
// text may still yield the folders read before the damage.
struct LibraryCase {
  const char* what;
  std::string text;
  std::vector<std::string> folders;
  bool damaged;
};

TEST(SteamLibraryList, ReadsTheLibrariesOfEveryFormAndTellsDamage) {
  // How much survives depends on where the text breaks. Cut inside the second block, /a and /b are
  // both complete and kept; cut inside the first path's quotes, that half value is dropped. The
  // last case passes its length because the text begins with a NUL byte: without it the string
  // would be empty and repeat the case before. Seven is the six written bytes and the literal's
  // closing NUL.
  const std::vector<LibraryCase> cases = {
      {"escapes and unknown keys",
       R"("libraryfolders" { "0" { "path" "C:\\Program Files (x86)\\Steam" "mounted" "1" }
          "1" { "label" "say \"hi\"" "path" "D:\\Games" } })",
       {"C:\\Program Files (x86)\\Steam", "D:\\Games"},
       false},
      {"the older form, numbered values",
       R"("LibraryFolders" { "TimeNextStatsReport" "1" "1" "E:\\Steam2" })",
       {"E:\\Steam2"},
       false},
      {"comments, bare tokens, a condition and a byte-order mark",
       "\xEF\xBB\xBF// made by hand\nlibraryfolders\n{\n 0 { path /mnt/games [$LINUX] }\n}\n",
       {"/mnt/games"},
       false},
      {"cut short inside a block keeps what came before",
       R"("libraryfolders" { "0" { "path" "/a" } "1" { "path" "/b")",
       {"/a", "/b"},
       true},
      {"cut short inside a string", R"("libraryfolders" { "0" { "path" "/a)", {}, true},
      {"a stray closing brace", R"(} "libraryfolders" { "0" { "path" "/a" } })", {}, true},
      {"empty", "", {}, true},
      {"bytes that are no text", std::string("\0\x01{{\xff\"", 7), {}, true},
  };
  for (const LibraryCase& c : cases) {
    SCOPED_TRACE(c.what);
    const games::LibraryList list = games::ReadLibraryFolders(c.text);
    EXPECT_EQ(list.folders, c.folders);
    EXPECT_EQ(!list.problem.empty(), c.damaged) << list.problem;
  }
}

TEST(SteamLibraryList, ProblemNamesTheLineAndDeepNestingIsRefused) {
  EXPECT_EQ(games::ReadKeyValues("\"a\"\n{\n\"b\" \"c\n").problem,
            "line 3: the text ends inside a quoted string");
  std::string deep;
  // None of the 100000 blocks is closed, so the text is also cut short. The expected message is
  // the one on depth, which means the reader has to give up on the way down and not at the end of
  // the text.
  for (int i = 0; i < 100000; ++i) deep += "k {";
  EXPECT_EQ(games::ReadKeyValues(deep).problem, "line 1: blocks nested too deep");
}

// The key must match whole but in either case: GAME counts, gamedll and game_url do not. A name
// whose quote never closes gives an empty name, just like a text with no game line, and a tab
// inside a name becomes a space.
TEST(Liblist, GameNameIsItsGameLine) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"// Valve Game Info file\r\ngame \"Half-Life\"\r\nstartmap \"c0a0\"\r\n", "Half-Life"},
      {"gamedll \"dlls\\opfor.dll\"\n  GAME   \"Opposing Force\"\n", "Opposing Force"},
      {"game_url \"x\"\ngame \"My Mod\"", "My Mod"},
      {"game \"cut short", ""},
      {"type \"multiplayer_only\"\n", ""},
      {"game \"tab\there\"", "tab here"},
  };
  for (const auto& c : cases) EXPECT_EQ(games::LiblistGameName(c.text), c.name) << c.text;
}

// The switch for the chosen mod goes to the front and replaces one already there, wherever it
// stood: "-dev -game gearbox" for mymod becomes "-game mymod -dev". The valve folder is the game
// itself and needs no switch, so for it an old one is taken out.
TEST(GameCommandLine, GameSwitchFollowsTheMod) {
  const struct {
    const char* cline;
    const char* mod;
    const char* result;
  } cases[] = {
      {"", "gearbox", "-game gearbox"},
      {"-dev -console", "mymod", "-game mymod -dev -console"},
      {"-game gearbox -dev", "valve", "-dev"},
      {"-dev -game gearbox", "mymod", "-game mymod -dev"},
      {"-dev  ", "valve", "-dev  "},  // nothing to change: the user's text as typed
      {"", "valve", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(games::CommandLineForMod(c.cline, c.mod), c.result) << c.cline << " / " << c.mod;
}

TEST(SteamHalfLife, GameStartsThroughSteamOnlyFromSteamsHalfLifeFolder) {
  LevelSettings s;
  s.map = Native("/maps/arena.map");
  s.command_line = "-game gearbox";
  s.game = Native("/home/u/.local/share/Steam/steamapps/common/Half-Life/hl.sh");
  // The client becomes the program, and the user's own switches sit between the launch switch and
  // the level. The level is the map's file name without folder and ending: /maps/arena.map gives
  // arena.
  auto start = GameOnLevel(s, "/usr/bin/steam");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->program, "/usr/bin/steam");
  EXPECT_EQ(start->parameters, "-applaunch 70 -game gearbox +map arena");
  EXPECT_EQ(start->folder, Native("/home/u/.local/share/Steam/steamapps/common/Half-Life/"));

  // Without a Steam client the game's own program starts.
  EXPECT_EQ(GameOnLevel(s, "")->program, s.game);
  // A game installed elsewhere starts by itself.
  s.game = Native("/opt/Half-Life/hl.sh");
  // The client's path is the same as in the first call, so the game's folder alone decides here.
  EXPECT_EQ(GameOnLevel(s, "/usr/bin/steam")->program, s.game);
}

// Two Steam libraries: the Steam folder (A) without Half-Life, and a library
// on another disk (B) with Half-Life, Opposing Force, a mod of the user's and
// folders that are no mods.
class GameFinderTest : public ::testing::Test {
 protected:
  // The paths are escaped before they replace the marks, since the list's reader takes a backslash
  // as the start of an escape and would garble a Windows path. Each mark is three characters long,
  // the count given to replace.
  void SetUp() override {
    std::string list = kLibraryList;
    list.replace(list.find("%A%"), 3, KeyValueEscaped(steam));
    list.replace(list.find("%B%"), 3, KeyValueEscaped(library));
    dir.Write("Steam/steamapps/libraryfolders.vdf", list);
    dir.Write("Steam/steamapps/common/Counter-Strike Source/hl2.exe", "MZ");
    WriteHalfLife(dir, "Library",
                  {{"valve", "game \"Half-Life\"\n"},
                   {"gearbox", "game \"Opposing Force\"\n"},
                   {"mymod", "gamedll \"dlls\\mymod.dll\"\ngame \"My Mod\"\n"}});
    const std::string hl = "Library/steamapps/common/Half-Life/";
    dir.Write(hl + "valve_hd/models/a.mdl", "");  // no liblist.gam: no mod
    // A maps folder with a level in it makes no mod either.
    dir.Write(hl + "nomod/maps/x.bsp", "");
  }

  // Keeps the order of the search, so comparing labels also checks how the games are sorted.
  static std::vector<std::string> Labels(const games::FoundGames& found) {
    std::vector<std::string> labels;
    for (const FoundGame& g : found.games) labels.push_back(g.Label());
    return labels;
  }

  // Must stay the first member: the paths below are built from it, and members are initialised in
  // the order they are declared.
  TempDir dir;
  const std::string steam = dir / "Steam";
  const std::string library = dir / "Library";
  const std::string half_life = dir / "Library/steamapps/common/Half-Life";
};

TEST_F(GameFinderTest, FindsHalfLifeAndItsModsInEveryLibrary) {
  const games::FoundGames found = games::FindGames({{steam}, {}}, GameSystem::Posix);
  // The message is built only when the check fails, so front() is not reached on an empty list.
  EXPECT_TRUE(found.problems.empty()) << found.problems.front();
  // Half-Life leads and its mods follow by name, not by folder: gearbox would come before mymod,
  // but Opposing Force comes after My Mod. That puts gearbox at index 2.
  EXPECT_EQ(Labels(found),
            (std::vector<std::string>{"Half-Life", "My Mod (mymod)", "Opposing Force (gearbox)"}));
  const FoundGame& op4 = found.games[2];
  EXPECT_EQ(op4.mod, "gearbox");
  EXPECT_EQ(op4.game_folder, half_life);
  EXPECT_EQ(op4.program, half_life + Native("/hl_linux"));
  EXPECT_EQ(op4.maps, half_life + Native("/gearbox/maps"));
  EXPECT_TRUE(op4.steam);
  // Windows starts hl.exe.
  EXPECT_EQ(games::FindGames({{steam}, {}}, GameSystem::Windows).games[0].program,
            half_life + Native("/hl.exe"));
  // A folder written with "/" (as Steam writes its own path) is shown and
  // handed on with the system's separators.
  std::string slashed = half_life;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  // Here the user's folder is the game's folder itself, with no Steam folder given.
  EXPECT_EQ(games::FindGames({{}, {slashed}}, GameSystem::Windows).games[0].maps,
            half_life + Native("/valve/maps"));
}

TEST_F(GameFinderTest, SameFolderTwiceAndUserFoldersCountOnce) {
  dir.Write("Other/Half-Life/hl.exe", "MZ");
  dir.Write("Other/Half-Life/valve/liblist.gam", "");
  dir.Write("Other/readme.txt", "");
  // The library is reached by the list, by its own path and, for the user, by the game folder
  // inside it, and the Steam folder is given twice, once with a closing dot. Its three games still
  // appear once. The game under Other comes last though its label would sort first, because user
  // folders follow the Steam ones; its empty liblist.gam still gives Half-Life.
  const games::FoundGames found = games::FindGames(
      {{steam, steam + Native("/."), library}, {dir / "Other", half_life}}, GameSystem::Posix);
  EXPECT_TRUE(found.problems.empty());
  ASSERT_EQ(Labels(found), (std::vector<std::string>{"Half-Life", "My Mod (mymod)",
                                                     "Opposing Force (gearbox)", "Half-Life"}));
  EXPECT_FALSE(found.games[3].steam);
  // The Posix search falls back to hl.exe in a folder that holds no Linux program.
  EXPECT_EQ(found.games[3].program, dir / "Other/Half-Life/hl.exe");
}

TEST_F(GameFinderTest, DamagedListKeepsWhatItNamesAndSaysWhatIsWrong) {
  // The text breaks off inside a key of block 1, after block 0 has named the library, so the three
  // games there are still found.
  dir.Write(
      "Steam/steamapps/libraryfolders.vdf",
      "\"libraryfolders\" { \"0\" { \"path\" \"" + KeyValueEscaped(library) + "\" } \"1\" { \"pa");
  const games::FoundGames found = games::FindGames({{steam}, {dir / "Missing"}}, GameSystem::Posix);
  EXPECT_EQ(found.games.size(), 3u);
  ASSERT_EQ(found.problems.size(), 2u);
  EXPECT_EQ(found.problems[0], dir / "Steam/steamapps/libraryfolders.vdf" +
                                   ": line 1: the text ends inside a quoted string");
  EXPECT_EQ(found.problems[1], "the game folder " + (dir / "Missing") + " does not exist");
}

TEST_F(GameFinderTest, ChoosingGameFillsProgramMapsFolderAndGameSwitch) {
  const games::FoundGames found = games::FindGames({{steam}, {}}, GameSystem::Posix);
  LevelSettings s;
  s.command_line = "-dev";
  // A game can be asked for by its name, its mod folder or its full label, in any case. The
  // settings are used again for the second choice, which must take out the switch the first one
  // put in.
  games::ChooseGame(s, games::GamesNamed(found.games, "Opposing Force").at(0));
  EXPECT_EQ(s.game, half_life + Native("/hl_linux"));
  EXPECT_EQ(s.bsp_folder, half_life + Native("/gearbox/maps"));
  EXPECT_EQ(s.command_line, "-game gearbox -dev");
  games::ChooseGame(s, games::GamesNamed(found.games, "valve").at(0));
  EXPECT_EQ(s.bsp_folder, half_life + Native("/valve/maps"));
  EXPECT_EQ(s.command_line, "-dev");
  EXPECT_EQ(games::GamesNamed(found.games, "my mod (MYMOD)").size(), 1u);
}

class GamesCliTest : public CliTest {
 protected:
  // The Steam folders have to be set before the run.
  CliRun RunGames(const std::vector<std::string>& args) {
    steam_folders = std::vector<std::string>{steam};
    return Run(args);
  }
  void SetUp() override {
    // The backslash in the name is there to show that the text output prints it as it is and JSON
    // doubles it.
    WriteHalfLife(dir, "Steam",
                  {{"valve", "game \"Half-Life\""}, {"gearbox", "game \"Opposing \\Force\""}});
    // The list ends inside its first block and names no library, so the games come from the Steam
    // folder itself.
    dir.Write("Steam/steamapps/libraryfolders.vdf", "\"libraryfolders\" { \"0\" ");
  }
  const std::string steam = dir / "Steam";
  const std::string half_life = dir / "Steam/steamapps/common/Half-Life";
};

TEST_F(GamesCliTest, ListsGamesAsTextAndJson) {
  const CliRun text = RunGames({"games"});
  EXPECT_EQ(text.exit, 0) << text.err;
  EXPECT_NE(text.out.find("Half-Life  (Steam)\n  mod:     valve\n  folder:  " + half_life),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Opposing \\Force (gearbox)"), std::string::npos);
  EXPECT_NE(text.out.find("  maps:    " + half_life + Native("/gearbox/maps")), std::string::npos);
  // The damaged library list is told, and what it could give is still listed.
  EXPECT_NE(text.err.find("libraryfolders.vdf: line 1:"), std::string::npos) << text.err;

  const CliRun json = RunGames({"games", "--json"});
  EXPECT_EQ(json.exit, 0);
  EXPECT_NE(json.out.find("{\"label\": \"Opposing \\\\Force (gearbox)\", \"name\": "),
            std::string::npos)
      << json.out;
  // Each game says where it was found: the Steam library, or the added folder.
  EXPECT_NE(json.out.find("\"steam\": true, \"found_in\": \"" + KeyValueEscaped(steam) + "\"}"),
            std::string::npos)
      << json.out;
}

TEST_F(GamesCliTest, NothingFoundIsExitOne) {
  // Set by hand, as RunGames would put the folder with games back.
  steam_folders = std::vector<std::string>{dir / "nowhere"};
  const CliRun run = Run({"games", "--json"});
  EXPECT_EQ(run.exit, 1);
  EXPECT_EQ(run.out, "[]\n");
}

TEST_F(GamesCliTest, SetGamePicksOneByName) {
  dir.Write("varnel.ini",
            "[files]\nmap=" + (dir / "arena.map") + "\ntools=" + dir.path() + "\ncline=-dev\n");
  const CliRun run = RunGames({"compile", "--print", "--set", "files.game=gearbox"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_NE(run.out.find("\"" + half_life + Native("/gearbox/maps") + "\""), std::string::npos)
      << run.out;

  const CliRun unknown = RunGames({"compile", "--print", "--set", "files.game=Blue Shift"});
  EXPECT_EQ(unknown.exit, 2);
  // The whole error output is compared, so an unknown name must give this one line and nothing
  // about the damaged list.
  EXPECT_EQ(unknown.err,
            "varnel-cli: no game named Blue Shift was found (found: Half-Life, Opposing \\Force "
            "(gearbox))\n");
}

}  // namespace
}  // namespace varnel::testing
