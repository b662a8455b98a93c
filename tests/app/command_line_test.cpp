/*
 * Pins down, character by character, the command line the level document builds for one compile
 * stage. Table rows name the options and fields to set, Line() applies a row to a fresh FakeEnv,
 * and the result is compared with the full text, spaces included. No state passes from one row to
 * the next. The later tests vary what Line() holds fixed: the tools folder, the map path and the
 * tool names.
 */
#include <gtest/gtest.h>

#include "app/fake_env.h"
#include "core/option_catalogue.h"

namespace {

using varnel::LevelField;
using varnel::Stage;
using varnel::testing::FakeEnv;
using varnel::testing::Row;

// The state a test sets before building a stage's line: the ZHLT switch, the
// switches to turn on and the fields to fill (by their settings keys), the WAD
// list entries.
struct Setup {
  bool zhlt = false;
  std::vector<const char*> on;
  // A text needs no switch in `on` to show: "vis.threads" with "2 3" would give -threads 2 3.
  // Spaces count as text and are kept.
  std::vector<std::pair<const char*, const char*>> texts;
  // With ZHLT and qcsg.wadinclude on, each entry becomes its own quoted -wadinclude, in list
  // order; with ZHLT off the list leaves no trace.
  std::vector<std::string> wads;
};

struct Case {
  const char* what;
  Stage stage;
  Setup setup;
  // Two spaces follow the tool name even when no option does. A field of two spaces leaves four
  // between -threads and the map: one before the value, the value itself, one after.
  const char* expected;
};

std::string Line(const Case& c) {
  FakeEnv env;
  // Both paths must be filled, or the line is empty for every stage.
  env.doc.SetText(LevelField::ToolsFolder, "C:\\tools");
  env.doc.SetText(LevelField::Map, "C:\\maps\\castle.map");
  env.doc.SetFlag(LevelField::Zhlt, c.setup.zhlt);
  for (auto setting : c.setup.on) env.doc.SetOptionOn(Row(setting), true);
  // The order of setting does not matter: the last RAD row sets dlight first, yet -dlight comes
  // out last.
  for (auto [setting, text] : c.setup.texts) env.doc.SetOptionText(Row(setting), text);
  env.doc.SetWads(c.setup.wads);
  return env.doc.CommandLine(c.stage);
}

// The RAD example expects -verbose twice, as qrad.v and qrad.verbose each write it. Red, green and
// blue merge into one -ambient 8 8 16, which disappears if one is empty.
TEST(CommandLine, WorkedExamplesAndEdgeCases) {
  const Case kCases[] = {
      {"CSG example",
       Stage::Csg,
       {true,
        {"qcsg.glview", "qcsg.chart", "qcsg.wadinclude", "logging.CSGLog"},
        {{"qcsg.threads", "2"}, {"qcsg.texdata", "512"}},
        {"base.wad", "my textures.wad"}},
       "qcsg.exe  -glview -threads 2 -chart -texdata 512 -wadinclude \"base.wad\" -wadinclude "
       "\"my textures.wad\" \"C:\\maps\\castle\" > CSGLog.txt"},
      {"BSP example: watervis without ZHLT gives nothing",
       Stage::Bsp,
       {false, {"qbsp2.v", "qbsp2.watervis"}, {{"qbsp2.subdivide", "240"}}, {}},
       "qbsp2.exe  -v -subdivide 240 \"C:\\maps\\castle\""},
      {"VIS example",
       Stage::Vis,
       {true, {"vis.fast", "logging.VISLog"}, {{"vis.threads", "1 2"}}, {}},
       "vis.exe  -fast -threads 1 2 \"C:\\maps\\castle\" > VISLog.txt"},
      {"RAD example",
       Stage::Rad,
       {true,
        {"qrad.extra", "qrad.v", "qrad.verbose", "logging.RADLog"},
        {{"qrad.red", "8"},
         {"qrad.green", "8"},
         {"qrad.blue", "16"},
         {"qrad.bounce", "4"},
         {"qrad.lights", "C:\\maps\\my lights.rad"},
         {"qrad.fade", "2"}},
        {}},
       "qrad.exe  -extra -verbose -ambient 8 8 16 -bounce 4 -lights \"C:\\maps\\my lights.rad\" "
       "-verbose -fade 2 \"C:\\maps\\castle\" > RADLog.txt"},
      {"no option: tool, two spaces, map", Stage::Bsp, {}, "qbsp2.exe  \"C:\\maps\\castle\""},
      {"ZHLT off: no ZHLT piece, no WAD include",
       Stage::Csg,
       {false, {"qcsg.chart", "qcsg.wadinclude"}, {{"qcsg.texdata", "512"}}, {"base.wad"}},
       "qcsg.exe  \"C:\\maps\\castle\""},
      {"wadinclude with an empty list",
       Stage::Csg,
       {true, {"qcsg.wadinclude"}, {}, {}},
       "qcsg.exe  \"C:\\maps\\castle\""},
      {"a field of spaces is set",
       Stage::Vis,
       {false, {}, {{"vis.threads", "  "}}, {}},
       "vis.exe  -threads    \"C:\\maps\\castle\""},
      {"a leading space doubles the gap",
       Stage::Vis,
       {false, {}, {{"vis.threads", " 2"}}, {}},
       "vis.exe  -threads  2 \"C:\\maps\\castle\""},
      {"ambient needs all three",
       Stage::Rad,
       {false, {}, {{"qrad.red", "1"}, {"qrad.green", "1"}}, {}},
       "qrad.exe  \"C:\\maps\\castle\""},
      {"lights holding a quote stays as typed",
       Stage::Rad,
       {false, {}, {{"qrad.lights", "\"C:\\my lights.rad\""}}, {}},
       "qrad.exe  -lights \"C:\\my lights.rad\" \"C:\\maps\\castle\""},
      {"ZHLT values of RAD in their order",
       Stage::Rad,
       {true,
        {},
        {{"qrad.dlight", "5"},
         {"qrad.texdata", "1"},
         {"qrad.falloff", "4"},
         {"qrad.maxchop", "2"},
         {"qrad.fade", "3"}},
        {}},
       "qrad.exe  -texdata 1 -maxchop 2 -fade 3 -falloff 4 -dlight 5 \"C:\\maps\\castle\""},
  };
  for (const Case& c : kCases) EXPECT_EQ(Line(c), c.expected) << c.what;
}

// The map argument loses the last four characters of its file name, whatever they are: "castle"
// becomes "ca". The cut stops at the folder, so "a.m" leaves just "C:\maps\".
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
    env.doc.SetText(LevelField::ToolsFolder, c.tools);
    env.doc.SetText(LevelField::Map, c.map);
    for (auto stage : varnel::kStages) {
      std::string line = env.doc.CommandLine(stage);
      // An empty line must hold for each stage; a filled one starts with the stage's own tool
      // name, so it is compared for VIS alone.
      if (*c.expected == '\0') {
        EXPECT_EQ(line, "") << c.map;
      }
    }
    EXPECT_EQ(env.doc.CommandLine(Stage::Vis), c.expected) << c.map;
  }
}

TEST(CommandLine, ToolNamesAreWrittenUnquoted) {
  FakeEnv env;
  env.doc.SetText(LevelField::ToolsFolder, "t");
  env.doc.SetText(LevelField::Map, "m/castle.map");
  // Names go in stage order, so the fourth is RAD's.
  env.doc.SetToolNames({"qcsg.exe", "qbsp2.exe", "vis.exe", "hlrad v2.exe"});
  EXPECT_EQ(env.doc.CommandLine(Stage::Rad), "hlrad v2.exe  \"m/castle\"");
}

}  // namespace
