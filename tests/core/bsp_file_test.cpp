// The compiled level's reader against levels the real tools compiled: every
// figure of the tools' own chart for the same file comes out the same, and
// damaged files are refused with what is wrong with them.
#include "map/bsp_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "map/level_limits.h"
#include "map/level_report.h"
#include "map/wad_file.h"
#include "support/test_data.h"

namespace {

namespace map = varnel::map;
using varnel::testing::TestData;

struct ChartRow {
  std::int64_t count = -1;  // -1 for the rows of bytes only ("[variable]")
  std::int64_t bytes = 0;
};

// The tool's chart: "planes  120/32768  2400/655360 ( 0.4%)", "lightdata
// [variable] 138495/50331648 ( 0.3%)" and "1 textures referenced".
std::map<std::string, ChartRow> ReadChart(const std::string& text) {
  std::map<std::string, ChartRow> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string name, first, second;
    words >> name;
    if (name == "*") words >> name;
    words >> first;
    if (first == "textures") {
      rows["textures"].count = std::stoll(name);
      continue;
    }
    words >> second;
    const auto figure = [](const std::string& pair) {
      return std::stoll(pair.substr(0, pair.find('/')));
    };
    if (first.find('/') == std::string::npos && first != "[variable]") continue;
    if (first == "[variable]")
      rows[name] = {-1, figure(second)};
    else
      rows[name] = {figure(first), figure(second)};
  }
  return rows;
}

class ChartOfTheTools : public ::testing::TestWithParam<const char*> {};

TEST_P(ChartOfTheTools, EveryFigureEqualsTheToolsChart) {
  const std::string name = GetParam();
  const map::BspLevel level = map::ReadBsp(TestData(name + ".bsp"));
  const std::map<std::string, ChartRow> chart = ReadChart(TestData(name + ".bsp-chart.txt"));
  ASSERT_EQ(chart.size(), 19u) << "the chart's rows and the count of textures";
  for (const map::Limit& limit : map::Limits()) {
    const auto row = chart.find(std::string(limit.name));
    if (row == chart.end()) continue;  // a limit the tools do not chart
    const std::int64_t figure = map::FigureOf(level, limit);
    if (limit.measure == map::Measure::kRecords) {
      EXPECT_EQ(figure, row->second.count) << limit.name;
      EXPECT_EQ(level.Bytes(limit.lump), row->second.bytes) << limit.name;
    } else if (limit.measure == map::Measure::kBytes) {
      EXPECT_EQ(figure, row->second.bytes) << limit.name;
    } else {
      EXPECT_EQ(figure, row->second.count) << limit.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ChartOfTheTools,
                         ::testing::Values("rooms3", "rooms2-wadinclude", "rooms2-sky"));

TEST(BspFile, EntitiesTexturesAndWadsOfTheLevel) {
  const map::BspLevel plain = map::ReadBsp(TestData("rooms3.bsp"));
  EXPECT_EQ(plain.entities, 11);
  EXPECT_EQ(plain.classes, (std::map<std::string, std::int64_t>{
                               {"worldspawn", 1}, {"light", 9}, {"info_player_start", 1}}));
  EXPECT_EQ(plain.wad_key, "varnel.wad;");
  ASSERT_EQ(plain.textures.size(), 1u);
  EXPECT_EQ(plain.textures[0].name, "varnel_grey");
  EXPECT_FALSE(plain.textures[0].stored);
  EXPECT_EQ(plain.world_extent, 1552);  // the outer walls' far side

  const map::BspLevel included = map::ReadBsp(TestData("rooms2-wadinclude.bsp"));
  ASSERT_EQ(included.textures.size(), 1u);
  EXPECT_TRUE(included.textures[0].stored);

  const map::BspLevel sky = map::ReadBsp(TestData("rooms2-sky.bsp"));
  ASSERT_EQ(sky.textures.size(), 2u);
  EXPECT_EQ(sky.wad_key, "varnel.wad;sky.wad;");
}

// Bytes of the level with a 32-bit number written at an offset.
std::string With(std::string bytes, std::size_t offset, std::int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  return bytes;
}
std::string With16(std::string bytes, std::size_t offset, std::int16_t value) {
  bytes[offset] = static_cast<char>(value & 0xff);
  bytes[offset + 1] = static_cast<char>((value >> 8) & 0xff);
  return bytes;
}
std::int32_t At(const std::string& bytes, std::size_t offset) {
  std::int32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}
std::size_t LumpOffset(map::Lump lump) {
  return 4 + 8 * static_cast<std::size_t>(lump);
}

TEST(BspFile, DamagedFilesAreRefusedWithWhatIsWrong) {
  const std::string good = TestData("rooms3.bsp");
  const std::size_t faces = LumpOffset(map::Lump::kFaces);
  const std::size_t textures = LumpOffset(map::Lump::kTextures);
  const std::size_t first_face = static_cast<std::size_t>(At(good, faces));
  const std::size_t texture_lump = static_cast<std::size_t>(At(good, textures));
  const std::size_t entities = static_cast<std::size_t>(At(good, LumpOffset(map::Lump::kEntities)));
  std::string no_brace = good;
  no_brace[entities + At(good, LumpOffset(map::Lump::kEntities) + 4) - 3] = ' ';  // the last "}"
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } const kCases[] = {
      {"empty", "", "cut short: 0 bytes"},
      {"header cut short", good.substr(0, 100), "cut short: 100 bytes"},
      {"cut short", good.substr(0, good.size() / 2), "lump runs past the end of the file"},
      {"Quake's version", With(good, 0, 29), "version 29, not 30"},
      {"another game", "VBSP" + good.substr(4), "another game"},
      {"offset past the end", With(good, faces, 1 << 30), "the faces lump runs past the end"},
      {"negative offset", With(good, faces, -8), "the faces lump has a negative offset"},
      {"negative size", With(good, faces + 4, -20), "the faces lump has a negative size"},
      {"size past the end", With(good, faces + 4, 0x7fffffff), "the faces lump runs past"},
      {"odd records", With(good, faces + 4, 30),
       "faces lump's 30 bytes are not a whole number of 20-byte records"},
      {"negative texture count", With(good, texture_lump, -1), "negative number of textures: -1"},
      {"texture count past the lump", With(good, texture_lump, 1000),
       "names 1000 textures, more than its 48 bytes hold"},
      {"texture outside its lump", With(good, texture_lump + 4, 4000),
       "texture 0 lies outside the texdata lump"},
      {"negative edge count", With16(good, first_face + 8, -1),
       "face 0 has a negative number of edges"},
      {"edges past the surfedges", With(good, first_face + 4, 1 << 28),
       "face 0 uses surfedges 268435456"},
      {"texinfo past the texinfos", With16(good, first_face + 10, 99),
       "face 0 names texinfo 99 of 3"},
      {"entity text without its end", no_brace, "the last entity does not end"},
  };
  for (const Case& c : kCases) {
    try {
      map::ReadBsp(c.bytes);
      ADD_FAILURE() << c.what << ": read";
    } catch (const map::BspError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

// rooms3.bsp as Blue Shift writes it: the header's first two entries, the
// entities' and the planes', swapped.
std::string BlueShift(std::string bytes) {
  std::swap_ranges(bytes.begin() + 4, bytes.begin() + 12, bytes.begin() + 12);
  return bytes;
}

TEST(BspFile, ABlueShiftLevelReadsAsItsHalfLifeTwin) {
  const std::string bytes = TestData("rooms3.bsp");
  const map::BspLevel plain = map::ReadBsp(bytes);
  const map::BspLevel blue = map::ReadBsp(BlueShift(bytes));
  EXPECT_EQ(plain.variant, map::BspVariant::kHalfLife);
  EXPECT_EQ(blue.variant, map::BspVariant::kBlueShift);
  EXPECT_EQ(blue.count, plain.count);
  EXPECT_EQ(blue.bytes, plain.bytes);
  EXPECT_EQ(blue.entities, 11);
  EXPECT_EQ(blue.classes, plain.classes);
  EXPECT_EQ(blue.alloc_blocks, plain.alloc_blocks);
  EXPECT_TRUE(map::ReportText(map::MakeReport("bs", blue, {}, {}))
                  .starts_with("Level bs (a Blue Shift level)\n"));
  // Its space reads the same too.
  const map::BspSpace space = map::ReadBspSpace(BlueShift(bytes));
  EXPECT_EQ(space.PartCount(), map::ReadBspSpace(bytes).PartCount());
}

TEST(BspFile, ALevelWithoutPlanesOrModelsIsRefused) {
  const std::string good = TestData("rooms3.bsp");
  // Every lump empty, as in the file of fifteen empty lumps.
  std::string empty(4 + 8 * map::kLumpCount, '\0');
  empty = With(empty, 0, map::kBspVersion);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } const cases[] = {
      {"no lumps", empty, "the level has no planes: the planes lump is empty"},
      {"no planes", With(good, LumpOffset(map::Lump::kPlanes) + 4, 0), "the level has no planes"},
      {"no models", With(good, LumpOffset(map::Lump::kModels) + 4, 0), "the level has no models"},
      {"Blue Shift without planes", BlueShift(With(good, LumpOffset(map::Lump::kPlanes) + 4, 0)),
       "the level has no planes"},
  };
  for (const Case& c : cases) {
    for (const bool space : {false, true}) {
      try {
        if (space)
          map::ReadBspSpace(c.bytes);
        else
          map::ReadBsp(c.bytes);
        ADD_FAILURE() << c.what << ": read";
      } catch (const map::BspError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
            << c.what << ": " << e.what();
      }
    }
  }
}

// The world's tree of a damaged file: refused, never walked out of bounds or
// round a loop.
TEST(BspFile, ADamagedTreeIsRefused) {
  const std::string good = TestData("rooms3.bsp");
  const std::size_t nodes = static_cast<std::size_t>(At(good, LumpOffset(map::Lump::kNodes)));
  const std::size_t world = static_cast<std::size_t>(At(good, LumpOffset(map::Lump::kModels)));
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } const cases[] = {
      {"a plane past the planes", With(good, nodes, 1 << 20), "node 0 names plane 1048576"},
      {"a child past the nodes", With16(good, nodes + 4, 30000), "node 0 names node 30000"},
      {"a child past the leaves", With16(good, nodes + 4, -30000), "node 0 names leaf 29999"},
      {"a loop", With16(good, nodes + 4, 0), "node 0 names node 0 as its child"},
      {"the world's head past the nodes", With(good, world + 36, 1 << 20),
       "the world model names node 1048576"},
  };
  for (const Case& c : cases) {
    try {
      map::ReadBspSpace(c.bytes);
      ADD_FAILURE() << c.what << ": read";
    } catch (const map::BspError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

// A world reaching far out (damage, or a hostile file) is far past the coordinate
// limit, never a figure that wrapped round.
TEST(BspFile, AWorldFarOutIsFarPastTheCoordinateLimit) {
  std::string bytes = TestData("rooms3.bsp");
  const std::size_t world = static_cast<std::size_t>(At(bytes, LumpOffset(map::Lump::kModels)));
  const float far = 3.3e33f;
  std::memcpy(&bytes[world], &far, sizeof far);
  const map::BspLevel level = map::ReadBsp(bytes);
  for (const map::Limit& limit : map::Limits()) {
    if (limit.name != "coordinates") continue;
    EXPECT_GT(map::FigureOf(level, limit), limit.most);
    EXPECT_EQ(map::FigureOf(level, limit), std::int64_t{1000000000000000});
  }
}

TEST(WadFile, NamesOfTheTexturesAndDamagedDirectories) {
  const std::string wad = TestData("varnel.wad");
  EXPECT_EQ(map::ReadWadNames(wad), std::vector<std::string>{"varnel_grey"});
  struct Case {
    std::string bytes;
    const char* message;
  } const kCases[] = {
      {"WAD3", "less than its header"},
      {"PK\3\4" + wad.substr(4), "begins with neither WAD3 nor WAD2"},
      {With(wad, 4, -1), "negative number of entries"},
      {With(wad, 4, 2), "runs past the end"},
      {With(wad, 8, 0x7ffffff0), "runs past the end"},
  };
  for (const Case& c : kCases) {
    try {
      map::ReadWadNames(c.bytes);
      ADD_FAILURE() << c.message << ": read";
    } catch (const map::WadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
