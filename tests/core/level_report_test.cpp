// The level report from a compiled level's files: the history of its figures
// from one compile to the next, the textures the game will miss, and the rows
// in the order of how full they are.
#include "map/level_report.h"

#include <gtest/gtest.h>

#include "compile/compile_report.h"
#include "map/level_history.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace {

namespace map = varnel::map;
using varnel::testing::TempDir;
using varnel::testing::TestData;
using varnel::testing::TestDataPath;

const map::ReportRow& Row(const map::LevelReport& report, std::string_view name) {
  for (const map::ReportRow& row : report.rows)
    if (row.limit->name == name) return row;
  throw std::runtime_error("no row " + std::string(name));
}

TEST(LevelReport, HistoryFromTheFirstCompileOn) {
  TempDir dir;
  const std::string history = varnel::HistoryPath(dir.path() + "files", "rooms3");
  const varnel::ReportFiles files{TestDataPath("rooms3.bsp"), TestDataPath(""), history};

  // The first compile: nothing to compare with, and the folders are made.
  map::LevelReport first = varnel::ReportLevel(files);
  EXPECT_FALSE(Row(first, "planes").last);
  EXPECT_EQ(first.Status(), "coordinates 1552 of 4096, no earlier compile");
  EXPECT_EQ(varnel::KeepFigures(first, history), "");

  // A compile with other figures: the change since the last and the best.
  map::Compile earlier = first.Figures("2026-01-02 03:04:05");
  earlier.figures["AllocBlock"] = 7;
  earlier.figures["planes"] = 100;
  earlier.figures["lightdata"] = 0;  // a compile without RAD
  dir.Write("files/vc/rooms3/rooms3.figures",
            dir.Read("files/vc/rooms3/rooms3.figures") + map::HistoryLine(earlier) + "\n");
  const map::LevelReport second = varnel::ReportLevel(files);
  EXPECT_EQ(Row(second, "AllocBlock").last, 7);
  EXPECT_EQ(Row(second, "AllocBlock").best, 4);
  EXPECT_EQ(Row(second, "planes").best, 100);
  EXPECT_EQ(Row(second, "lightdata").last, 0);
  EXPECT_EQ(Row(second, "lightdata").best, Row(second, "lightdata").figure);
  EXPECT_EQ(map::ChangeText(Row(second, "planes").figure, Row(second, "planes").last), "+20");
  EXPECT_EQ(second.Status(), "coordinates 1552 of 4096, no change since the last compile");
  EXPECT_EQ(varnel::KeepFigures(second, history), "");
  EXPECT_EQ(map::ReadHistory(dir.Read("files/vc/rooms3/rooms3.figures")).compiles.size(), 3u);

  // The history removed: a first compile again.
  std::filesystem::remove(history);
  EXPECT_FALSE(Row(varnel::ReportLevel(files), "AllocBlock").last);
}

TEST(LevelReport, DamagedHistoryIsToldAndKept) {
  TempDir dir;
  const std::string damaged =
      "2026-01-02 03:04:05 planes=90 AllocBlock=3\n"
      "2026-01-0\n"
      "2026-01-03 03:04:05 planes=abc\n" +
      std::string("\0\xff\x01", 3) + "\n";
  const std::string history = dir.Write("rooms3.figures", damaged);
  const map::LevelReport report =
      varnel::ReportLevel({TestDataPath("rooms3.bsp"), TestDataPath(""), history});
  EXPECT_EQ(Row(report, "planes").last, 90);
  ASSERT_EQ(report.history_problems.size(), 3u);
  EXPECT_NE(report.history_problems[0].find("line 2: it does not begin with the date"),
            std::string::npos);
  EXPECT_NE(report.history_problems[1].find("line 3: \"planes=abc\" is no name=figure"),
            std::string::npos);

  // The damaged lines stay in the file; the new compile goes after them.
  EXPECT_EQ(varnel::KeepFigures(report, history), "");
  const std::string kept = dir.Read("rooms3.figures");
  EXPECT_NE(kept.find(damaged), std::string::npos);
  EXPECT_EQ(map::ReadHistory(kept).compiles.size(), 2u);

  // A history that cannot be read is told, and left alone.
  std::filesystem::create_directories(dir / "folder.figures");
  const map::LevelReport unread =
      varnel::ReportLevel({TestDataPath("rooms3.bsp"), TestDataPath(""), dir / "folder.figures"});
  ASSERT_EQ(unread.history_problems.size(), 1u);
  EXPECT_NE(varnel::KeepFigures(unread, dir / "folder.figures"), "");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.figures"));
}

TEST(LevelReport, TheHistoryStaysSmall) {
  std::string text;
  for (std::size_t i = 0; i < map::kHistoryLines + 20; ++i)
    text = map::AddToHistory(text, {"2026-01-02 03:04:05", {{"planes", std::int64_t(i)}}});
  const map::History history = map::ReadHistory(text);
  EXPECT_EQ(history.compiles.size(), map::kHistoryLines - 1);  // the heading is a line
  EXPECT_EQ(*history.Last("planes"), std::int64_t(map::kHistoryLines + 19));
  EXPECT_TRUE(history.problems.empty());
}

TEST(LevelReport, TexturesNeitherInTheLevelNorInItsWads) {
  TempDir dir;
  const std::string bsp = TestDataPath("rooms2-sky.bsp");  // names varnel.wad and sky.wad
  struct Case {
    std::vector<std::string> wads_in_tools;
    std::vector<std::string> missing;
  } const kCases[] = {
      {{"varnel.wad", "sky.wad"}, {}},
      {{"varnel.wad"}, {"sky"}},
      {{}, {"varnel_grey", "sky"}},
  };
  for (const Case& c : kCases) {
    TempDir tools;
    for (const std::string& wad : c.wads_in_tools) tools.Write(wad, TestData(wad));
    const map::LevelReport report = varnel::ReportLevel({bsp, tools.path(), ""});
    EXPECT_EQ(report.missing_textures, c.missing) << c.wads_in_tools.size();
    ASSERT_EQ(report.wads.size(), 2u);
    for (const map::ReportWad& wad : report.wads)
      EXPECT_EQ(wad.problem.empty(),
                std::count(c.wads_in_tools.begin(), c.wads_in_tools.end(), wad.entry) == 1)
          << wad.entry << ": " << wad.problem;
  }
  // A texture stored in the level needs no WAD.
  const map::LevelReport included =
      varnel::ReportLevel({TestDataPath("rooms2-wadinclude.bsp"), dir.path(), ""});
  EXPECT_TRUE(included.missing_textures.empty());
  EXPECT_EQ(included.stored_textures, std::vector<std::string>{"varnel_grey"});
}

TEST(LevelReport, FullestRowsFirstWarningsAndLimitsPassed) {
  map::BspLevel level = map::ReadBsp(TestData("rooms3.bsp"));
  level.alloc_blocks = 52;    // 81%
  level.world_leaves = 9000;  // past the game's 8192
  map::History history;
  history.compiles.push_back({"2026-01-02 03:04:05", {{"AllocBlock", 46}}});
  const map::LevelReport report = map::MakeReport("big", level, history, {});
  EXPECT_EQ(report.Status(), "worldleaves 9000 of 8192, no earlier compile");
  EXPECT_EQ(report.rows[0].limit->name, "worldleaves");
  EXPECT_EQ(report.rows[0].state, map::RowState::kPassed);
  EXPECT_EQ(report.rows[1].limit->name, "AllocBlock");
  EXPECT_EQ(report.rows[1].state, map::RowState::kWarning);
  EXPECT_EQ(report.rows[2].state, map::RowState::kFine);
  EXPECT_TRUE(report.Passed());
  EXPECT_EQ(map::MakeReport("big", level, {}, {}, 90).rows[1].state, map::RowState::kFine);
  level.world_leaves = 57;
  EXPECT_EQ(map::MakeReport("big", level, history, {}).Status(),
            "AllocBlock 52 of 64, +6 since the last compile");
  EXPECT_NE(map::ReportText(report).find("PASSED worldleaves: "), std::string::npos);
  EXPECT_NE(map::ReportJson(report).find("\"passed\": true"), std::string::npos);
}

}  // namespace
