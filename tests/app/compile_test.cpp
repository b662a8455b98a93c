// COMPILE, HALF-LIFE and the automatic compile at start-up, with the launches
// recorded by the fake shell and the batch file written for real.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>

#include "app/fake_env.h"
#include "app/settings_env.h"
#include "compile/batch_script.h"
#include "compile/compile_queue.h"
#include "compile/console_args.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using varnel::LevelField;
using varnel::Stage;
using varnel::testing::FakeEnv;
using varnel::testing::FakeShell;
using varnel::testing::Native;
using varnel::testing::TempDir;

// The console's options but the line on which compile it is and why, which
// the compile-on-save tests look at.
std::vector<std::string> WithoutWhy(std::vector<std::string> options) {
  const auto why = std::find(options.begin(), options.end(), "--why");
  if (why != options.end())
    options.erase(why, why + std::min<std::ptrdiff_t>(2, options.end() - why));
  return options;
}
std::vector<FakeShell::Launch> WithoutWhy(std::vector<FakeShell::Launch> launches) {
  for (FakeShell::Launch& launch : launches)
    launch.parameters =
        varnel::JoinCommandLine(WithoutWhy(varnel::SplitCommandLine(launch.parameters)));
  return launches;
}

TEST(Compile, WritesTheBatchFileAndLaunchesItInTheToolsFolder) {
  const std::string kCsg = "qcsg.exe  \"/maps/arena\"\r\n";
  const std::string kBsp = "qbsp2.exe  \"/maps/arena\"\r\n";
  const std::string kVis = "vis.exe  \"/maps/arena\"\r\n";
  const std::string kRad = "qrad.exe  \"/maps/arena\"\r\n";
  // "@" stands for the test's folder, where the BSP folders are.
  const std::string kCopy =
      "COPY \"/maps/arena.bsp\" \"@game/maps\"\r\nCOPY \"/maps/arena.pts\" \"@game/maps\"\r\n";
  struct Case {
    const char* what;
    std::string down;  // one letter per stage toggle: C, B, V, R
    const char* map;
    std::string bsp;
    std::string file;
  } const kCases[] = {
      {"every stage, every field", "CBVR", "/maps/arena.map", "@game/maps",
       kCsg + kBsp + kVis + kRad + kCopy},
      {"only VIS", "V", "/maps/arena.map", "@game/maps", kVis + kCopy},
      {"no BSP folder: no COPY lines", "CBVR", "/maps/arena.map", "", kCsg + kBsp + kVis + kRad},
      {"no stage and no BSP folder: an empty file", "", "/maps/arena.map", "", ""},
      {"spaces stay inside the quotes", "", "/my maps/big arena.map", "@game dir/maps",
       "COPY \"/my maps/big arena.bsp\" \"@game dir/maps\"\r\n"
       "COPY \"/my maps/big arena.pts\" \"@game dir/maps\"\r\n"},
      {"a name of four characters leaves the extension alone", "", "/maps/a.m", "@out",
       "COPY \"/maps/.bsp\" \"@out\"\r\nCOPY \"/maps/.pts\" \"@out\"\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto here = [&dir](std::string text) {
      for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
        text.replace(at, 1, dir.path());
      return text;
    };
    FakeEnv env;
    const std::string tools = dir.path() + "tools";
    platform::CreateDir(tools);
    if (!c.bsp.empty()) std::filesystem::create_directories(here(c.bsp));
    env.doc.SetText(LevelField::ToolsFolder, tools);
    env.doc.SetText(LevelField::Map, c.map);
    env.doc.SetText(LevelField::BspFolder, here(c.bsp));
    for (int i = 0; i < 4; ++i)
      env.doc.SetStageOn(varnel::kStages[i], c.down.find("CBVR"[i]) != std::string::npos);

    env.doc.Compile();

    EXPECT_EQ(dir.Read("tools/varnel.bat"), here(c.file));
    EXPECT_EQ(platform::JoinLines(env.doc.settings().batch), here(c.file));
    EXPECT_EQ(WithoutWhy(env.shell.launches),
              (std::vector<FakeShell::Launch>{{Native(tools + "/varnel.bat"), "", tools, 1}}));
    EXPECT_TRUE(env.prompts.questions.empty());
  }
}

// COMPILE without a level, or with a BSP folder that is not there (its copy would
// become a file of the folder's name), stops before anything runs; the folder is
// offered to be made.
TEST(Compile, NoLevelOrAMissingBspFolderStopsBeforeTheBatchIsWritten) {
  TempDir dir;
  FakeEnv env;
  platform::CreateDir(dir / "tools");
  env.doc.SetText(LevelField::ToolsFolder, dir / "tools");
  env.doc.SetText(LevelField::BspFolder, dir / "game/maps");
  env.doc.Compile();
  EXPECT_EQ(env.prompts.messages,
            std::vector<std::string>{
                "There is no level to compile: choose its .map file in the MAP field."});

  env.doc.SetText(LevelField::Map, "/maps/arena.map");
  env.prompts.answers = {false};  // Cancel
  env.doc.Compile();
  ASSERT_EQ(env.prompts.questions.size(), 1u);
  EXPECT_EQ(env.prompts.questions[0],
            "Create/Cancel: The BSP folder does not exist:\n" + (dir / "game/maps") +
                "\n\nCOMPILE copies the compiled level into it. Create the folder?");
  EXPECT_FALSE(std::filesystem::exists(dir / "game"));
  EXPECT_FALSE(platform::FileExists(dir / "tools/varnel.bat"));
  EXPECT_TRUE(env.shell.launches.empty());

  env.doc.Compile();  // Create
  EXPECT_TRUE(platform::DirectoryExists(dir / "game/maps"));
  EXPECT_TRUE(platform::FileExists(dir / "tools/varnel.bat"));
  EXPECT_EQ(env.shell.launches.size(), 1u);
}

// COMPILE with fields left empty, or a tools folder that is not there, names
// each that is missing, and writes and runs nothing: no batch of blank lines in
// the root of the current drive, no failure to write into a folder of a typo.
TEST(Compile, EmptyLevelOrToolsFolderIsNamedAndNothingIsWritten) {
  const std::string no_level =
      "There is no level to compile: choose its .map file in the MAP field.";
  const std::string no_tools =
      "There is no tools folder: choose the folder of the compile tools in the Tools dir field.";
  struct Case {
    const char* what;
    bool map;
    const char* tools;  // in the test's folder; nullptr: empty
    bool generate;
    std::string message;  // "@": the test's folder
  } const kCases[] = {
      {"every field empty", false, nullptr, true, no_level + "\n" + no_tools},
      {"no tools folder", true, nullptr, true, no_tools},
      {"no tools folder, the batch as typed", false, nullptr, false, no_tools},
      {"a tools folder that is not there", true, "tols", true,
       "The tools folder @tols does not exist: choose the folder of the compile tools in the "
       "Tools dir field."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    FakeEnv env;
    const std::string before = platform::GetCurrentDir();
    platform::SetCurrentDir(dir.path());
    if (c.map) env.doc.SetText(LevelField::Map, "/maps/arena.map");
    if (c.tools) env.doc.SetText(LevelField::ToolsFolder, dir.path() + c.tools);
    env.doc.SetFlag(LevelField::GenerateBatch, c.generate);
    env.doc.SetBatch({"echo mine"});
    env.doc.Compile();
    platform::SetCurrentDir(before);
    std::string message = c.message;
    if (const std::size_t at = message.find('@'); at != std::string::npos)
      message.replace(at, 1, dir.path());
    EXPECT_EQ(env.prompts.messages, std::vector<std::string>{message});
    EXPECT_TRUE(env.shell.launches.empty());
    EXPECT_EQ(env.doc.settings().batch, std::vector<std::string>{"echo mine"});
    EXPECT_EQ(platform::ListFiles(dir.path(), "*"), std::vector<std::string>{});
  }
}

TEST(Compile, WithGenerateOffTheEditorsTextIsWrittenAsItStands) {
  TempDir dir;
  FakeEnv env;
  env.doc.SetText(LevelField::ToolsFolder,
                  dir.path());  // ends in a separator: a doubled one follows
  env.doc.SetText(LevelField::Map, "/maps/arena.map");
  env.doc.SetText(LevelField::BspFolder, dir.path());
  env.doc.Compile();
  EXPECT_EQ(platform::SplitLines(dir.Read("varnel.bat")).size(), 6u);

  // The user's own line replaces the generated ones; the next COMPILE overwrites.
  env.doc.SetFlag(LevelField::GenerateBatch, false);
  env.doc.SetBatch({"echo mine"});
  env.doc.Compile();
  EXPECT_EQ(dir.Read("varnel.bat"), "echo mine\r\n");
  EXPECT_EQ(env.doc.settings().batch, std::vector<std::string>{"echo mine"});
  ASSERT_EQ(env.shell.launches.size(), 2u);
  EXPECT_EQ(env.shell.launches[1].file, Native(dir.path() + "/varnel.bat"));
}

TEST(Compile, AToolsFolderThatCannotHoldTheFileStopsBeforeTheLaunch) {
  TempDir dir;
  FakeEnv env;
  // A folder named as the batch file stands in its place.
  const std::string tools = dir.path() + "tools";
  std::filesystem::create_directories(tools + "/varnel.bat");
  env.doc.SetText(LevelField::ToolsFolder, tools);
  env.doc.SetText(LevelField::Map, "/maps/arena.map");
  try {
    env.doc.Compile();
    ADD_FAILURE() << "no error";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + Native(tools + "/varnel.bat"));
  }
  EXPECT_TRUE(env.shell.launches.empty());
  // The editor keeps what was generated.
  EXPECT_EQ(env.doc.settings().batch.size(), 4u);
  EXPECT_EQ(env.doc.settings().batch[0], "qcsg.exe  \"/maps/arena\"");
}

// A tools folder with SDHLT's tools under other names than the settings give:
// COMPILE asks once per compile; yes keeps the names in the section in use.
TEST(Compile, KnownToolsInTheToolsFolderAreOfferedAndYesKeepsThem) {
  TempDir dir;
  varnel::testing::SettingsEnv env(dir);
  const std::string tools = dir.path() + "tools";
  for (const char* tool : {"hlcsg.exe", "hlbsp.exe", "hlvis.exe", "hlrad.exe"})
    dir.Write(std::string("tools/") + tool, "MZ");
  const std::string before = "[files]\r\nmap=x\r\n; kept\r\n";
  dir.Write("varnel.ini", before);
  env.doc.SetText(LevelField::ToolsFolder, tools);
  env.doc.SetText(LevelField::Map, "/maps/arena.map");
  const std::string question =
      "Yes/No: The tools folder has hlcsg.exe, hlbsp.exe, hlvis.exe and hlrad.exe, not qcsg.exe, "
      "qbsp2.exe, vis.exe and qrad.exe. Use them?";

  env.prompts.answers = {false};
  env.doc.Compile();
  EXPECT_EQ(env.prompts.questions, std::vector<std::string>{question});
  EXPECT_EQ(env.doc.settings().batch[0], "qcsg.exe  \"/maps/arena\"");
  EXPECT_EQ(dir.Read("varnel.ini"), before);

  env.prompts.answers = {true};
  env.doc.Compile();
  EXPECT_EQ(env.prompts.questions.size(), 2u);
  EXPECT_EQ(env.doc.settings().batch[0], "hlcsg.exe  \"/maps/arena\"");
  EXPECT_EQ(dir.Read("varnel.ini"), before +
                                        "[tools]\r\nqcsgName=hlcsg.exe\r\nqbsp2Name=hlbsp.exe\r\n"
                                        "visName=hlvis.exe\r\nqradName=hlrad.exe\r\n");
  ASSERT_EQ(env.shell.launches.size(), 2u);

  // Found now: no question; the names survive a restart.
  env.doc.Compile();
  EXPECT_EQ(env.prompts.questions.size(), 2u);
  env.doc.SaveSettings(env.doc.settings_path());
  varnel::testing::SettingsEnv again(dir);
  again.doc.LoadSettings(again.doc.settings_path());
  EXPECT_EQ(again.doc.settings().tool_names[2], "hlvis.exe");

  // With ZHLT on, the ZHLT names go into [ztools].
  dir.Write("tools/qrad.exe", "MZ");
  auto names = again.doc.settings().tool_names;
  names[3] = "nothing.exe";
  again.doc.SetToolNames(names);
  again.doc.SetFlag(LevelField::Zhlt, true);
  again.doc.Compile();
  EXPECT_TRUE(dir.Read("varnel.ini").ends_with("[ztools]\r\nqradName=hlrad.exe\r\n"));
}

// The WADs CSG will not find are shown before the batch runs; Cancel runs
// nothing, "Compile anyway" runs as before. All found: nothing is shown.
TEST(Compile, TheLevelsMissingWadsAreShownBeforeTheBatchRuns) {
  TempDir dir;
  FakeEnv env;
  const std::string tools = dir.path() + "tools";
  dir.Write("tools/found.wad", "WAD3");
  const std::string map =
      dir.Write("arena.map",
                "{\n\"classname\" \"worldspawn\"\n\"wad\" \"found.wad;deprecated/hlwad.wad\"\n}\n");
  env.doc.SetText(LevelField::ToolsFolder, tools);
  env.doc.SetText(LevelField::Map, map);

  env.prompts.answers = {false};
  env.doc.Compile();
  ASSERT_EQ(env.prompts.questions.size(), 1u);
  const std::string& question = env.prompts.questions[0];
  EXPECT_TRUE(question.starts_with(
      "Compile anyway/Cancel: CSG will not find this WAD file of the level:\n\n"
      "deprecated/hlwad.wad, looked for as " +
      tools))
      << question;
  EXPECT_EQ(question.find("found.wad,"), std::string::npos);
  EXPECT_TRUE(env.shell.launches.empty());
  EXPECT_FALSE(platform::FileExists(tools + "/varnel.bat"));

  env.prompts.answers = {true};
  env.doc.Compile();
  EXPECT_EQ(env.shell.launches.size(), 1u);

  dir.Write("tools/deprecated/hlwad.wad", "WAD3");
  env.doc.Compile();
  EXPECT_EQ(env.prompts.questions.size(), 2u);
  EXPECT_EQ(env.shell.launches.size(), 2u);
}

// Without CSG, a .err a failed compile left makes BSP, VIS and RAD refuse: it
// is offered to be removed, and the compile goes on either way.
TEST(Compile, AnErrFileLeftBehindIsOfferedToBeRemovedWhenCsgIsOff) {
  struct Case {
    bool csg;
    bool err_file;
    std::deque<std::optional<bool>> answers;
    bool asked;
    bool removed;
  } const kCases[] = {
      {false, true, {true}, true, true},
      {false, true, {false}, true, false},
      {true, true, {}, false, false},
      {false, false, {}, false, false},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    FakeEnv env;
    env.doc.SetText(LevelField::ToolsFolder, dir.path() + "tools");
    std::filesystem::create_directories(dir.path() + "tools");
    env.doc.SetText(LevelField::Map,
                    dir.Write("arena.map", "{\n\"classname\" \"worldspawn\"\n}\n"));
    env.doc.SetStageOn(Stage::Csg, c.csg);
    if (c.err_file) dir.Write("arena.err", "");
    env.prompts.answers = c.answers;
    env.doc.Compile();
    SCOPED_TRACE(std::to_string(c.csg) + std::to_string(c.err_file));
    ASSERT_EQ(env.prompts.questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_TRUE(env.prompts.questions[0].starts_with(
          "Remove it/Keep it: The level's arena.err is left from a compile that failed"))
          << env.prompts.questions[0];
    }
    EXPECT_EQ(platform::FileExists(dir.path() + "arena.err"), c.err_file && !c.removed);
    EXPECT_EQ(env.shell.launches.size(), 1u);
  }
}

// The console learns the game from COMPILE's launch, to offer or start it after
// a clean run; the batch file itself stays as the stages make it.
TEST(Compile, TheConsoleIsHandedTheGameAndPlayWhenDone) {
  TempDir dir;
  FakeEnv env;
  env.doc.SetText(LevelField::ToolsFolder, dir.path() + "tools");
  platform::CreateDir(dir.path() + "tools");
  env.doc.SetText(LevelField::Map, "/maps/arena.map");
  env.doc.Compile();
  EXPECT_EQ(WithoutWhy(env.shell.launches).back().parameters, "");  // no game: nothing to play
  // The files folder, where the console's report keeps each compile's figures.
  env.doc.UseFiles(dir.path() + "files dir", "");
  env.doc.Compile();
  EXPECT_EQ(WithoutWhy(env.shell.launches).back().parameters,
            "--files \"" + dir.path() + "files dir\"");
  env.doc.UseFiles("", "");

  env.doc.SetText(LevelField::Game, "/games/my hl/hl.exe");
  env.doc.SetText(LevelField::CommandLine, "-game \"my mod\"");
  const std::string batch = dir.Read("tools/varnel.bat");
  for (const bool when_done : {false, true}) {
    env.doc.SetFlag(LevelField::PlayWhenDone, when_done);
    env.doc.Compile();
    auto args = varnel::SplitCommandLine(env.shell.launches.back().parameters);
    args.push_back(env.shell.launches.back().file);
    const auto console = varnel::ParseConsoleArgs(args);
    ASSERT_TRUE(console && console->game);
    EXPECT_EQ(console->game->program, "/games/my hl/hl.exe");
    EXPECT_EQ(console->game->parameters, "-game \"my mod\" +map arena");
    EXPECT_EQ(console->play_when_done, when_done);
    EXPECT_EQ(dir.Read("tools/varnel.bat"), batch);
  }
}

// While a console compiles, COMPILE offers its queue; the job carries the batch
// as written, so a later COMPILE that writes the file anew leaves it alone.
TEST(Compile, WhileAConsoleCompilesTheLevelCanBeAddedToItsQueue) {
  TempDir dir;
  FakeEnv env;
  const std::string tools = dir.path() + "tools";
  platform::CreateDir(tools);
  env.doc.SetText(LevelField::ToolsFolder, tools);
  env.doc.SetText(LevelField::Map, "/maps/arena.map");
  env.doc.UseFiles(dir.path() + "files", "");
  varnel::QueueFolder console(varnel::QueueFolder::In(dir.path() + "files"));
  const struct {
    const char* what;
    bool compiling;  // the console's mark
    bool add;        // the answer
    bool queued;
  } kCases[] = {
      {"no console compiling: a console of its own, nothing asked", false, false, false},
      {"add to the queue", true, true, true},
      {"compile now, in a console of its own", true, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    console.Mark(c.compiling);
    env.prompts.answers = {c.add};
    env.prompts.questions.clear();
    const std::size_t launches = env.shell.launches.size();
    env.doc.Compile();
    const varnel::QueueFolder::Taken taken = console.Take();
    ASSERT_EQ(taken.jobs.size(), c.queued ? 1u : 0u);
    EXPECT_EQ(env.shell.launches.size() - launches, c.queued ? 0u : 1u);
    EXPECT_EQ(env.prompts.questions,
              c.compiling ? std::vector<std::string>{"Add to the queue/Compile now: A compile is "
                                                     "running. Compile arena after it, in the same "
                                                     "console, or at once in a console of its own?"}
                          : std::vector<std::string>{});
    if (!c.queued) continue;
    const varnel::QueueJob& job = taken.jobs[0];
    EXPECT_EQ(job.folder, tools);
    EXPECT_EQ(job.batch_path, Native(tools + "/varnel.bat"));
    EXPECT_EQ(job.batch, dir.Read("tools/varnel.bat"));
    EXPECT_EQ(WithoutWhy(job.options), (std::vector<std::string>{"--files", dir.path() + "files"}));
  }
}

TEST(HalfLife, StartsTheGameOnTheLevelAndLeavesTheCommandLineAlone) {
  struct Case {
    const char* map;
    const char* game;
    const char* cline;
    const char* parameters;  // nullptr: nothing is launched
    const char* folder;
  } const kCases[] = {
      {"/maps/arena.map", "/games/hl/hl.exe", "", "+map arena", "/games/hl/"},
      {"/maps/arena.map", "/games/hl/hl.exe", "-dev", "-dev +map arena", "/games/hl/"},
      {"/maps/arena.map", "/games/hl/hl.exe", "-dev ", "-dev  +map arena", "/games/hl/"},
      {"/maps/big arena.map", "hl.exe", "", "+map big arena", ""},
      {"", "/games/hl/hl.exe", "-dev", nullptr, nullptr},
      {"/maps/arena.map", "", "-dev", nullptr, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.map) + " | " + c.game + " | " + c.cline);
    FakeEnv env;
    env.doc.SetText(LevelField::Map, c.map);
    env.doc.SetText(LevelField::Game, c.game);
    env.doc.SetText(LevelField::CommandLine, c.cline);
    // Pressed twice: each press hands over the same text.
    env.doc.StartGame();
    env.doc.StartGame();
    EXPECT_EQ(env.doc.settings().command_line, c.cline);
    if (!c.parameters) {
      EXPECT_TRUE(env.shell.launches.empty());
      continue;
    }
    const FakeShell::Launch expected{c.game, c.parameters, c.folder, 1};
    EXPECT_EQ(env.shell.launches, (std::vector<FakeShell::Launch>{expected, expected}));
  }
}

TEST(AutoCompile, RunsAtStartWhenTheFourPathFieldsAreFilled) {
  struct Case {
    const char* what;
    const char* auto_arg;
    const char* game;
    bool compiles;
  } const kCases[] = {
      {"-auto and every field", "-auto", "/games/hl.exe", true},
      {"the game field takes part in the test", "-auto", "", false},
      {"no -auto", "", "/games/hl.exe", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    FakeEnv env;
    const std::string tools = dir.path() + "tools";
    platform::CreateDir(tools);
    env.doc.SetText(LevelField::Map, "/maps/arena.map");
    std::filesystem::create_directories(dir / "game/maps");
    env.doc.SetText(LevelField::BspFolder, dir / "game/maps");
    env.doc.SetText(LevelField::ToolsFolder, tools);
    env.doc.SetText(LevelField::Game, c.game);
    env.doc.Start({dir / "varnel", dir / "missing.ini", c.auto_arg});
    EXPECT_EQ(env.shell.launches.size(), c.compiles ? 1u : 0u);
    EXPECT_EQ(platform::FileExists(Native(tools + "/varnel.bat")), c.compiles);
  }
}

}  // namespace
