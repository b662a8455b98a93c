// Entity-only compiles: the batch of one, the record of the last compile a
// level was made from, and the choice between the two compiles.
#include "compile/entity_compile.h"

#include <gtest/gtest.h>

#include "support/room_level.h"
#include "support/temp_dir.h"

namespace {

using varnel::CompiledFrom;
using varnel::LevelSettings;
using varnel::testing::RoomLevel;
using varnel::testing::TempDir;

TEST(EntityBatch, CsgWithOnlyentsThenTheCopies) {
  LevelSettings s;
  s.map = "/maps/castle.map";
  s.tools_folder = "/tools";
  s.bsp_folder = "/game/maps";
  s.Option(varnel::StageToggle(varnel::Stage::Csg)).on = false;
  const std::vector<std::string> full = varnel::StageBatch(s);
  EXPECT_EQ(varnel::EntityBatch(s),
            (std::vector<std::string>{"qcsg.exe  -onlyents \"/maps/castle\"", full[full.size() - 2],
                                      full[full.size() - 1]}));
  // Already on in the settings: written once.
  s.Option(*varnel::FindOptionBySetting("qcsg", "onlyents")).on = true;
  EXPECT_EQ(varnel::EntityBatch(s)[0], "qcsg.exe  -onlyents \"/maps/castle\"");
}

TEST(CompiledFrom, ReadsWhatItWritesAndRefusesTheRest) {
  CompiledFrom from;
  from.level.brushes = 0x1234;
  from.level.lights = 0xffffffffffffffffull;
  from.level.entities = {{7, "info_player_start"}, {9, "name with spaces"}};
  from.batch = 42;
  from.bsp = {true, 1000, -5};
  const std::string text = varnel::CompiledFromText(from);
  EXPECT_EQ(varnel::ParseCompiledFrom(text), from);

  const std::string damaged[] = {
      "",
      "VARNEL compiled from 2\n",
      text.substr(0, text.find("\nbsp")),  // a line missing
      text + "entity zz name\n",
      text + "what 1\n",
      text + "entity 7\n",
      std::string(text).replace(text.find("bsp 1000"), 8, "bsp x"),
      text + "batch 1ffffffffffffffff\n",
  };
  for (const std::string& t : damaged) EXPECT_EQ(varnel::ParseCompiledFrom(t), std::nullopt) << t;
}

// A level with its .bsp, and VARNEL's files folder beside it.
struct CompiledRoom {
  CompiledRoom() {
    settings.map = dir.Write("maps/room.map", RoomLevel("0 0 16"));
    settings.tools_folder = dir / "tools";
    settings.bsp_folder = dir / "game";
    dir.Write("maps/room.bsp", "compiled");
  }
  varnel::CompileChoice Choose() { return varnel::ChooseCompile(settings, files, {}); }
  // A compile of the level as it is now succeeded.
  void Compiled() {
    const varnel::CompileChoice choice = Choose();
    EXPECT_EQ(varnel::KeepCompiledFrom(settings, files, {}, choice), "");
  }

  TempDir dir;
  const std::string files = dir / "files";
  LevelSettings settings;
};

TEST(ChooseCompile, OnlyEntitiesChangedSinceTheLastCompile) {
  CompiledRoom t;
  EXPECT_EQ(t.Choose().why, "no earlier compile of the level on record");
  t.Compiled();
  EXPECT_TRUE(platform::FileExists(t.files + "/vc/room/room.digest"));
  t.dir.Write("maps/room.map", RoomLevel("32 0 16"));
  const varnel::CompileChoice choice = t.Choose();
  EXPECT_TRUE(choice.entities_only);
  EXPECT_EQ(varnel::ChoiceText(choice),
            "Entity-only compile: only entities changed: info_player_start");
}

TEST(ChooseCompile, AFullCompileWhenTheRestOfWhatItWasMadeFromChanged) {
  struct Case {
    const char* why;
    void (*change)(CompiledRoom&);
  };
  const Case cases[] = {
      {"the level's .bsp is not the one the last compile left",
       [](CompiledRoom& t) { t.dir.Write("maps/room.bsp", "compiled by hand"); }},
      {"the compile options changed",
       [](CompiledRoom& t) {
         t.settings.Option(*varnel::FindOptionBySetting("qrad", "bounce")).text = "4";
       }},
      {"brushes or textures changed",
       [](CompiledRoom& t) {
         std::string level = RoomLevel("0 0 16");
         level.replace(level.find("FLOOR"), 5, "GRASS");
         t.dir.Write("maps/room.map", level);
       }},
      {"the level cannot be read: line 1: an entity must begin with \"{\", found \"x\"",
       [](CompiledRoom& t) { t.dir.Write("maps/room.map", "x"); }},
      {"the record of the last compile cannot be read: ",
       [](CompiledRoom& t) { t.dir.Write("files/vc/room/room.digest", "damaged"); }},
  };
  for (const Case& c : cases) {
    CompiledRoom t;
    t.Compiled();
    c.change(t);
    const varnel::CompileChoice choice = t.Choose();
    EXPECT_FALSE(choice.entities_only) << c.why;
    EXPECT_TRUE(choice.why.starts_with(c.why)) << choice.why;
  }
}

TEST(ChooseCompile, NoRecordOfACompileWithoutCsg) {
  CompiledRoom t;
  t.settings.Option(varnel::StageToggle(varnel::Stage::Csg)).on = false;
  t.Compiled();
  EXPECT_FALSE(platform::FileExists(t.files + "/vc/room/room.digest"));
}

}  // namespace
