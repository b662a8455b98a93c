#include "map/leak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "map/leak_picture.h"
#include "map/png_writer.h"
#include "platform/platform.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace {

using varnel::map::MapError;
using varnel::map::Vec3;
namespace map = varnel::map;

const map::MapFile& HoleLevel() {
  static const map::MapFile level = map::ReadMap(varnel::testing::TestData("rooms3-hole.map"));
  return level;
}

// Points about a unit apart from a to b, both ends included.
std::vector<Vec3> Walk(std::initializer_list<Vec3> corners) {
  std::vector<Vec3> path;
  const std::vector<Vec3> c(corners);
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    const int steps = std::max(1, static_cast<int>(map::Length(c[i + 1] - c[i])));
    for (int s = 0; s < steps; ++s) path.push_back(c[i] + (c[i + 1] - c[i]) * (double(s) / steps));
  }
  path.push_back(c.back());
  return path;
}

// The doorway to the void in the east wall of the generated levels, whose
// inner face is at x = 1536 in rooms3-hole.map.
void ExpectInDoorway(const std::optional<Vec3>& hole, double x = 1536) {
  ASSERT_TRUE(hole);
  EXPECT_NEAR(hole->x, x, 0.5);
  EXPECT_GE(hole->y, 208);
  EXPECT_LE(hole->y, 304);
  EXPECT_GE(hole->z, 0);
  EXPECT_LE(hole->z, 128);
}

TEST(Leak, TheHoleOfTheToolsPointfilesIsTheDoorwayToTheVoid) {
  // The BSP tool's paths: for 3 x 3 rooms it starts in the doorway and runs
  // round the level outside; for 4 x 4 it starts in the doorway between two
  // rooms, crosses the last room, leaves and runs along the shell's outside.
  const struct {
    const char* level;
    std::size_t points;
    double x;
  } kLevels[] = {{"rooms3-hole", 3850, 1536}, {"rooms4-hole", 1662, 2048}};
  for (const auto& l : kLevels) {
    const std::string name = l.level;
    const map::MapFile level = map::ReadMap(varnel::testing::TestData(name + ".map"));
    std::vector<Vec3> path = map::ReadPointfile(varnel::testing::TestData(name + ".pts"));
    ASSERT_EQ(path.size(), l.points);
    ExpectInDoorway(map::FindHole(level, path), l.x);
    // The same path written the other way round.
    std::reverse(path.begin(), path.end());
    ExpectInDoorway(map::FindHole(level, path), l.x);
  }
}

TEST(Leak, TheHoleIsWherePathsFromInsideCrossTheShell) {
  // Paths that start at an entity and wander through rooms and doorways
  // between them before they leave: the hole is neither end.
  const std::vector<std::vector<Vec3>> paths = {
      Walk({{1344, 320, 208}, {1400, 256, 64}, {1700, 256, 64}, {1700, 256, -200}}),
      Walk({{256, 256, 100}, {512, 256, 64}, {1024, 256, 64}, {1600, 280, 30}, {2000, 600, 30}}),
      Walk({{1300, 1300, 100}, {1280, 800, 64}, {1280, 256, 64}, {1560, 230, 10}}),
  };
  for (std::vector<Vec3> path : paths) {
    ExpectInDoorway(map::FindHole(HoleLevel(), path));
    std::reverse(path.begin(), path.end());
    ExpectInDoorway(map::FindHole(HoleLevel(), path));
  }
}

TEST(Leak, NoPathNoHole) {
  EXPECT_FALSE(map::FindHole(HoleLevel(), {}));
  EXPECT_FALSE(map::FindHole(map::ReadMap(""), {{0, 0, 0}, {1, 0, 0}}));
  const map::Leak leak = map::FindLeak(HoleLevel(), {});
  EXPECT_FALSE(leak.hole);
  EXPECT_FALSE(leak.entity);
  EXPECT_EQ(leak.length, 0);
}

TEST(Leak, TheEntityIsTheOneBspNamesElseTheNearest) {
  const auto named = map::FindLeakEntity(varnel::testing::TestData("rooms3-hole.bsp-output.txt"));
  ASSERT_TRUE(named);
  EXPECT_EQ(named->classname, "light");
  EXPECT_EQ(named->origin, (Vec3{1344, 320, 208}));
  EXPECT_TRUE(named->from_tool);

  const auto parsed = map::ParseLeakEntity("Entity func_door_rotating @ (  40,   -8, 200.5)\r");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->classname, "func_door_rotating");
  EXPECT_EQ(parsed->origin, (Vec3{40, -8, 200.5}));
  for (const char* other : {"Entity light", "Entity @ (1, 2, 3)", "Entity light @ (1, 2)",
                            "Warning: === LEAK in hull 0 ===", "Entity light @ (a, b, c)"})
    EXPECT_FALSE(map::ParseLeakEntity(other)) << other;
  // Only the entity of hull 0's leak counts.
  EXPECT_FALSE(map::FindLeakEntity("=== LEAK in hull 1 ===\nEntity light @ (1, 2, 3)\n"));

  const map::Leak leak =
      map::FindLeak(HoleLevel(), map::ReadPointfile(varnel::testing::TestData("rooms3-hole.pts")));
  ASSERT_TRUE(leak.entity);
  EXPECT_EQ(leak.entity->classname, "light");
  EXPECT_EQ(leak.entity->origin, (Vec3{1344, 320, 208}));
  EXPECT_FALSE(leak.entity->from_tool);
  EXPECT_NEAR(leak.length, 7677, 1);
  EXPECT_EQ(map::LeakFacts(leak),
            (std::vector<std::string>{"entity: light 1344 320 208", "points: 3850", "length: 7677",
                                      "hole: 1536 256 64"}));

  // Numbers too large for whole units come whole, in their shortest form.
  map::Leak far;
  far.entity = map::LeakEntity{"light", {1e308, -2.5e20, 123456789012345.6}, true};
  far.hole = Vec3{-0.4, 0.6, -1e6};
  EXPECT_EQ(map::LeakFacts(far),
            (std::vector<std::string>{"entity: light 1e+308 -2.5e+20 123456789012346", "points: 0",
                                      "length: 0", "hole: 0 1 -1000000"}));
}

TEST(Leak, APointfileLineThatIsNotAPointIsAnErrorNamingIt) {
  // The pointfile as a text and as a file read in pieces, whose lines may run
  // past a piece.
  varnel::testing::TempDir dir;
  const auto both = [&](const std::string& text) {
    const std::vector<Vec3> points = map::ReadPointfile(text);
    EXPECT_EQ(map::LoadPointfile(dir.Write("path.pts", text)), points);
    return points;
  };
  EXPECT_EQ(both("1 2 3\r\n\r\n  4.5 -6 7e1 \n").size(), 2u);
  EXPECT_EQ(both("1 2 3\n4.5 -6 7e1").back(), (Vec3{4.5, -6, 70}));
  EXPECT_EQ(both("1 2 3\n" + std::string(3 << 20, ' ') + "4 5 6\n\n7 8 9").size(), 3u);
  EXPECT_TRUE(both("").empty());
  for (const auto& [text, line] :
       std::vector<std::pair<std::string, int>>{{"1 2 3\n4 5\n", 2},
                                                {"1 2 3\n\n1 2 3 4\n", 3},
                                                {"x y z\n", 1},
                                                {"1 2 nan\n", 1},
                                                {"1 2 1e9\n", 1},
                                                {std::string(3 << 20, '1') + "\n\n1 2", 1},
                                                {"\n\n\n1 2 3\n1 2 3 x", 5}}) {
    for (const bool file : {false, true}) {
      try {
        file ? map::LoadPointfile(dir.Write("bad.pts", text)) : map::ReadPointfile(text);
        ADD_FAILURE() << text.substr(0, 40);
      } catch (const MapError& e) {
        EXPECT_EQ(e.line(), line) << e.what();
      }
    }
  }
  EXPECT_THROW(map::LoadPointfile(dir / "missing.pts"), platform::FileError);
}

// A box from (a, b, c) to (A, B, C) in the classic face format.
std::string BoxText(int a, int b, int c, int A, int B, int C) {
  char text[512];
  std::snprintf(text, sizeof text,
                "{\n( %d %d %d ) ( %d %d %d ) ( %d %d %d ) T 0 0 0 1 1\n"
                "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) T 0 0 0 1 1\n"
                "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) T 0 0 0 1 1\n"
                "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) T 0 0 0 1 1\n"
                "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) T 0 0 0 1 1\n"
                "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) T 0 0 0 1 1\n}\n",
                a, b, c, a, b + 1, c, a, b, c + 1, a, b, c, a, b, c + 1, a + 1, b, c, a, b, c,
                a + 1, b, c, a, b + 1, c, A, B, C, A, B + 1, C, A + 1, B, C, A, B, C, A + 1, B, C,
                A, B, C + 1, A, B, C, A, B, C + 1, A, B + 1, C);
  return text;
}

TEST(Leak, AShellCrossingInsideAnyWorldBrushIsNoHole) {
  // A room of 512 units with a pillar through its floor in the middle, where
  // the brushes are looked up by place; the path goes down through the floor
  // by the wall, then through the pillar, and out through the bottom.
  const std::string text = "{\n\"classname\" \"worldspawn\"\n" + BoxText(0, 0, -16, 512, 512, 0) +
                           BoxText(0, 0, 256, 512, 512, 272) + BoxText(-16, -16, -16, 0, 528, 272) +
                           BoxText(512, -16, -16, 528, 528, 272) +
                           BoxText(0, -16, -16, 512, 0, 272) + BoxText(0, 512, -16, 512, 528, 272) +
                           BoxText(240, 240, -8, 272, 272, 64) + "}\n";
  const map::MapFile level = map::ReadMap(text);
  ASSERT_TRUE(level.problems.empty());
  const std::vector<Vec3> path = {
      {100, 100, 64}, {100, 100, -4}, {256, 256, -4}, {256, 256, 32}, {256, 256, -15.9}};
  EXPECT_EQ(map::FindHole(level, path), (Vec3{100, 100, 0}));
}

TEST(LeakPicture, ThePngHasValidChunksAndThePicturesSize) {
  const map::Leak leak =
      map::FindLeak(HoleLevel(), map::ReadPointfile(varnel::testing::TestData("rooms3-hole.pts")));
  const map::IndexedImage image = map::DrawLeakPicture(HoleLevel(), leak, 200, 150);
  EXPECT_EQ(image.width, 400);
  EXPECT_EQ(image.height, 300);
  const std::string png = map::EncodePng(image);
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  std::vector<std::string> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(png.data() + at);
    const std::uint32_t size = (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    ASSERT_LE(at + 12 + size, png.size());
    const std::uint8_t* crc = p + 8 + size;
    EXPECT_EQ(map::Crc32(p + 4, size + 4),
              std::uint32_t((crc[0] << 24) | (crc[1] << 16) | (crc[2] << 8) | crc[3]));
    chunks.push_back(png.substr(at + 4, 4));
    at += 12 + size;
  }
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
  // The known check value of CRC-32.
  EXPECT_EQ(map::Crc32(reinterpret_cast<const std::uint8_t*>("123456789"), 9), 0xcbf43926u);
}

}  // namespace
