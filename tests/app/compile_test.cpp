// COMPILE, HALF-LIFE and the automatic compile at start-up, with the launches
// recorded by the fake shell and the batch file written for real.
#include <gtest/gtest.h>

#include "app/fake_env.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::FakeEnv;
using varnel::testing::FakeShell;
using varnel::testing::Native;
using varnel::testing::TempDir;

constexpr const char* kStageToggles[] = {"btnQCSG", "btnQBSP2", "btnVIS", "btnQRAD"};

TEST(Compile, WritesTheBatchFileAndLaunchesItInTheToolsFolder) {
  const std::string kCsg = "qcsg.exe  \"/maps/arena\"\r\n";
  const std::string kBsp = "qbsp2.exe  \"/maps/arena\"\r\n";
  const std::string kVis = "vis.exe  \"/maps/arena\"\r\n";
  const std::string kRad = "qrad.exe  \"/maps/arena\"\r\n";
  const std::string kCopy =
      "COPY \"/maps/arena.bsp\" \"/game/maps\"\r\nCOPY \"/maps/arena.pts\" \"/game/maps\"\r\n";
  struct Case {
    const char* what;
    std::string down;  // one letter per stage toggle: C, B, V, R
    const char* map;
    const char* bsp;
    std::string file;
  } const kCases[] = {
      {"every stage, every field", "CBVR", "/maps/arena.map", "/game/maps",
       kCsg + kBsp + kVis + kRad + kCopy},
      {"only VIS", "V", "/maps/arena.map", "/game/maps", kVis + kCopy},
      {"no BSP folder: no COPY lines", "CBVR", "/maps/arena.map", "", kCsg + kBsp + kVis + kRad},
      {"no MAP: empty stage lines, no COPY lines", "CBVR", "", "/game/maps", "\r\n\r\n\r\n\r\n"},
      {"no stage and no BSP folder: an empty file", "", "/maps/arena.map", "", ""},
      {"spaces stay inside the quotes", "", "/my maps/big arena.map", "/game dir/maps",
       "COPY \"/my maps/big arena.bsp\" \"/game dir/maps\"\r\n"
       "COPY \"/my maps/big arena.pts\" \"/game dir/maps\"\r\n"},
      {"a name of four characters leaves the extension alone", "", "/maps/a.m", "/out",
       "COPY \"/maps/.bsp\" \"/out\"\r\nCOPY \"/maps/.pts\" \"/out\"\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    FakeEnv env;
    const std::string tools = dir.path() + "tools";
    platform::CreateDir(tools);
    env.ui.SetText("edTools", tools);
    env.ui.SetText("edMAP", c.map);
    env.ui.SetText("edBSP", c.bsp);
    for (int i = 0; i < 4; ++i)
      env.ui.SetDown(kStageToggles[i], c.down.find("CBVR"[i]) != std::string::npos);

    env.logic.Compile();

    EXPECT_EQ(dir.Read("tools/varnel.bat"), c.file);
    EXPECT_EQ(platform::JoinLines(env.ui.Items("memoBAT")), c.file);
    EXPECT_EQ(env.shell.launches,
              (std::vector<FakeShell::Launch>{{Native(tools + "/varnel.bat"), "", tools, 1}}));
  }
}

TEST(Compile, WithGenerateOffTheEditorsTextIsWrittenAsItStands) {
  TempDir dir;
  FakeEnv env;
  env.ui.SetText("edTools", dir.path());  // ends in a separator: a doubled one follows
  env.ui.SetText("edMAP", "/maps/arena.map");
  env.ui.SetText("edBSP", "/game/maps");
  env.logic.Compile();
  EXPECT_EQ(platform::SplitLines(dir.Read("varnel.bat")).size(), 6u);

  // The user's own line replaces the generated ones; the next COMPILE overwrites.
  env.ui.SetChecked("btnGenBAT", false);
  env.ui.SetItems("memoBAT", {"echo mine"});
  env.logic.Compile();
  EXPECT_EQ(dir.Read("varnel.bat"), "echo mine\r\n");
  EXPECT_EQ(env.ui.Items("memoBAT"), std::vector<std::string>{"echo mine"});
  ASSERT_EQ(env.shell.launches.size(), 2u);
  EXPECT_EQ(env.shell.launches[1].file, Native(dir.path() + "/varnel.bat"));
}

TEST(Compile, AToolsFolderThatCannotHoldTheFileStopsBeforeTheLaunch) {
  TempDir dir;
  FakeEnv env;
  const std::string tools = dir.path() + "missing";
  env.ui.SetText("edTools", tools);
  env.ui.SetText("edMAP", "/maps/arena.map");
  try {
    env.logic.Compile();
    ADD_FAILURE() << "no error";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + Native(tools + "/varnel.bat"));
  }
  EXPECT_TRUE(env.shell.launches.empty());
  // The editor keeps what was generated.
  EXPECT_EQ(env.ui.Items("memoBAT").size(), 4u);
  EXPECT_EQ(env.ui.Items("memoBAT")[0], "qcsg.exe  \"/maps/arena\"");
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
    env.ui.SetText("edMAP", c.map);
    env.ui.SetText("edHalfLife", c.game);
    env.ui.SetText("edCLine", c.cline);
    // Pressed twice: each press hands over the same text.
    env.logic.StartGame();
    env.logic.StartGame();
    EXPECT_EQ(env.ui.Text("edCLine"), c.cline);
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
    env.ui.SetText("edMAP", "/maps/arena.map");
    env.ui.SetText("edBSP", "/game/maps");
    env.ui.SetText("edTools", tools);
    env.ui.SetText("edHalfLife", c.game);
    env.logic.FormShow({dir / "varnel", dir / "missing.ini", c.auto_arg});
    EXPECT_EQ(env.shell.launches.size(), c.compiles ? 1u : 0u);
    EXPECT_EQ(platform::FileExists(Native(tools + "/varnel.bat")), c.compiles);
  }
}

}  // namespace
