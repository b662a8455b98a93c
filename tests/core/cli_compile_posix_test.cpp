// varnel-cli compile running the batch on POSIX: /bin/sh stand-in tools in place
// of the compile tools, the batch the window writes, the tools' output as it comes,
// the step headers, the summary and the exit status. The last test runs the real
// program. On Windows scripts/test-windows.sh runs the same compile under wine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "cli_fixture.h"
#include "platform/platform.h"
#include "support/json_value.h"
#include "support/stand_in_tools.h"
#include "window_batch.h"

namespace {

using varnel::testing::CliTest;
using varnel::testing::JsonValue;
using varnel::testing::ParseJson;
using varnel::testing::StandInLevel;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The output with every time ("0:03", "1:02:03") written as "m:ss", since a busy
// machine may take a second on a step.
std::string NoTimes(const std::string& text) {
  static const std::regex kTime("\\b(\\d+:)?\\d+:\\d\\d\\b");
  return std::regex_replace(text, kTime, "m:ss");
}

void WriteTool(const std::string& path, const std::string& script) {
  std::ofstream(path, std::ios::binary) << "#!/bin/sh\n" << script;
  ::chmod(path.c_str(), 0755);
}

// The stand-in level named by varnel.ini beside the program, with ZHLT off.
class CliCompileTest : public CliTest {
 protected:
  CliCompileTest() {
    settings = dir.Write("varnel.ini", "[files]\r\nmap=" + level.map + "\r\nbsp=" + level.bsp +
                                           "\r\ntools=" + level.tools +
                                           "\r\n[qrad]\r\nbounce=4\r\n[logging]\r\nRADLog=1\r\n");
  }
  const StandInLevel level{dir};
  const std::string name = dir.path() + "my maps/arena";
  // The stand-in tools are Linux programs: an empty threads field gives them
  // every core.
  const std::string threads = " -threads " + std::to_string(platform::LogicalProcessors());
  std::string settings;
};

TEST_F(CliCompileTest, RunsTheWindowsBatchWithHeadersAndASummary) {
  const std::string settings_bytes = dir.Read("varnel.ini");
  auto run = Run({"compile"});
  run.out = NoTimes(run.out);
  EXPECT_EQ(run.exit, 0) << run.err << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.Read("varnel.ini"), settings_bytes);

  // The batch file is the window's, byte for byte.
  const std::string batch = dir.Read("tools dir/varnel.bat");
  varnel::testing::WriteWindowBatch(dir.path(), dir / "varnel.ini");
  EXPECT_EQ(dir.Read("tools dir/varnel.bat"), batch);
  EXPECT_TRUE(batch.starts_with("qcsg.exe " + threads + " \"" + name + "\"\r\n")) << batch;

  // Each step's header, then what its tool printed with the arguments it got;
  // the RAD step's output went to its log.
  const std::string parts[] = {
      "==> [1/6] CSG: qcsg.exe " + threads + " \"" + name + "\"\n",
      "\nqcsg.exe" + threads + " " + name + "\n",
      "==> [2/6] BSP: qbsp2.exe " + threads + " \"" + name + "\"\n",
      "\nqbsp2.exe" + threads + " " + name + "\n",
      "==> [4/6] RAD: qrad.exe " + threads + " -bounce 4 \"" + name + "\" > RADLog.txt\n",
      "==> [6/6] COPY: COPY \"" + name + ".pts\" \"" + level.bsp + "\"\n",
      "==> Summary\n"
      "  CSG             done in m:ss\n"
      "  BSP             done in m:ss\n"
      "  VIS             done in m:ss\n"
      "  RAD             done in m:ss\n"
      "  COPY arena.bsp  done in m:ss\n"
      "  COPY arena.pts  done in m:ss\n"
      "  Errors: 0, warnings: 0\n"
      "==> Finished: 6 of 6 steps succeeded in m:ss\n",
  };
  std::size_t at = 0;
  for (const std::string& part : parts) {
    const std::size_t found = run.out.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n---\n" << run.out;
    at = found + part.size();
  }
  EXPECT_EQ(at, run.out.size());
  EXPECT_FALSE(Has(run.out, "\nqrad.exe "));
  EXPECT_EQ(dir.Read("tools dir/RADLog.txt"), "qrad.exe" + threads + " -bounce 4 " + name + "\n");
  EXPECT_EQ(dir.Read("game maps/arena.bsp"), "qcsg.exe\nqbsp2.exe\nvis.exe\nqrad.exe\n");
}

TEST_F(CliCompileTest, TheRunStopsAtAFailureOrALeakUnlessToldToKeepGoing) {
  struct Case {
    const char* what;
    std::string vis_script;  // what the stand-in VIS does
    bool keep_going;
    int exit;
    std::vector<std::string> parts;
    std::vector<std::string> problems;  // on standard error
  } const kCases[] = {
      {"counters",
       "printf 'vis 10%%\\r20%%\\r100%%\\n'\n",
       false,
       0,
       {"\nvis 10%\r20%\r100%\n"},
       {}},
      {"a failing tool",
       "echo 'Error: no portal file'\nexit 3\n",
       false,
       1,
       {"  VIS             failed: exit 3\n  RAD             skipped\n"
        "  COPY arena.bsp  skipped\n  COPY arena.pts  skipped\n",
        "  Errors: 1, warnings: 0\n",
        "  Nothing reached " + level.bsp + ": arena.bsp and arena.pts were not copied.\n  " +
            level.bsp + " keeps the last good arena.bsp, of ",
        "==> Failed: VIS exited with 3; the steps after it did not run\n"},
       {"==> error: Error (once, in VIS)\n    line:  Error: no portal file\n"}},
      {"a leak",
       "echo 'Warning: === LEAK in hull 0 ===' \necho 'Warning: === LEAK in hull 1 ==='\n"
       "echo 'Warning: odd face'\n",
       false,
       1,
       {"  VIS             leak found\n  RAD             skipped\n", "  Errors: 0, warnings: 1\n",
        "  Leak found in VIS, pointfile " + dir.path() + "my maps/arena.pts\n",
        "  The level is not sealed: VIS found a hole to the void.",
        // Where the words are read: the terminal's command, and no copy that did not run.
        "the hole: varnel-cli leak \"" + name +
            ".map\" --png draws it, and the editor loads "
            "it.\n  Nothing reached " +
            level.bsp + ": arena.bsp and arena.pts were not copied.\n  " + level.bsp +
            " keeps the last good arena.bsp, of ",
        "==> Leak found in VIS: the level is not sealed; the steps after it did not run\n"},
       {"==> leak: The level leaks (once, in VIS)\n    line:  Warning: === LEAK in hull 0 ===\n",
        "==> warning: Warning (once, in VIS)\n"}},
      {"a fault straight after a progress counter",
       "printf '\\r     6 /    70\\r     7 /    70Error: Entity 0, Brush 7, Side 6: has a "
       "coplanar plane at (504, 304, 0), texture VARNEL_GREY\\nError: brush with coplanar "
       "faces\\n'\nexit 1\n",
       false,
       1,
       {"  Errors: 1, warnings: 0\n"},
       {"==> fatal: Two faces of a brush lie in one plane (once, in VIS)\n"
        "    line:  Error: Entity 0, Brush 7, Side 6: has a coplanar plane at (504, 304, 0), "
        "texture VARNEL_GREY\n",
        "    where: entity 0, brush 7, side 6, at (504 304 0), texture VARNEL_GREY\n"}},
      {"a failing tool, keeping going",
       "echo 'Error: no portal file'\nexit 3\n",
       true,
       1,
       {"  VIS             failed: exit 3\n  RAD             done in m:ss\n",
        "  Copied to " + level.bsp + ": arena.bsp and arena.pts.\n",
        "==> Failed: VIS exited with 3\n"},
       {"==> error: Error (once, in VIS)\n"}},
  };
  // --play starts the game after a clean compile only.
  struct Launches : varnel::ShellLauncher {
    int ShellLaunch(const std::string& file, const std::string& parameters,
                    const std::string& folder, int) override {
      started.push_back(file + " | " + parameters + " | " + folder);
      return 42;
    }
    std::vector<std::string> started;
  } game;
  launcher = &game;
  for (const auto& c : kCases) {
    WriteTool(level.tools + "/vis.exe", c.vis_script);
    dir.Write("game maps/arena.bsp", "the level last played\n");
    game.started.clear();
    std::vector<std::string> args = {
        "compile", settings,          "--play", "--set", "files.halflife=/games/hl/hl.exe",
        "--set",   "files.cline=-dev"};
    if (c.keep_going) args.push_back("--keep-going");
    auto run = Run(args);
    run.out = NoTimes(run.out);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run.exit, c.exit) << run.err;
    for (const auto& part : c.parts) EXPECT_TRUE(Has(run.out, part)) << part << "\n" << run.out;
    for (const auto& part : c.problems) EXPECT_TRUE(Has(run.err, part)) << part << "\n" << run.err;
    if (c.problems.empty()) {
      EXPECT_EQ(run.err, "");
    }
    // After a failure the game folder keeps the level it had, unless told to go on.
    const bool copied = c.exit == 0 || c.keep_going;
    EXPECT_EQ(dir.Read("game maps/arena.bsp") == "the level last played\n", !copied);
    EXPECT_EQ(game.started, c.exit == 0 ? std::vector<std::string>{"/games/hl/hl.exe | -dev +map "
                                                                   "arena | /games/hl/"}
                                        : std::vector<std::string>{});
  }
  // --json: the same problems in the run's one document.
  WriteTool(level.tools + "/vis.exe",
            "echo 'Error: Entity 0, Brush 6, Side 6: plane with no normal'\n"
            "echo 'Error: plane with no normal'\n"
            "echo 'Description: The map has a problem which must be fixed'\nexit 1\n");
  auto run = Run({"compile", settings, "--json"});
  EXPECT_EQ(run.exit, 1);
  EXPECT_TRUE(Has(run.err,
                  "\"problems\": [{\"id\": \"no-normal\", \"title\": \"A face has no direction\", "
                  "\"severity\": \"fatal\", \"step\": \"VIS\", \"count\": 1, \"line\": "
                  "\"Error: Entity 0, Brush 6, Side 6: plane with no normal\""))
      << run.err;
  EXPECT_TRUE(Has(run.err,
                  "\"tool_description\": \"The map has a problem which must be fixed\", "
                  "\"tool_howto\": \"\", \"place\": {\"entity\": 0, \"brush\": 6, "
                  "\"side\": 6}}],\n"))
      << run.err;

  // Without a game there is nothing to play: said before anything runs.
  run = Run({"compile", settings, "--play"});
  EXPECT_EQ(run.exit, 2);
  EXPECT_EQ(run.err,
            "varnel-cli: --play needs the game and the level: files.halflife and files.map\n");
  EXPECT_EQ(run.out, "");
}

TEST_F(CliCompileTest, MissingWadsAreWarnedOfAndTheCompileGoesOn) {
  dir.Write(
      "my maps/arena.map",
      "{\n\"classname\" \"worldspawn\"\n\"wad\" \"\\quiver\\valve\\halflife.wad;my.wad\"\n}\n");
  auto run = Run({"compile"});
  EXPECT_EQ(run.exit, 0) << run.out;
  EXPECT_EQ(run.err,
            "varnel-cli: warning: CSG will not find the WAD \\quiver\\valve\\halflife.wad, looked "
            "for as " +
                level.tools +
                "/\\quiver\\valve\\halflife.wad (a Windows path, which names "
                "no file here)\n"
                "varnel-cli: warning: CSG will not find the WAD my.wad, looked for as " +
                level.tools + "/my.wad\n");
  dir.Write("tools dir/my.wad", "WAD3");
  run = Run({"compile", "--set", "buttons.qcsg=0"});  // without CSG no WAD is read
  EXPECT_EQ(run.err, "");
}

// BSP, VIS and RAD refuse to run past the .err a failed compile left; only CSG
// removes it, so without CSG it is told before the run.
TEST_F(CliCompileTest, AnErrFileLeftBehindIsToldWhenCsgIsOff) {
  struct Case {
    bool err_file;
    const char* csg;
    bool told;
  } const kCases[] = {{true, "0", true}, {true, "1", false}, {false, "0", false}};
  for (const auto& c : kCases) {
    std::filesystem::remove(dir / "my maps/arena.err");
    if (c.err_file) dir.Write("my maps/arena.err", "");
    const auto run = Run({"compile", "--set", std::string("buttons.qcsg=") + c.csg});
    EXPECT_EQ(run.err.empty(), !c.told) << run.err;
    if (c.told) {
      EXPECT_EQ(run.err,
                "varnel-cli: warning: The level's arena.err is left from a compile that failed, "
                "and CSG, which removes it, is off: BSP, VIS and RAD will refuse to run while it "
                "is there (" +
                    dir.path() + "my maps/arena.err). Remove it to compile.\n");
    }
  }
}

TEST_F(CliCompileTest, KnownToolsInTheFolderAreToldWithTheSetThatNamesThem) {
  for (const auto& [from, to] : {std::pair{"qcsg.exe", "hlcsg"},
                                 {"qbsp2.exe", "hlbsp"},
                                 {"vis.exe", "hlvis"},
                                 {"qrad.exe", "hlrad"}})
    std::filesystem::rename(level.tools + "/" + from, level.tools + "/" + to);
  const std::string settings_bytes = dir.Read("varnel.ini");
  auto run = Run({"compile"});
  EXPECT_EQ(run.exit, 1);
  EXPECT_TRUE(run.err.starts_with(
      "varnel-cli: The tools folder has hlcsg, hlbsp, hlvis and hlrad, not qcsg.exe, qbsp2.exe, "
      "vis.exe and qrad.exe. To use them: --set tools.qcsgName=hlcsg --set tools.qbsp2Name=hlbsp "
      "--set tools.visName=hlvis --set tools.qradName=hlrad\n"))
      << run.err;
  EXPECT_TRUE(Has(run.out, "'qcsg.exe' is not recognized")) << run.out;

  // The --set it names compiles the level; the settings file stays as it was.
  run = Run({"compile", "--set", "tools.qcsgName=hlcsg", "--set", "tools.qbsp2Name=hlbsp", "--set",
             "tools.visName=hlvis", "--set", "tools.qradName=hlrad"});
  EXPECT_EQ(run.exit, 0) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(Has(run.out, "==> [1/6] CSG: hlcsg " + threads)) << run.out;
  EXPECT_EQ(dir.Read("varnel.ini"), settings_bytes);

  // With ZHLT on the names belong in [ztools].
  run = Run({"compile", "--print", "--set", "buttons.ZHLT=1", "--set", "ztools.visName=hlvis"});
  EXPECT_TRUE(
      run.err.starts_with("varnel-cli: The tools folder has hlcsg, hlbsp and hlrad, not "
                          "qcsg.exe, qbsp2.exe and qrad.exe. To use them: --set "
                          "ztools.qcsgName=hlcsg --set ztools.qbsp2Name=hlbsp --set "
                          "ztools.qradName=hlrad\n"))
      << run.err;
}

// A compile that could only do nothing or harm stops before any tool runs: no
// level, a BSP folder that is not there (the copy would become a file of its
// name), a batch file that cannot be written.
TEST_F(CliCompileTest, WhatStopsACompileBeforeAnyToolRuns) {
  std::filesystem::create_directories(level.tools + "/varnel.bat/in the way");
  const std::string no_level = "varnel-cli: no level to compile: files.map is empty\n";
  const std::string no_bsp =
      "varnel-cli: the BSP folder does not exist: " + (dir / "typo") + " (files.bsp)\n";
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string err;
  } const kCases[] = {
      {{"compile", "--set", "files.map="}, 2, no_level},
      {{"compile", "--print", "--set", "files.map="}, 2, no_level},
      {{"compile", "--set", "files.bsp=" + (dir / "typo")}, 2, no_bsp},
      {{"compile", "--set", "files.bsp=typo"},
       2,
       "varnel-cli: the BSP folder does not exist: " + level.tools + "/typo (files.bsp)\n"},
      // Printing copies nothing.
      {{"compile", "--print", "--set", "files.bsp=" + (dir / "typo")}, 0, ""},
      {{"compile"}, 2, "varnel-cli: Cannot create file " + level.tools + "/varnel.bat\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.back());
    const auto run = Run(c.args);
    EXPECT_EQ(run.exit, c.exit);
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(dir / "typo"));
    EXPECT_FALSE(std::filesystem::exists(level.tools + "/typo"));
    EXPECT_FALSE(platform::FileExists(dir / "my maps/arena.bsp"));
  }
}

// Paths holding "%" reach the tools as they are, and a BSP folder that is the
// level's own folder takes its copy as done.
TEST_F(CliCompileTest, PercentSignsAndTheLevelsOwnFolderCompileTheRightLevel) {
  ::setenv("VARNEL_TEST_NAME", "decoy", 1);
  dir.Write("pct %VARNEL_TEST_NAME%/arena.map", "{}");
  dir.Write("pct decoy/arena.map", "{}");
  const std::string map = dir / "pct %VARNEL_TEST_NAME%/arena.map";
  const std::string folder = dir / "pct %VARNEL_TEST_NAME%";
  auto run = Run({"compile", "--print", "--set", "files.map=" + map});
  EXPECT_TRUE(Has(run.out, "\"" + dir / "pct %%VARNEL_TEST_NAME%%/arena\"\r\n")) << run.out;
  EXPECT_FALSE(Has(run.out, "pct %VARNEL")) << run.out;

  run = Run({"compile", "--set", "files.map=" + map, "--set", "files.bsp=" + folder});
  ::unsetenv("VARNEL_TEST_NAME");
  EXPECT_EQ(run.exit, 0) << run.out;
  EXPECT_TRUE(Has(run.out, "==> Finished: 6 of 6 steps succeeded")) << run.out;
  EXPECT_EQ(dir.Read("pct %VARNEL_TEST_NAME%/arena.bsp"),
            "qcsg.exe\nqbsp2.exe\nvis.exe\nqrad.exe\n");
  EXPECT_FALSE(platform::FileExists(dir / "pct decoy/arena.bsp"));
}

// "vis.exe" never runs a "vis" found along PATH (a text editor has that name);
// a tool named exactly as a program on PATH runs it, and the compile says so.
TEST_F(CliCompileTest, AStageToolIsNeverAProgramOnPathOfAnotherName) {
  const char* saved = std::getenv("PATH");
  const std::string path = saved ? saved : "";
  std::filesystem::create_directories(dir / "bin");
  WriteTool(dir / "bin/vis", "echo an editor called vis\n");
  ::setenv("PATH", (dir.path() + "bin:" + path).c_str(), 1);
  std::filesystem::rename(level.tools + "/vis.exe", level.tools + "/hlvis");

  auto run = Run({"compile"});
  EXPECT_EQ(run.exit, 1);
  EXPECT_TRUE(
      run.err.starts_with("varnel-cli: The tools folder has hlvis, not vis.exe. To use it: "
                          "--set tools.visName=hlvis\n"))
      << run.err;
  EXPECT_FALSE(Has(run.out, "an editor called vis")) << run.out;
  EXPECT_TRUE(Has(run.out, "'vis.exe' is not recognized")) << run.out;

  run = Run({"compile", "--set", "tools.visName=vis"});
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_TRUE(Has(run.err, "varnel-cli: VIS runs vis from PATH: " + (dir / "bin/vis") + "\n"))
      << run.err;
  EXPECT_TRUE(Has(run.out, "an editor called vis")) << run.out;
}

TEST_F(CliCompileTest, WithGenerateOffTheBatchThatIsThereRuns) {
  const std::string mine = "@echo off\r\necho my own batch in %CD%\r\nqcsg.exe -mine\r\n";
  dir.Write("tools dir/varnel.bat", mine);
  const auto run = Run({"compile", "--set", "buttons.genbat=0"});
  EXPECT_EQ(run.exit, 0) << run.err << run.out;
  EXPECT_EQ(dir.Read("tools dir/varnel.bat"), mine);
  EXPECT_TRUE(Has(run.out, "==> [1/1] CSG: qcsg.exe -mine\nqcsg.exe -mine\n")) << run.out;
}

// The program itself, copied into a folder of its own with varnel.ini beside
// it, started from another folder without a terminal.
// Three levels in one tools folder, one after the other, whatever the one before
// did; the table at the end and the exit status tell the worst.
TEST_F(CliCompileTest, AQueueCompilesEachLevelAndEndsWithATable) {
  WriteTool(level.tools + "/vis.exe",
            "for last; do :; done\necho \"vis $last\"\n"
            "case \"$last\" in *castle) echo 'Error: no portal file'; exit 3;; esac\n"
            "echo vis.exe >> \"$last.bsp\"\n");
  const auto settings_of = [&](const std::string& level_name) {
    const std::string map = dir.Write("my maps/" + level_name + ".map", "{}");
    return dir.Write(level_name + ".ini", "[files]\r\nmap=" + map + "\r\nbsp=" + level.bsp +
                                              "\r\ntools=" + level.tools + "\r\n");
  };
  const std::string arena = settings_of("arena"), castle = settings_of("castle"),
                    docks = settings_of("docks");
  struct Case {
    const char* what;
    std::vector<std::string> files;
    int exit;
    std::string table;
    std::vector<std::string> copied;  // levels that reached the game folder
    std::string problem_of;           // --json: the level whose problem is in the document
  } const kCases[] = {
      {"the second fails",
       {arena, castle, docks},
       1,
       "==> Queue: 3 of 3 levels compiled\n  level   result   time\n  arena   done     m:ss\n"
       "  castle  failed   m:ss\n  docks   done     m:ss\n",
       {"arena", "docks"},
       "castle"},
      {"a settings file that is not there",
       {arena, dir / "gone.ini", docks},
       2,
       "==> Queue: 3 of 3 levels compiled\n  level     result   time\n  arena     done     m:ss\n"
       "  gone.ini  not run  m:ss\n  docks     done     m:ss\n",
       {"arena", "docks"},
       ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* each : {"arena", "castle", "docks"})
      std::filesystem::remove(level.bsp + "/" + each + ".bsp");
    std::vector<std::string> args{"compile"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    auto run = Run(args);
    run.out = NoTimes(run.out);

    // --json: the same run on standard output, and on standard error one
    // document with each level's result, problems and words.
    args.push_back("--json");
    const auto json = Run(args);
    EXPECT_EQ(json.exit, c.exit);
    EXPECT_EQ(NoTimes(json.out), run.out);
    try {
      const JsonValue document = ParseJson(json.err);
      ASSERT_EQ(document["levels"].items.size(), 3u) << json.err;
      for (std::size_t i = 0; i < 3; ++i) {
        const JsonValue& one = document["levels"][i];
        EXPECT_TRUE(Has(c.table, "  " + one["level"].text + " ")) << one["level"].text;
        EXPECT_TRUE(Has(c.table, "  " + one["result"].text + " ")) << one["result"].text;
        EXPECT_EQ(one["problems"].items.empty(), one["level"].text != c.problem_of);
        EXPECT_EQ(one["error"].kind == JsonValue::Kind::kNull, one["result"].text != "not run");
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << '\n' << json.err;
    }
    EXPECT_EQ(run.exit, c.exit) << run.err;
    // Each level ran in turn, under a header of its own.
    std::size_t at = 0;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      const std::string header = "==> Level " + std::to_string(i + 1) +
                                 " of 3: " + platform::ExtractFileName(c.files[i]) + "\n";
      at = run.out.find(header, at);
      EXPECT_NE(at, std::string::npos) << header << run.out;
    }
    EXPECT_TRUE(run.out.ends_with(c.table)) << run.out;
    for (const char* each : {"arena", "castle", "docks"}) {
      const bool copied = std::find(c.copied.begin(), c.copied.end(), each) != c.copied.end();
      EXPECT_EQ(std::filesystem::exists(level.bsp + "/" + each + ".bsp"), copied) << each;
    }
  }
  // Each clean compile kept its steps' times for the next one's estimate; the
  // failed one kept none.
  EXPECT_TRUE(Has(dir.Read("vc/arena/arena.times"), " batch=")) << dir.Read("vc/arena/arena.times");
  EXPECT_FALSE(std::filesystem::exists(dir / "vc/castle/castle.times"));

  const auto play = Run({"compile", "--play", arena, docks});
  EXPECT_EQ(play.exit, 2);
  EXPECT_TRUE(Has(play.err, "--play starts the game on one level")) << play.err;
}

class CliProgramTest : public CliCompileTest {
 protected:
  CliProgramTest() {
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::copy_file(VARNEL_CLI, dir / "bin/varnel-cli");
    std::filesystem::copy_file(settings, dir / "bin/varnel.ini");
  }
  // Runs the program with the arguments (already quoted for /bin/sh); its
  // standard output and error, and its exit status.
  std::pair<int, std::string> Start(const std::string& arguments) {
    const std::string command = "cd '" + dir.path() + "my maps' && '" + dir.path() +
                                "bin/varnel-cli' " + arguments + " </dev/null 2>&1";
    platform::SetCurrentDir(dir.path());
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }
};

TEST_F(CliProgramTest, CompilesTheStandInLevelFromEndToEnd) {
  auto [exit, out] = Start("compile");
  out = NoTimes(out);
  EXPECT_EQ(exit, 0) << out;
  EXPECT_TRUE(out.starts_with("==> [1/6] CSG: qcsg.exe")) << out;
  EXPECT_TRUE(out.ends_with("==> Finished: 6 of 6 steps succeeded in m:ss\n")) << out;
  EXPECT_EQ(dir.Read("game maps/arena.bsp"), "qcsg.exe\nqbsp2.exe\nvis.exe\nqrad.exe\n");
  EXPECT_EQ(dir.Read("game maps/arena.pts"), "leak\n");
  EXPECT_EQ(dir.Read("bin/varnel.ini"), dir.Read("varnel.ini"));
}

TEST_F(CliProgramTest, ExitStatusesOfThePrograms) {
  WriteTool(level.tools + "/qbsp2.exe", "exit 1\n");
  EXPECT_EQ(Start("compile").first, 1);
  EXPECT_EQ(Start("compile --set qrad.bounze=1"),
            std::make_pair(2, std::string("varnel-cli: unknown settings key: qrad.bounze (see "
                                          "varnel-cli compile --help)\n")));
  // Without a terminal, clear asks nobody and refuses.
  EXPECT_EQ(Start("versions clear").first, 2);
  EXPECT_EQ(Start("--version").second, "varnel-cli 0.1\n");
}

// Eight runs of "versions update" started together on one level each store a
// version of their own: no number is reported twice and none is overwritten.
TEST_F(CliProgramTest, UpdatesStartedTogetherStoreAVersionEach) {
  const std::string binary = "'" + dir.path() + "bin/varnel-cli'";
  std::string command = "cd '" + dir.path() + "' && ";
  for (int i = 0; i < 8; ++i)
    command += binary + " versions update --set buttons.VCON=1 </dev/null 2>&1 & ";
  command += "wait";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);

  const std::regex kStored("Stored version (\\d+) of arena: arena\\d{3}\\.map\n");
  std::set<int> numbers;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), kStored);
       it != std::sregex_iterator(); ++it)
    numbers.insert(std::stoi((*it)[1]));
  EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8})) << out;
  EXPECT_EQ(platform::ListFiles(dir / "bin/vc/arena", "*.map").size(), 8u) << out;
}

// Ctrl+C reaches varnel-cli only, since each tool runs in a process group of
// its own: the program ends the running tool before it ends itself.
TEST_F(CliProgramTest, AnInterruptEndsTheRunningTool) {
  WriteTool(level.tools + "/vis.exe", "echo $$ > vis.tmp\nmv vis.tmp vis.pid\nexec sleep 30\n");
  const std::string binary = dir / "bin/varnel-cli";
  platform::SetCurrentDir(dir.path());
  const std::string output = dir / "output.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT, 0644);
  char* argv[] = {const_cast<char*>(binary.c_str()), const_cast<char*>("compile"), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  ASSERT_TRUE(
      varnel::testing::WaitFor([&] { return platform::FileExists(level.tools + "/vis.pid"); }));
  const long long tool = std::stoll(dir.Read("tools dir/vis.pid"));
  ::kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_TRUE(varnel::testing::WaitFor([&] { return !varnel::testing::IsRunning(tool); }));
  const std::string out = NoTimes(dir.Read("output.txt"));
  EXPECT_TRUE(Has(out, "  VIS             stopped\n  RAD             skipped\n")) << out;
  EXPECT_TRUE(out.ends_with("==> Stopped\n")) << out;
}

}  // namespace
