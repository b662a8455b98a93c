// The catalogue of the tools' messages against lines the tools print
// (tests/data/tool_lines.txt): the row each line is, the place it names, and
// the catalogue itself: every row met by some line, no line met by two rows.
#include "compile/tool_messages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "platform/platform.h"
#include "support/test_data.h"

namespace {

struct ToolLine {
  int number = 0;
  std::string id;  // "-": no row
  std::string place;
  std::string line;
};

std::vector<ToolLine> ToolLines() {
  std::vector<ToolLine> lines;
  int number = 0;
  for (const std::string& text :
       platform::SplitLines(varnel::testing::TestData("tool_lines.txt"))) {
    ++number;
    if (text.empty() || text.starts_with('#')) continue;
    const std::size_t a = text.find('|');
    const std::size_t b = text.find('|', a + 1);
    if (a == std::string::npos || b == std::string::npos) {
      ADD_FAILURE() << "tool_lines.txt:" << number << " has no ID|PLACE|LINE";
      continue;
    }
    lines.push_back({number, text.substr(0, a), text.substr(a + 1, b - a - 1), text.substr(b + 1)});
  }
  return lines;
}

TEST(ToolMessages, EachLineIsItsRowWithItsPlace) {
  const auto lines = ToolLines();
  ASSERT_GT(lines.size(), 100u);
  for (const ToolLine& t : lines) {
    SCOPED_TRACE("tool_lines.txt:" + std::to_string(t.number) + ": " + t.line);
    const auto match = varnel::MatchToolMessage(t.line);
    EXPECT_EQ(match ? std::string(match->message->id) : "-", t.id);
    EXPECT_EQ(match ? match->place.Text() : "", t.place);
  }
}

TEST(ToolMessages, EveryRowMeetsALineAndNoLineMeetsTwoRows) {
  const auto lines = ToolLines();
  const auto rows = varnel::ToolMessages();
  std::vector<int> met(rows.size(), 0);
  for (const ToolLine& t : lines) {
    std::vector<std::string> matched;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      varnel::MessagePlace place;
      if (varnel::MatchPattern(rows[i].pattern, varnel::MessageText(t.line), place)) {
        ++met[i];
        matched.emplace_back(rows[i].pattern);
      }
    }
    EXPECT_LE(matched.size(), 1u) << t.line << "\n" << ::testing::PrintToString(matched);
  }
  std::map<std::string_view, varnel::Severity> severities;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const varnel::ToolMessage& row = rows[i];
    SCOPED_TRACE(std::string(row.pattern));
    EXPECT_GT(met[i], 0) << "no line of tool_lines.txt is this row's";
    // The first two bytes pick the rows a line is tried against.
    EXPECT_TRUE(row.pattern.size() >= 2 && row.pattern[0] != '{' && row.pattern[1] != '{');
    EXPECT_FALSE(row.id.empty() || row.title.empty() || row.meaning.empty() || row.todo.empty());
    EXPECT_TRUE(row.meaning.ends_with('.') && row.todo.ends_with('.'));
    // Rows of one fault are one problem: a leak with no other kind of row.
    const auto [kept, fresh] = severities.emplace(row.id, row.severity);
    if (!fresh) {
      EXPECT_EQ(kept->second == varnel::Severity::kLeak, row.severity == varnel::Severity::kLeak);
    }
  }
}

// CSG numbers entities and brushes in the file's order, func_group entities and
// their brushes too, though it merges those into the world. Its lines for
// rooms2-group.map (a texture scale of 0.001 on a brush of the world, of two
// func_group and of a func_wall) name, through the map reader, exactly the
// brushes with that scale.
TEST(ToolMessages, TheBrushALineNamesIsTheLevelsWithFuncGroupsCounted) {
  const std::string text = varnel::testing::TestData("rooms2-group.map");
  const std::vector<std::string> file = platform::SplitLines(text);
  const varnel::map::MapFile level = varnel::map::ReadMap(text);
  const auto scaled = [&](const varnel::map::Brush& brush) {
    return file.at(static_cast<std::size_t>(brush.faces.at(0).line - 1)).ends_with(" 0.001 0.001");
  };
  std::set<const varnel::map::Brush*> named;
  for (const char* line : {
           "    18 /    22  (81%: est. time to completion <1 sec)   Warning: Entity 0, Brush 18: "
           "Malformed texture alignment (texture VARNEL_GREY): Bad surface extents.",
           "    20 /    22  (90%: est. time to completion <1 sec)   Warning: Entity 1, Brush 1: "
           "Malformed texture alignment (texture VARNEL_GREY): Bad surface extents.",
           "    21 /    22  (95%: est. time to completion <1 sec)   Warning: Entity 3, Brush 0: "
           "Malformed texture alignment (texture VARNEL_GREY): Bad surface extents.",
           "Warning: Entity 2, Brush 1: Malformed texture alignment (texture VARNEL_GREY): Bad "
           "surface extents.",
       }) {
    SCOPED_TRACE(line);
    const auto match = varnel::MatchToolMessage(line);
    ASSERT_TRUE(match);
    const varnel::map::Brush* brush =
        varnel::map::ToolBrush(level, match->place.entity, match->place.brush);
    ASSERT_NE(brush, nullptr);
    EXPECT_TRUE(scaled(*brush));
    named.insert(brush);
  }
  std::size_t all = 0;
  for (const auto& entity : level.entities)
    for (const auto& brush : entity.brushes) all += scaled(brush) ? 1 : 0;
  EXPECT_EQ(named.size(), all);
  EXPECT_EQ(level.entities[1].ClassName(), "func_group");
  EXPECT_EQ(level.entities[3].ClassName(), "func_group");
}

TEST(ToolMessages, PatternsTakeNumbersAndTextAsTheToolsPrintThem) {
  struct Case {
    const char* pattern;
    const char* line;
    bool matches;
    const char* place;
  } const kCases[] = {
      {"Entity {entity}, Brush {brush}: x", "Entity 12, Brush 3: x", true, "entity 12, brush 3"},
      {"at ({x}, {y}, {z})", "at ( 356, 356,  36)", true, "at (356 356 36)"},
      {"at ({x} {y} {z})", "at (-1.5 +2 3.)", true, "at (-1.5 2 3)"},
      {"({x})", "(.)", false, ""},
      {"({x})", "(-)", false, ""},
      {"texture {texture} gone", "texture a b gone gone", true, "texture a b gone"},
      {"file {file}", "file  ", false, ""},
      {"{*}: x", "a: b: x", true, ""},
      {"n {n}", "n 1e", false, ""},
      {"n {unknown}", "n 1", false, ""},
      {"n {n", "n 1", false, ""},
      {"{*}{*}", "ab", false, ""},
      {"short", "short and more", false, ""},
      {"Entity {entity}", "Entity 99999999999999", true, ""},
  };
  for (const auto& c : kCases) {
    varnel::MessagePlace place;
    EXPECT_EQ(varnel::MatchPattern(c.pattern, c.line, place), c.matches) << c.pattern << c.line;
    if (c.matches) {
      EXPECT_EQ(place.Text(), c.place) << c.pattern;
    }
  }
}

}  // namespace
