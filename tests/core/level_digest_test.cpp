// Which changes of a level a compile of its entities alone can take: the
// digests of two versions of a level, and what tells them apart.
#include "map/level_digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = varnel::map::LevelChange::Kind;

// A small level: a room's floor, a door with its brush, a light and a
// player start; each case replaces one piece of it.
struct Pieces {
  std::string floor = "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) FLOOR 0 0 0 1 1";
  std::string world_keys = "\"wad\" \"a.wad\"";
  std::string door_keys = "\"classname\" \"func_door\" \"target\" \"t1\"";
  std::string door_face = "( 0 0 0 ) ( 0 8 0 ) ( 8 0 0 ) DOOR 0 0 0 1 1";
  std::string light =
      "\"classname\" \"light\" \"origin\" \"0 0 32\" \"_light\" \"255 255 255 200\"";
  std::string start = "\"classname\" \"info_player_start\" \"origin\" \"0 0 16\"";
  std::string extra;  // a further entity
};

std::string Box(const std::string& first_face) {
  return "{\n" + first_face +
         "\n( 0 0 64 ) ( 64 0 64 ) ( 0 64 64 ) SKY 0 0 0 1 1\n"
         "( 0 0 0 ) ( 0 0 64 ) ( 0 64 0 ) W 0 0 0 1 1\n"
         "( 64 0 0 ) ( 64 64 0 ) ( 64 0 64 ) W 0 0 0 1 1\n"
         "( 0 0 0 ) ( 64 0 0 ) ( 0 0 64 ) W 0 0 0 1 1\n"
         "( 0 64 0 ) ( 0 64 64 ) ( 64 64 0 ) W 0 0 0 1 1\n}\n";
}

std::string Level(const Pieces& p) {
  return "{\n\"classname\" \"worldspawn\" " + p.world_keys + "\n" + Box(p.floor) + "}\n{\n" +
         p.door_keys + "\n" + Box(p.door_face) + "}\n{\n" + p.light + "\n}\n{\n" + p.start +
         "\n}\n" + (p.extra.empty() ? "" : "{\n" + p.extra + "\n}\n");
}

varnel::map::LevelChange Change(const Pieces& before, const Pieces& now) {
  using varnel::map::DigestLevel;
  using varnel::map::ReadMap;
  return varnel::map::CompareDigests(DigestLevel(ReadMap(Level(before))),
                                     DigestLevel(ReadMap(Level(now))));
}

TEST(LevelDigest, WhatAChangeNeeds) {
  struct Case {
    const char* what;
    void (*edit)(Pieces&);
    Kind kind;
    std::vector<std::string> classes;
  };
  const Case cases[] = {
      {"nothing", [](Pieces&) {}, Kind::kNone, {}},
      {"a point entity's key",
       [](Pieces& p) { p.start = "\"classname\" \"info_player_start\" \"origin\" \"32 0 16\""; },
       Kind::kEntities,
       {"info_player_start"}},
      {"a point entity added",
       [](Pieces& p) { p.extra = "\"classname\" \"monster_zombie\" \"origin\" \"8 8 8\""; },
       Kind::kEntities,
       {"monster_zombie"}},
      {"a brush entity's key that the game reads",
       [](Pieces& p) { p.door_keys = "\"classname\" \"func_door\" \"target\" \"t2\""; },
       Kind::kEntities,
       {"func_door"}},
      {"keys written in another order",
       [](Pieces& p) { p.start = "\"origin\" \"0 0 16\" \"classname\" \"info_player_start\""; },
       Kind::kNone,
       {}},
      {"a light changed",
       [](Pieces& p) {
         p.light = "\"classname\" \"light\" \"origin\" \"0 0 32\" \"_light\" \"255 0 0 200\"";
       },
       Kind::kLights,
       {}},
      {"a light moved",
       [](Pieces& p) {
         p.light = "\"classname\" \"light\" \"origin\" \"0 8 32\" \"_light\" \"255 255 255 200\"";
       },
       Kind::kLights,
       {}},
      {"a world brush moved",
       [](Pieces& p) { p.floor = "( 0 0 8 ) ( 0 64 8 ) ( 64 0 8 ) FLOOR 0 0 0 1 1"; },
       Kind::kBrushes,
       {}},
      {"a brush entity's brush changed",
       [](Pieces& p) { p.door_face = "( 0 0 4 ) ( 0 8 4 ) ( 8 0 4 ) DOOR 0 0 0 1 1"; },
       Kind::kBrushes,
       {}},
      {"a texture changed",
       [](Pieces& p) { p.floor = "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) GRASS 0 0 0 1 1"; },
       Kind::kBrushes,
       {}},
      {"a texture shifted",
       [](Pieces& p) { p.floor = "( 0 0 0 ) ( 0 64 0 ) ( 64 0 0 ) FLOOR 16 0 0 1 1"; },
       Kind::kBrushes,
       {}},
      {"the world's WAD key",
       [](Pieces& p) { p.world_keys = "\"wad\" \"b.wad\""; },
       Kind::kBrushes,
       {}},
      {"a brush entity's class",
       [](Pieces& p) { p.door_keys = "\"classname\" \"func_wall\" \"target\" \"t1\""; },
       Kind::kBrushes,
       {}},
      {"a brush entity's key for the tools",
       [](Pieces& p) {
         p.door_keys = "\"classname\" \"func_door\" \"target\" \"t1\" \"zhlt_lightflags\" \"2\"";
       },
       Kind::kBrushes,
       {}},
      {"an entity the tools read",
       [](Pieces& p) { p.extra = "\"classname\" \"info_sunlight\" \"origin\" \"0 0 0\""; },
       Kind::kTools,
       {}},
      {"a point entity with a key for the tools",
       [](Pieces& p) {
         p.extra = "\"classname\" \"env_model\" \"origin\" \"0 0 0\" \"zhlt_studioshadow\" \"1\"";
       },
       Kind::kTools,
       {}},
  };
  for (const Case& c : cases) {
    Pieces now;
    c.edit(now);
    const varnel::map::LevelChange change = Change(Pieces{}, now);
    EXPECT_EQ(change.kind, c.kind) << c.what;
    EXPECT_EQ(change.classes, c.classes) << c.what;
  }
}

TEST(LevelDigest, NamesEachChangedClassOnce) {
  Pieces now;
  now.start = "\"classname\" \"info_player_start\" \"origin\" \"32 0 16\"";
  now.door_keys = "\"classname\" \"func_door\" \"target\" \"t2\"";
  now.extra = "\"classname\" \"info_player_start\" \"origin\" \"64 0 16\"";
  const varnel::map::LevelChange change = Change(Pieces{}, now);
  EXPECT_EQ(change.kind, Kind::kEntities);
  EXPECT_EQ(change.classes, (std::vector<std::string>{"func_door", "info_player_start"}));
}

}  // namespace
