// Entity-only compiles: the batch of one, the record of the last compile a
// level was made from, and the choice between the two compiles.
#include "compile/entity_compile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"
#include "support/test_data.h"

namespace {

using varnel::CompiledFrom;
using varnel::LevelSettings;
using varnel::testing::TempDir;
using varnel::testing::TestData;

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
  from.files = {{{"/tools/my level.wad", 0x99, {true, 10, -20}}, {"/maps/castle.rad", 1, {}}}};
  from.files->back().look.exists = true;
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
      text + "file 1 2 3 /more/than/promised.wad\n",
      std::string(text).replace(text.find("files 2"), 7, "files 3"),
      std::string(text).replace(text.find("\nfiles 2"), 8, ""),
      std::string(text).replace(text.find(" 10 -20 "), 8, " 10 x "),
      text + "files 0\n",
  };
  for (const std::string& t : damaged) EXPECT_EQ(varnel::ParseCompiledFrom(t), std::nullopt) << t;
}

// A level with its .bsp, and VARNEL's files folder beside it: by default a
// room and a sealed room beside it with a zombie in it, as the real tools
// compiled it, and the WAD it names in the tools folder.
struct CompiledRoom {
  explicit CompiledRoom(const std::string& name = "rooms1-sealed-held",
                        const std::string& extra = "") {
    settings.map = dir.Write("maps/room.map", TestData(name + ".map") + extra);
    settings.tools_folder = dir / "tools";
    settings.bsp_folder = dir / "game";
    dir.Write("maps/room.bsp", TestData(name + ".bsp"));
    dir.Write("tools/varnel.wad", TestData("varnel.wad"));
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
  std::string level = TestData("rooms1-sealed-held.map");
  level.replace(level.find("356 356 36"), 10, "300 356 36");
  t.dir.Write("maps/room.map", level);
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
         std::string level = TestData("rooms1-sealed-held.map");
         level.replace(level.find("varnel_grey"), 11, "varnel_blue");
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

// The level of CompiledRoom in pieces: a spotlight aiming at a target, a door,
// a marker no tool reads, a scientist in the room and the zombie in the sealed
// room. Each case of the choice changes one piece, or a file the tools read.
struct Pieces {
  std::string spot =
      "\"classname\" \"light_spot\" \"origin\" \"256 256 200\" \"target\" \"aim\" "
      "\"_light\" \"255 255 255 300\"";
  std::string aim = "\"classname\" \"info_target\" \"targetname\" \"aim\" \"origin\" \"200 300 0\"";
  std::string door_keys = "\"classname\" \"func_door\" \"speed\" \"100\"";
  std::string marker =
      "\"classname\" \"info_target\" \"targetname\" \"m\" \"origin\" \"100 100 16\"";
  std::string scientist = "\"classname\" \"monster_scientist\" \"origin\" \"400 100 0\"";
  std::string zombie = "\"classname\" \"monster_zombie\" \"origin\" \"832 128 0\"";

  std::string Text() const {
    std::string level = TestData("rooms1-sealed.map");
    for (const std::string* piece : {&spot, &aim, &marker, &scientist, &zombie})
      if (!piece->empty()) level += "{\n" + *piece + "\n}\n";
    return level + "{\n" + door_keys +
           "\n{\n"
           "( 128 128 0 ) ( 128 129 0 ) ( 128 128 1 ) varnel_grey 0 0 0 1 1\n"
           "( 128 128 0 ) ( 128 128 1 ) ( 129 128 0 ) varnel_grey 0 0 0 1 1\n"
           "( 128 128 0 ) ( 129 128 0 ) ( 128 129 0 ) varnel_grey 0 0 0 1 1\n"
           "( 192 192 128 ) ( 192 193 128 ) ( 193 192 128 ) varnel_grey 0 0 0 1 1\n"
           "( 192 192 128 ) ( 193 192 128 ) ( 192 192 129 ) varnel_grey 0 0 0 1 1\n"
           "( 192 192 128 ) ( 192 192 129 ) ( 192 193 128 ) varnel_grey 0 0 0 1 1\n}\n}\n";
  }
};

TEST(ChooseCompile, EntityOnlyExactlyWhenAFullCompileGivesTheSameLevel) {
  struct Case {
    const char* what;
    void (*change)(Pieces&, CompiledRoom&);
    const char* why;  // the start of the reason; entity-only when it starts "only entities"
  };
  const Case cases[] = {
      // What the game alone reads.
      {"nothing", [](Pieces&, CompiledRoom&) {}, "nothing changed since the last compile"},
      {"the scientist moved in the room",
       [](Pieces& p, CompiledRoom&) { p.scientist.replace(p.scientist.find("400"), 3, "300"); },
       "only entities changed: monster_scientist"},
      {"the zombie moved in the sealed room",
       [](Pieces& p, CompiledRoom&) { p.zombie.replace(p.zombie.find("832"), 3, "900"); },
       "only entities changed: monster_zombie"},
      {"a key the game reads", [](Pieces& p, CompiledRoom&) { p.scientist += " \"angle\" \"90\""; },
       "only entities changed: monster_scientist"},
      {"a door's key the game reads",
       [](Pieces& p, CompiledRoom&) { p.door_keys += " \"wait\" \"4\""; },
       "only entities changed: func_door"},
      {"a target no light aims at, moved",
       [](Pieces& p, CompiledRoom&) { p.marker.replace(p.marker.find("100 100"), 7, "140 100"); },
       "only entities changed: info_target"},
      {"the scientist gone, the room still held",
       [](Pieces& p, CompiledRoom&) { p.scientist.clear(); },
       "only entities changed: monster_scientist"},
      {"a monster added in the room",
       [](Pieces& p, CompiledRoom&) {
         p.marker += "\n}\n{\n\"classname\" \"monster_headcrab\" \"origin\" \"300 300 0\"";
       },
       "only entities changed: monster_headcrab"},
      // What the tools read.
      {"the spotlight's target moved",
       [](Pieces& p, CompiledRoom&) { p.aim.replace(p.aim.find("200 300"), 7, "260 300"); },
       "entities the compile tools read changed"},
      {"the spotlight's target renamed",
       [](Pieces& p, CompiledRoom&) { p.aim.replace(p.aim.find("\"aim\""), 5, "\"aim2\""); },
       "entities the compile tools read changed"},
      {"the spotlight's target removed", [](Pieces& p, CompiledRoom&) { p.aim.clear(); },
       "entities the compile tools read changed"},
      {"a door given light_origin",
       [](Pieces& p, CompiledRoom&) { p.door_keys += " \"light_origin\" \"m\""; },
       "brushes or textures changed"},
      {"the zombie put outside the level",
       [](Pieces& p, CompiledRoom&) { p.zombie.replace(p.zombie.find("832 128"), 7, "3000 128"); },
       "an entity stands outside the level's open space: monster_zombie at (3000 128 0)"},
      {"the zombie gone: its sealed room holds no one",
       [](Pieces& p, CompiledRoom&) { p.zombie.clear(); },
       "a sealed room that held an entity has none now"},
      {"the WAD's colours changed",
       [](Pieces&, CompiledRoom& t) {
         std::string wad = TestData("varnel.wad");
         wad[wad.size() / 2] ^= 0x55;
         t.dir.Write("tools/varnel.wad", wad);
       },
       "a file the compile reads changed: "},
      {"the tools' lights.rad written",
       [](Pieces&, CompiledRoom& t) {
         t.dir.Write("tools/lights.rad", "varnel_grey 255 0 0 100\n");
       },
       "a file the compile reads is new: "},
      {"the level's own lights file written",
       [](Pieces&, CompiledRoom& t) { t.dir.Write("maps/room.rad", "varnel_grey 255 0 0 100\n"); },
       "a file the compile reads is new: "},
      {"the WAD written again as it was",
       [](Pieces&, CompiledRoom& t) {
         std::filesystem::last_write_time(
             t.dir / "tools/varnel.wad",
             std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
       },
       "nothing changed since the last compile"},
      {"RAD's -lights file edited",
       [](Pieces&, CompiledRoom& t) { t.dir.Write("tools/extra.rad", "varnel_grey 0 0 255 10\n"); },
       "a file the compile reads changed: "},
  };
  for (const Case& c : cases) {
    Pieces pieces;
    CompiledRoom t;
    t.dir.Write("maps/room.map", pieces.Text());
    auto& lights = t.settings.Option(*varnel::FindOptionBySetting("qrad", "lights"));
    lights = {true, "extra.rad"};
    t.dir.Write("tools/extra.rad", "varnel_grey 0 255 0 10\n");
    t.Compiled();
    c.change(pieces, t);
    t.dir.Write("maps/room.map", pieces.Text());
    const varnel::CompileChoice choice = t.Choose();
    const std::string why = c.why;
    EXPECT_TRUE(choice.why.starts_with(why)) << c.what << ": " << choice.why;
    EXPECT_EQ(choice.entities_only, why.starts_with("only") || why.starts_with("nothing"))
        << c.what;
  }
}

// A monster put into a room no entity reached at the last compile: BSP filled
// that room, and a full compile opens it.
TEST(ChooseCompile, AnEntityInARoomTheLastCompileFilled) {
  CompiledRoom t("rooms1-sealed");
  t.Compiled();
  t.dir.Write("maps/room.map",
              TestData("rooms1-sealed.map") +
                  "{\n\"classname\" \"monster_zombie\" \"origin\" \"832 128 0\"\n}\n");
  const varnel::CompileChoice choice = t.Choose();
  EXPECT_FALSE(choice.entities_only);
  EXPECT_EQ(choice.why,
            "an entity stands outside the level's open space: monster_zombie at (832 128 0)");
}

// A record kept before the files a compile reads were: what they were is not
// known, so the next compile is a full one, and keeps them.
TEST(ChooseCompile, ARecordWithoutTheFilesReadGivesAFullCompile) {
  CompiledRoom t;
  t.Compiled();
  const std::string record = t.files + "/vc/room/room.digest";
  // The record as it was written before: without its "files" and "file" lines.
  std::string old;
  for (const std::string& line : platform::SplitLines(platform::ReadFileBytes(record)))
    if (!line.starts_with("file")) old += line + "\n";
  ASSERT_NE(old, platform::ReadFileBytes(record));
  t.dir.Write("files/vc/room/room.digest", old);
  const varnel::CompileChoice choice = t.Choose();
  EXPECT_FALSE(choice.entities_only);
  EXPECT_EQ(choice.why, "the record of the last compile does not name the files it read");
}

// A compiled level's fifteen lumps: what two compiles must agree on (the
// bytes the tools leave between lumps are whatever their memory held).
std::vector<std::string> Lumps(const std::string& bsp) {
  const auto number = [&](std::size_t at) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<unsigned char>(bsp.at(at + i));
    return static_cast<std::size_t>(n);
  };
  std::vector<std::string> lumps;
  for (std::size_t i = 0; i < 15; ++i)
    lumps.push_back(bsp.substr(number(4 + 8 * i), number(8 + 8 * i)));
  return lumps;
}

// With the real tools (the folder in $VARNEL_TOOLS, one thread, where two full
// compiles of one level are byte-equal): a room and an empty sealed room. A
// zombie put into the sealed room gets a full compile, which opens the room;
// an entity-only compile would have left it solid. Moved within the room
// once it is open, the zombie gets an entity-only compile, which gives the
// full compile's level byte for byte.
TEST(ChooseCompile, WithTheRealToolsTheChoiceGivesTheFullCompilesLevel) {
  const char* real = std::getenv("VARNEL_TOOLS");
  const std::string tools_dir = real ? real : "";
  for (const char* tool : {"hlcsg", "hlbsp", "hlvis", "hlrad"})
    if (tools_dir.empty() || !platform::FileExists(tools_dir + "/" + tool))
      GTEST_SKIP() << "no folder with hlcsg, hlbsp, hlvis and hlrad in VARNEL_TOOLS";
  CompiledRoom t("rooms1-sealed");
  for (const char* tool : {"hlcsg", "hlbsp", "hlvis", "hlrad"})
    std::filesystem::create_symlink(tools_dir + "/" + tool, t.dir / (std::string("tools/") + tool));
  const std::string level = t.dir / "maps/room";
  const auto run = [&](const std::string& stages) {
    const std::string command = "cd '" + t.settings.tools_folder + "' && " + stages + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  };
  const std::string one = " -threads 1 '" + level + "'";
  // Each compile from the .map as it is; what it leaves is the .bsp it gives.
  const auto full = [&] {
    run("./hlcsg" + one + " && ./hlbsp" + one + " && ./hlvis" + one + " && ./hlrad" + one);
    return platform::ReadFileBytes(level + ".bsp");
  };
  const auto entities_only = [&](const std::string& compiled) {
    t.dir.Write("maps/room.bsp", compiled);
    run("./hlcsg -onlyents" + one);
    return platform::ReadFileBytes(level + ".bsp");
  };
  const auto keep = [&] {
    ASSERT_EQ(varnel::KeepCompiledFrom(t.settings, t.files, {}, t.Choose()), "");
  };
  const std::string zombie = "{\n\"classname\" \"monster_zombie\" \"origin\" \"";

  const std::string empty = full();
  keep();
  t.dir.Write("maps/room.map", TestData("rooms1-sealed.map") + zombie + "832 128 0\"\n}\n");
  varnel::CompileChoice choice = t.Choose();
  EXPECT_FALSE(choice.entities_only);
  EXPECT_EQ(choice.why,
            "an entity stands outside the level's open space: monster_zombie at (832 128 0)");
  const std::string kept_solid = entities_only(empty);
  const std::string opened = full();
  EXPECT_TRUE(Lumps(kept_solid) != Lumps(opened)) << "the sealed room left solid";
  EXPECT_GT(opened.size(), kept_solid.size());  // the sealed room's faces and leaves

  keep();
  t.dir.Write("maps/room.map", TestData("rooms1-sealed.map") + zombie + "900 64 0\"\n}\n");
  choice = t.Choose();
  EXPECT_TRUE(choice.entities_only) << choice.why;
  const std::string moved = entities_only(opened);
  EXPECT_TRUE(Lumps(moved) == Lumps(full())) << "a lump differs";
}

TEST(ChooseCompile, NoRecordOfACompileWithoutCsg) {
  CompiledRoom t;
  t.settings.Option(varnel::StageToggle(varnel::Stage::Csg)).on = false;
  t.Compiled();
  EXPECT_FALSE(platform::FileExists(t.files + "/vc/room/room.digest"));
}

}  // namespace
