// The batch made from a level's settings: which lines it holds and how each
// option reaches its stage's line.
#include "compile/stage_lines.h"

#include <gtest/gtest.h>

namespace {

using varnel::FindOptionBySetting;
using varnel::LevelSettings;
using varnel::Stage;

varnel::OptionValue& Option(LevelSettings& s, const char* section, const char* key) {
  return s.Option(*FindOptionBySetting(section, key));
}

LevelSettings Level() {
  LevelSettings s;
  s.map = "/maps/castle.map";
  s.tools_folder = "/tools";
  return s;
}

TEST(StageLines, EachOptionInItsPlace) {
  LevelSettings s = Level();
  Option(s, "qcsg", "wadinclude").on = true;
  Option(s, "qcsg", "threads").text = "2";
  Option(s, "qcsg", "chart").on = true;  // ZHLT only
  Option(s, "logging", "CSGLog").on = true;
  s.wads = {"a b.wad", "c.wad"};
  EXPECT_EQ(varnel::StageLine(s, Stage::Csg), "qcsg.exe  -threads 2 \"/maps/castle\" > CSGLog.txt");
  s.zhlt = true;
  s.tool_names[0] = "hlcsg";
  EXPECT_EQ(varnel::StageLine(s, Stage::Csg),
            "hlcsg  -threads 2 -chart -wadinclude \"a b.wad\" -wadinclude \"c.wad\" "
            "\"/maps/castle\" > CSGLog.txt");

  // The ambient triple only when all three parts are filled; lights quoted unless
  // they hold a quote.
  Option(s, "qrad", "red").text = "0.1";
  Option(s, "qrad", "green").text = "0.2";
  Option(s, "qrad", "lights").text = "my lights.rad";
  EXPECT_EQ(varnel::StageLine(s, Stage::Rad),
            "qrad.exe  -lights \"my lights.rad\" \"/maps/castle\"");
  Option(s, "qrad", "blue").text = "0.3";
  Option(s, "qrad", "lights").text = "\"x\" -extra";
  EXPECT_EQ(varnel::StageLine(s, Stage::Rad),
            "qrad.exe  -ambient 0.1 0.2 0.3 -lights \"x\" -extra \"/maps/castle\"");
}

TEST(StageLines, TheBatchHoldsTheStagesThatAreOnAndTheCopies) {
  LevelSettings s = Level();
  Option(s, "buttons", "vis").on = false;
  EXPECT_EQ(varnel::StageBatch(s),
            (std::vector<std::string>{"qcsg.exe  \"/maps/castle\"", "qbsp2.exe  \"/maps/castle\"",
                                      "qrad.exe  \"/maps/castle\""}));
  EXPECT_EQ(varnel::StageHint(s, Stage::Vis),
            "vis.exe  \"/maps/castle\"\nThe stage is off: COMPILE leaves this line out.");
  s.bsp_folder = "/game/maps";
  const std::vector<std::string> batch = varnel::StageBatch(s);
  ASSERT_EQ(batch.size(), 5u);
  EXPECT_EQ(batch[3], "COPY \"/maps/castle.bsp\" \"/game/maps\"");
  EXPECT_EQ(batch[4], "COPY \"/maps/castle.pts\" \"/game/maps\"");

  // Without the tools folder every stage's line is empty, and says why in its hint.
  s.tools_folder.clear();
  EXPECT_EQ(varnel::StageBatch(s)[0], "");
  EXPECT_EQ(varnel::StageHint(s, Stage::Csg),
            "No command line yet: name the MAP file and the tools folder.");
}

TEST(StageLines, TheGameStartsOnTheLevelInItsFolder) {
  LevelSettings s = Level();
  EXPECT_FALSE(varnel::GameOnLevel(s));
  s.game = "/games/hl/hl.exe";
  s.command_line = "-dev -console";
  const auto game = varnel::GameOnLevel(s);
  ASSERT_TRUE(game);
  EXPECT_EQ(game->program, "/games/hl/hl.exe");
  EXPECT_EQ(game->parameters, "-dev -console +map castle");
  EXPECT_EQ(game->folder, "/games/hl/");
}

}  // namespace
