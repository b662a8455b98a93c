#include "map/map_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_data.h"

namespace {

using varnel::map::MapError;
using varnel::map::MapFile;
using varnel::map::ReadMap;
using varnel::map::Vec3;

// A wedge: a 64-unit box cut by a slope from its top west edge to its bottom
// east edge (no top face, no east face), in both face formats.
const char* const kClassicWedge = R"({
"classname" "worldspawn"
{
( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) STONE 0 0 0 1 1
( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) STONE 0 0 0 1 1
( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) STONE 0 0 0 1 1
( 64 64 64 ) ( 65 64 64 ) ( 64 64 65 ) STONE 0 0 0 1 1
( 0 0 64 ) ( 0 1 64 ) ( 64 0 0 ) {FENCE 4 8 15 0.5 0.5
}
}
)";

const char* const kValveWedge = R"({
"classname" "worldspawn"
"mapversion" "220"
{
( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) STONE [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1
( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) STONE [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1
( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) STONE [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1
( 64 64 64 ) ( 65 64 64 ) ( 64 64 65 ) STONE [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1
( 0 0 64 ) ( 0 1 64 ) ( 64 0 0 ) {FENCE [ 0.7 0 -0.7 4 ] [ 0 -1 0 8 ] 15 0.5 0.5
}
}
)";

std::vector<Vec3> Sorted(std::vector<Vec3> points) {
  for (Vec3& p : points)
    p = {std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000,
         std::round(p.z * 1000) / 1000};
  std::sort(points.begin(), points.end(),
            [](Vec3 a, Vec3 b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
  return points;
}

TEST(MapFile, ValveAndClassicFacesGiveTheSamePolygons) {
  const MapFile classic = ReadMap(kClassicWedge);
  const MapFile valve = ReadMap(kValveWedge);
  ASSERT_EQ(classic.entities.size(), 1u);
  ASSERT_EQ(valve.entities.size(), 1u);
  const auto& a = classic.entities[0].brushes.at(0).faces;
  const auto& b = valve.entities[0].brushes.at(0).faces;
  ASSERT_EQ(a.size(), 5u);
  ASSERT_EQ(b.size(), 5u);
  EXPECT_TRUE(classic.problems.empty());
  EXPECT_TRUE(valve.problems.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_FALSE(a[i].valve220);
    EXPECT_TRUE(b[i].valve220);
    EXPECT_EQ(a[i].texture, b[i].texture);
    EXPECT_EQ(Sorted(a[i].polygon), Sorted(b[i].polygon)) << "face " << i;
  }
  // The slope cuts the top away: the east face is the wedge's thin edge, the
  // slope a rectangle from the top west edge down to the bottom east edge.
  EXPECT_EQ(a[4].texture, "{FENCE");
  EXPECT_EQ(Sorted(a[4].polygon), Sorted({{0, 0, 64}, {0, 64, 64}, {64, 64, 0}, {64, 0, 0}}));
  const auto& bounds = classic.entities[0].brushes[0].bounds;
  EXPECT_EQ(bounds.mins, (Vec3{0, 0, 0}));
  EXPECT_EQ(bounds.maxs, (Vec3{64, 64, 64}));
  std::vector<Vec3> triangles;
  EXPECT_EQ(varnel::map::Triangulate(classic, triangles), 8u);
  EXPECT_EQ(triangles.size() % 3, 0u);
}

TEST(MapFile, ReadsEntitiesKeysAndBrushesOfALevel) {
  const MapFile map = ReadMap(varnel::testing::TestData("rooms3.map"));
  EXPECT_TRUE(map.problems.empty());
  ASSERT_EQ(map.entities.size(), 11u);  // worldspawn, 9 lights, a player start
  const auto& world = map.entities[0];
  EXPECT_TRUE(world.IsWorld());
  EXPECT_EQ(world.Value("wad"), "varnel.wad");
  EXPECT_EQ(world.brushes.size(), 39u);
  for (const auto& brush : world.brushes)
    for (const auto& face : brush.faces) EXPECT_EQ(face.polygon.size(), 4u) << face.line;
  EXPECT_EQ(map.entities[1].ClassName(), "light");
  EXPECT_EQ(map.entities[1].Value("_light"), "255 220 180 300");
  EXPECT_EQ(map.entities[1].Origin(), (Vec3{320, 320, 208}));
  EXPECT_EQ(map.entities[10].ClassName(), "info_player_start");
  EXPECT_FALSE(map.entities[0].Origin());
  const auto bounds = map.WorldBounds();
  EXPECT_EQ(bounds.mins, (Vec3{-16, -16, -16}));
  EXPECT_EQ(bounds.maxs, (Vec3{1552, 1552, 272}));
}

TEST(MapFile, DamagedTextIsAnErrorNamingItsLine) {
  const struct {
    const char* text;
    int line;
    const char* says;
  } kCases[] = {
      {"{\n\"classname\" \"worldspawn\"\n", 1, "does not end"},
      {"{\n\"classname\" \"worldspawn\n}\n", 2, "quoted text does not end"},
      {"{\n\"classname\"\n}\n", 2, "needs a value"},
      {"\"classname\" \"light\"\n", 1, "must begin with \"{\""},
      {"{\n{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 x ) T 0 0 0 1 1\n}\n}\n", 3, "expected a number"},
      {"{\n{\n( 0 0 0 ) ( 0 1 0 ) 0 0 1 ) T 0 0 0 1 1\n}\n}\n", 3, "three points in brackets"},
      {"{\n{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) T 0 0 0 1\n}\n}\n", 4, "expected a number"},
      {"{\n{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 )\n}\n}\n", 4, "texture name"},
      {"{\n{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) T [ 0 1 0 0 ] 0 1 1\n}\n}\n", 3, "two texture axes"},
      {"{\n{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1e300 ) T 0 0 0 1 1\n}\n}\n", 3, "too large"},
      {"{\n\n{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) T 0 0 0 1 1\n", 3, "brush that begins here"},
      {"{\nworldspawn\n}\n", 2, "expected a key"},
  };
  for (const auto& c : kCases) {
    try {
      ReadMap(c.text);
      ADD_FAILURE() << "read without an error: " << c.text;
    } catch (const MapError& e) {
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
          << e.what();
    }
  }
}

TEST(MapFile, ALevelCutShortAnywhereReadsOrFailsCleanly) {
  const std::string level = varnel::testing::TestData("rooms3-hole.map");
  for (std::size_t cut = 0; cut < level.size(); cut += 101) {
    try {
      ReadMap(std::string_view(level).substr(0, cut));
    } catch (const MapError& e) {
      EXPECT_GE(e.line(), 1);
    }
  }
}

TEST(MapFile, BrushesThatDoNotCloseAreReported) {
  // From line 3: a box without its top; from line 10: a box with a face beyond
  // its others; from line 19: a face whose points lie on one line, and a face
  // repeated.
  const std::string text = R"({
"classname" "worldspawn"
{
( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) T 0 0 0 1 1
( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) T 0 0 0 1 1
( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) T 0 0 0 1 1
( 64 64 64 ) ( 65 64 64 ) ( 64 64 65 ) T 0 0 0 1 1
( 64 64 64 ) ( 64 64 65 ) ( 64 65 64 ) T 0 0 0 1 1
}
{
( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) T 0 0 0 1 1
( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) T 0 0 0 1 1
( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) T 0 0 0 1 1
( 64 64 64 ) ( 64 65 64 ) ( 65 64 64 ) T 0 0 0 1 1
( 64 64 64 ) ( 65 64 64 ) ( 64 64 65 ) T 0 0 0 1 1
( 64 64 64 ) ( 64 64 65 ) ( 64 65 64 ) T 0 0 0 1 1
( 99 0 0 ) ( 99 0 1 ) ( 99 1 0 ) T 0 0 0 1 1
}
{
( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) T 0 0 0 1 1
( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) T 0 0 0 1 1
( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) T 0 0 0 1 1
( 64 64 64 ) ( 64 65 64 ) ( 65 64 64 ) T 0 0 0 1 1
( 64 64 64 ) ( 65 64 64 ) ( 64 64 65 ) T 0 0 0 1 1
( 64 64 64 ) ( 64 64 65 ) ( 64 65 64 ) T 0 0 0 1 1
( 1 1 1 ) ( 2 2 2 ) ( 3 3 3 ) T 0 0 0 1 1
( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) T 0 0 0 1 1
}
}
)";
  const MapFile map = ReadMap(text);
  std::vector<std::pair<int, std::string>> problems;
  for (const auto& p : map.problems) problems.emplace_back(p.line, p.message);
  const auto has = [&](int line, const std::string& words) {
    return std::any_of(problems.begin(), problems.end(), [&](const auto& p) {
      return p.first == line && p.second.find(words) != std::string::npos;
    });
  };
  // The four sides of the open box run up without end.
  for (int line : {4, 5, 7, 8}) EXPECT_TRUE(has(line, "does not close")) << line;
  EXPECT_FALSE(has(6, "does not close"));  // its floor is closed by the sides
  EXPECT_TRUE(has(17, "outside the rest"));
  EXPECT_TRUE(has(26, "on one line"));
  EXPECT_TRUE(has(27, "repeats the plane of the face on line 20"));
  EXPECT_EQ(problems.size(), 7u);
  // The good faces of the damaged brushes keep their polygons.
  EXPECT_EQ(map.entities[0].brushes[1].faces[0].polygon.size(), 4u);
  EXPECT_EQ(map.entities[0].brushes[2].faces[0].polygon.size(), 4u);
}

}  // namespace

namespace streamed {

using varnel::map::StreamWorldspawnValue;

// The "wad" key of the text handed on in pieces of `piece` bytes.
std::optional<std::string> Streamed(const std::string& text, std::size_t piece) {
  return StreamWorldspawnValue(varnel::map::ReadText(text, piece), "wad");
}

const char* const kBrush =
    "{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) {grate 0 0 0 1 1 // a } in a comment\n"
    "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) }x 0 0 0 1 1\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) a//b 0 0 0 1 1\n"
    "( 9 9 9 ) ( 9 10 9 ) ( 10 9 9 ) x\"y 0 0 0 1 1\n}\n";

TEST(WorldspawnKey, ReadOnlyAsFarAsNeededItAgreesWithTheWholeReader) {
  const std::string brush = kBrush;
  const std::string world = "{\n\"classname\" \"worldspawn\"\n";
  const struct {
    const char* what;
    std::string text;
    std::optional<std::string> wad;
  } kCases[] = {
      {"the key before the brushes", world + "\"wad\" \"a.wad;b b.wad\"\n" + brush + "}\n",
       "a.wad;b b.wad"},
      {"the key after the brushes, whose textures look like braces, quotes and comments",
       world + brush + brush + "\"wad\" \"after.wad\"\n}\n", "after.wad"},
      {"the classname after the key",
       "{\n\"wad\" \"w.wad\"\n" + brush + "\"classname\" \"worldspawn\"\n}\n", "w.wad"},
      {"the first of two keys", world + "\"wad\" \"1.wad\"\n\"wad\" \"2.wad\"\n}\n", "1.wad"},
      {"the first classname counts",
       "{\n\"classname\" \"light\"\n\"classname\" \"worldspawn\"\n"
       "\"wad\" \"no.wad\"\n}\n",
       ""},
      {"no key", world + brush + "}\n", ""},
      {"no worldspawn", "{\n\"classname\" \"light\"\n\"wad\" \"no.wad\"\n" + brush + "}\n", ""},
      {"an empty file", "", ""},
      {"comments, quotes and texts that touch",
       "// \"wad\" \"no.wad\"\n{ // {\n\"classname\"\"worldspawn\"//\n\"wad\" \"x // y\"}\n",
       "x // y"},
      {"the worldspawn after an entity with brushes",
       "{\n\"classname\" \"func_wall\"\n" + brush + "\"wad\" \"no.wad\"\n}\n" + world + brush +
           "\"wad\" \"w.wad\"\n}\n",
       "w.wad"},
      {"a key's value that does not end on its line", world + "\"wad\" \"a.wad\n\"}\n",
       std::nullopt},
      {"cut short in a brush", world + brush.substr(0, 30), std::nullopt},
      {"cut short in the key", world + "\"wad\" \"a.w", std::nullopt},
      {"a key without its value", world + "\"wad\"\n}\n", std::nullopt},
      {"a quoted text in a brush", world + "{\n\"wad\" \"in.wad\"\n}\n\"wad\" \"w.wad\"\n}\n",
       std::nullopt},
      {"text before the first entity", "worldspawn\n" + world + "}\n", std::nullopt},
      {"a brush in the classname's place", "{\n{\n}\n", std::nullopt},
      // What comes after the answer is not read: BSP reports damage there.
      {"damage after the key", world + "\"wad\" \"a.wad\"\n{\n( 0 0 0 ) junk\n", "a.wad"},
  };
  for (const auto& c : kCases) {
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{7}, c.text.size() + 1})
      EXPECT_EQ(Streamed(c.text, piece), c.wad) << c.what << ", in pieces of " << piece;
    try {
      EXPECT_EQ(varnel::map::WorldspawnValue(c.text, "wad"), c.wad.value_or("")) << c.what;
    } catch (const MapError&) {
      EXPECT_NE(c.wad, std::optional<std::string>("")) << c.what;
    }
  }
}

TEST(WorldspawnKey, TheLevelFileIsReadInPiecesToAKeyBehindItsBrushes) {
  varnel::testing::TempDir dir;
  std::string text = "{\n\"classname\" \"worldspawn\"\n";
  while (text.size() < (2u << 20)) text += kBrush;
  const std::string path = dir.Write("big.map", text + "\"wad\" \"late.wad\"\n}\n");
  EXPECT_EQ(varnel::map::LevelWadKey(path), "late.wad");
  EXPECT_EQ(varnel::map::LevelWadKey(dir.Write("cut.map", text)), "");
}

}  // namespace streamed
