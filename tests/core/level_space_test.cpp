// Whether BSP would fill a level's space as the last compile did: the levels
// of one room and a sealed room beside it, compiled by the real tools once
// with the sealed room empty (BSP filled it) and once with a zombie in it.
#include "map/level_space.h"

#include <gtest/gtest.h>

#include "support/test_data.h"

namespace {

namespace map = varnel::map;
using varnel::testing::TestData;

const std::string kZombie = "{\n\"classname\" \"monster_zombie\"\n\"origin\" \"832 128 0\"\n}\n";

std::string SpaceChange(const std::string& level, const std::string& bsp) {
  return map::SpaceChange(map::ReadMap(level, map::Polygons::kSkip),
                          map::ReadBspSpace(TestData(bsp)));
}

// The level with its last entity (the zombie) taken out.
std::string WithoutZombie(const std::string& level) {
  return level.substr(0, level.rfind("{\n\"classname\" \"monster_zombie\""));
}

std::string Entity(const std::string& name, const std::string& origin) {
  return "{\n\"classname\" \"" + name + "\"\n\"origin\" \"" + origin + "\"\n}\n";
}

TEST(LevelSpace, TheRoomsOfACompiledLevel) {
  const map::BspSpace held = map::ReadBspSpace(TestData("rooms1-sealed-held.bsp"));
  const map::BspSpace empty = map::ReadBspSpace(TestData("rooms1-sealed.bsp"));
  EXPECT_EQ(held.PartCount(), 2);
  EXPECT_EQ(empty.PartCount(), 1);
  // In the room, in the sealed room, in the wall between them, outside.
  EXPECT_EQ(held.Contents(held.LeafAt({256, 256, 36})), map::BspSpace::kEmpty);
  EXPECT_EQ(held.Contents(held.LeafAt({832, 128, 64})), map::BspSpace::kEmpty);
  EXPECT_NE(held.Parts()[held.LeafAt({256, 256, 36})], held.Parts()[held.LeafAt({832, 128, 64})]);
  EXPECT_EQ(held.Contents(held.LeafAt({520, 128, 64})), map::BspSpace::kSolid);
  EXPECT_EQ(held.Contents(held.LeafAt({3000, 0, 0})), map::BspSpace::kSolid);
  // Nobody reached the sealed room: BSP filled it.
  EXPECT_EQ(empty.Contents(empty.LeafAt({832, 128, 64})), map::BspSpace::kSolid);
}

TEST(LevelSpace, TheSameSpaceOrWhyNot) {
  const std::string held = TestData("rooms1-sealed-held.map");
  const std::string empty = TestData("rooms1-sealed.map");
  const std::string start = "{\n\"classname\" \"info_player_start\"\n\"origin\" \"356 356 36\"";
  const auto moved_start = [&](const std::string& level, const std::string& origin) {
    std::string text = level;
    return text.replace(text.find(start), start.size(),
                        "{\n\"classname\" \"info_player_start\"\n\"origin\" \"" + origin + "\"");
  };
  struct Case {
    const char* what;
    std::string level, bsp, why;
  } const cases[] = {
      {"as compiled", held, "rooms1-sealed-held.bsp", ""},
      {"the zombie moved in its room", WithoutZombie(held) + Entity("monster_zombie", "900 64 0"),
       "rooms1-sealed-held.bsp", ""},
      {"the player start moved in its room", moved_start(held, "100 400 36"),
       "rooms1-sealed-held.bsp", ""},
      {"an entity put inside a wall reaches nothing", held + Entity("info_target", "520 128 64"),
       "rooms1-sealed-held.bsp", ""},
      {"the zombie gone", WithoutZombie(held), "rooms1-sealed-held.bsp",
       "a sealed room that held an entity has none now (the room around ("},
      {"the zombie moved into the big room",
       WithoutZombie(held) + Entity("monster_zombie", "200 200 0"), "rooms1-sealed-held.bsp",
       "a sealed room that held an entity has none now"},
      {"a zombie put into the sealed room no one reached", empty + kZombie, "rooms1-sealed.bsp",
       "an entity stands outside the level's open space: monster_zombie at (832 128 0)"},
      {"a zombie put outside the level", held + Entity("monster_zombie", "3000 0 0"),
       "rooms1-sealed-held.bsp",
       "an entity stands outside the level's open space: monster_zombie at (3000 0 0)"},
      {"a player start whose first place BSP tries is outside", moved_start(held, "-24 256 36"),
       "rooms1-sealed-held.bsp", "an entity stands outside the level's open space: "},
      {"an origin that is not three numbers", held + Entity("monster_zombie", "1 2"),
       "rooms1-sealed-held.bsp", "an entity's origin cannot be read: monster_zombie on line "},
  };
  for (const Case& c : cases) {
    const std::string why = SpaceChange(c.level, c.bsp);
    if (c.why.empty())
      EXPECT_EQ(why, "") << c.what;
    else
      EXPECT_TRUE(why.starts_with(c.why)) << c.what << ": " << why;
  }
}

// Compiled without VIS, the level has no visibility data: the portal file BSP
// left beside it tells its rooms apart, when it is the file of this level.
TEST(LevelSpace, RoomsFromThePortalFileWithoutVisibility) {
  const std::string prt = TestData("rooms1-sealed-held-novis.prt");
  map::BspSpace space = map::ReadBspSpace(TestData("rooms1-sealed-held-novis.bsp"));
  EXPECT_TRUE(space.Parts().empty());
  EXPECT_EQ(map::SpaceChange(map::ReadMap(TestData("rooms1-sealed-held.map"), map::Polygons::kSkip),
                             space),
            "the last compile's .bsp holds no visibility data to tell the level's rooms apart");

  std::string far = prt;
  far.replace(far.find("(192.000000 160.000000 160.000000)"), 34,
              "(192.000000 160.000000 960.000000)");
  const std::string not_this_level[] = {
      "",
      "7\n" + prt.substr(prt.find('\n') + 1),  // another count of leaves
      far,                                     // a corner outside its leaves
      prt + "4 1 9 (0 0 0) (0 0 0) (0 0 0) (0 0 0)\n",
      std::string(prt).replace(prt.find("4 1 3"), 5, "4 1 x"),
      std::string(prt).replace(prt.find("4 1 3"), 5, "4 1 3.5"),
      std::string(prt).replace(prt.find("4 1 3"), 5, "9 1 3"),
  };
  for (const std::string& text : not_this_level) {
    EXPECT_FALSE(space.JoinByPortals(text)) << text.substr(0, 200);
    EXPECT_TRUE(space.Parts().empty());
  }
  ASSERT_TRUE(space.JoinByPortals(prt));
  EXPECT_EQ(space.PartCount(), 2);
  EXPECT_NE(space.Parts()[space.LeafAt({256, 256, 36})],
            space.Parts()[space.LeafAt({832, 128, 64})]);
  // The form without the counts of tree leaves reads the same.
  map::BspSpace again = map::ReadBspSpace(TestData("rooms1-sealed-held-novis.bsp"));
  std::string counts_left_out = prt.substr(0, prt.find('\n', prt.find('\n') + 1) + 1);
  std::string rest = prt.substr(counts_left_out.size());
  while (rest.starts_with("1\n")) rest.erase(0, 2);
  ASSERT_TRUE(again.JoinByPortals(counts_left_out + rest));
  EXPECT_EQ(again.Parts(), space.Parts());
}

}  // namespace
