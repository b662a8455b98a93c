#include <gtest/gtest.h>

#include "app/fake_env.h"
#include "core/option_catalogue.h"

namespace {

using varnel::Stage;
using varnel::testing::FakeEnv;

// The state a test sets before building a stage's line: check boxes to check,
// edits to fill, WAD list entries.
struct Setup {
  std::vector<const char*> checked;
  std::vector<std::pair<const char*, const char*>> texts;
  std::vector<std::string> wads;
};

struct Case {
  const char* what;
  Stage stage;
  Setup setup;
  const char* expected;
};

std::string Line(const Case& c) {
  FakeEnv env;
  env.ui.SetText("edTools", "C:\\tools");
  env.ui.SetText("edMAP", "C:\\maps\\castle.map");
  for (auto name : c.setup.checked) env.ui.SetChecked(name, true);
  for (auto [name, text] : c.setup.texts) env.ui.SetText(name, text);
  env.ui.SetItems("listWAD", c.setup.wads);
  return env.logic.CommandLine(c.stage);
}

TEST(CommandLine, WorkedExamplesAndEdgeCases) {
  const Case kCases[] = {
      {"CSG example",
       Stage::Csg,
       {{"btnGlview", "btnZHLT", "btnQCSGChart", "btnQCSGWadinclude", "btnCSGLog"},
        {{"edQCSGThreads", "2"}, {"edQCSGTexdata", "512"}},
        {"base.wad", "my textures.wad"}},
       "qcsg.exe  -glview -threads 2 -chart -texdata 512 -wadinclude \"base.wad\" -wadinclude "
       "\"my textures.wad\" \"C:\\maps\\castle\" > CSGLog.txt"},
      {"BSP example: watervis without ZHLT gives nothing",
       Stage::Bsp,
       {{"btnQBSPV", "btnQBSPWatervis"}, {{"edSubdivide", "240"}}, {}},
       "qbsp2.exe  -v -subdivide 240 \"C:\\maps\\castle\""},
      {"VIS example",
       Stage::Vis,
       {{"btnFast", "btnZHLT", "btnVISLog"}, {{"edVISThreads", "1 2"}}, {}},
       "vis.exe  -fast -threads 1 2 \"C:\\maps\\castle\" > VISLog.txt"},
      {"RAD example",
       Stage::Rad,
       {{"btnExtra", "btnQRADV", "btnZHLT", "btnQRADVerbose", "btnRADLog"},
        {{"edRed", "8"},
         {"edGreen", "8"},
         {"edBlue", "16"},
         {"edBounce", "4"},
         {"edLights", "C:\\maps\\my lights.rad"},
         {"edQRADFade", "2"}},
        {}},
       "qrad.exe  -extra -verbose -ambient 8 8 16 -bounce 4 -lights \"C:\\maps\\my lights.rad\" "
       "-verbose -fade 2 \"C:\\maps\\castle\" > RADLog.txt"},
      {"no option: tool, two spaces, map", Stage::Bsp, {}, "qbsp2.exe  \"C:\\maps\\castle\""},
      {"ZHLT off: no ZHLT piece, no WAD include",
       Stage::Csg,
       {{"btnQCSGChart", "btnQCSGWadinclude"}, {{"edQCSGTexdata", "512"}}, {"base.wad"}},
       "qcsg.exe  \"C:\\maps\\castle\""},
      {"wadinclude with an empty list",
       Stage::Csg,
       {{"btnZHLT", "btnQCSGWadinclude"}, {}, {}},
       "qcsg.exe  \"C:\\maps\\castle\""},
      {"a field of spaces is set",
       Stage::Vis,
       {{}, {{"edVISThreads", "  "}}, {}},
       "vis.exe  -threads    \"C:\\maps\\castle\""},
      {"a leading space doubles the gap",
       Stage::Vis,
       {{}, {{"edVISThreads", " 2"}}, {}},
       "vis.exe  -threads  2 \"C:\\maps\\castle\""},
      {"ambient needs all three",
       Stage::Rad,
       {{}, {{"edRed", "1"}, {"edGreen", "1"}}, {}},
       "qrad.exe  \"C:\\maps\\castle\""},
      {"lights holding a quote stays as typed",
       Stage::Rad,
       {{}, {{"edLights", "\"C:\\my lights.rad\""}}, {}},
       "qrad.exe  -lights \"C:\\my lights.rad\" \"C:\\maps\\castle\""},
      {"ZHLT values of RAD in their order",
       Stage::Rad,
       {{"btnZHLT"},
        {{"edQRADDlight", "5"},
         {"edQRADTexdata", "1"},
         {"edQRADFalloff", "4"},
         {"edQRADMaxchop", "2"},
         {"edQRADFade", "3"}},
        {}},
       "qrad.exe  -texdata 1 -maxchop 2 -fade 3 -falloff 4 -dlight 5 \"C:\\maps\\castle\""},
  };
  for (const Case& c : kCases) EXPECT_EQ(Line(c), c.expected) << c.what;
}

TEST(CommandLine, GuardAndMapArgument) {
  struct MapCase {
    const char* tools;
    const char* map;
    const char* expected;
  } const kCases[] = {
      {"", "C:\\maps\\castle.map", ""},
      {"C:\\tools", "", ""},
      {" ", "C:\\maps\\castle.map", "vis.exe  \"C:\\maps\\castle\""},
      {"t", "castle.map", "vis.exe  \"castle\""},
      {"t", "C:\\maps\\a.m", "vis.exe  \"C:\\maps\\\""},
      {"t", "C:\\maps\\castle", "vis.exe  \"C:\\maps\\ca\""},
      {"t", "/home/me/maps/castle.map", "vis.exe  \"/home/me/maps/castle\""},
  };
  for (const auto& c : kCases) {
    FakeEnv env;
    env.ui.SetText("edTools", c.tools);
    env.ui.SetText("edMAP", c.map);
    for (auto stage : varnel::kStages) {
      std::string line = env.logic.CommandLine(stage);
      if (*c.expected == '\0') {
        EXPECT_EQ(line, "") << c.map;
      }
    }
    EXPECT_EQ(env.logic.VisCommandLine(), c.expected) << c.map;
  }
}

TEST(CommandLine, ToolNamesAreWrittenUnquoted) {
  FakeEnv env;
  env.ui.SetText("edTools", "t");
  env.ui.SetText("edMAP", "m/castle.map");
  env.logic.ToolNames[3] = "hlrad v2.exe";
  EXPECT_EQ(env.logic.RadCommandLine(), "hlrad v2.exe  \"m/castle\"");
}

}  // namespace
