// The level's WAD files checked before a compile: the "wad" key read from the
// level's worldspawn, split as CSG splits it, and each entry looked for where
// CSG will look for it, from the tools folder.
#include <gtest/gtest.h>

#include "compile/wad_check.h"
#include "map/map_file.h"
#include "support/temp_dir.h"

namespace {

using varnel::ToolSystem;
using varnel::testing::TempDir;

TEST(WadCheck, TheKeyIsSplitAtSemicolonsAndNothingElse) {
  struct Case {
    std::string value;
    std::vector<std::string> entries;
  } const kCases[] = {
      {"", {}},
      {"a.wad", {"a.wad"}},
      {"a.wad;b.wad", {"a.wad", "b.wad"}},
      {";a.wad;;b.wad;", {"a.wad", "b.wad"}},  // editors end the list with ';'
      {"a.wad; b.wad", {"a.wad", " b.wad"}},   // the space is part of the name
      {"C:\\Sierra\\valve\\halflife.wad;\\quiver\\valve\\decals.wad",
       {"C:\\Sierra\\valve\\halflife.wad", "\\quiver\\valve\\decals.wad"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(varnel::WadEntries(c.value), c.entries) << c.value;
}

TEST(WadCheck, EachEntryIsLookedForAsGivenFromTheToolsFolder) {
  TempDir dir;
  const std::string tools = dir.path() + "tools";
  dir.Write("tools/found.wad", "WAD3");
  dir.Write("tools/sub/in.wad", "WAD3");
  const std::string elsewhere = dir.Write("textures/abs.wad", "WAD3");
  struct Case {
    std::string value;
    ToolSystem system;
    std::string missing;  // "entry -> place" for each
  } const kCases[] = {
      {"found.wad;sub/in.wad;" + elsewhere, ToolSystem::Posix, ""},
      {"missing.wad", ToolSystem::Posix, "missing.wad -> " + tools + "/missing.wad"},
      {dir.path() + "gone.wad", ToolSystem::Posix,
       dir.path() + "gone.wad -> " + dir.path() + "gone.wad"},
      // CSG on Linux takes a backslash as part of a name, and letters as written.
      {"sub\\in.wad;FOUND.WAD", ToolSystem::Posix,
       "sub\\in.wad -> " + tools + "/sub\\in.wad; FOUND.WAD -> " + tools + "/FOUND.WAD"},
      // A Windows drive path is relative on POSIX, absolute on Windows; so is a
      // path from the drive's root.
      {"C:\\hl\\valve.wad", ToolSystem::Posix,
       "C:\\hl\\valve.wad -> " + tools + "/C:\\hl\\valve.wad"},
      {"C:\\hl\\valve.wad;\\q\\decals.wad", ToolSystem::Windows,
       "C:\\hl\\valve.wad -> C:\\hl\\valve.wad; \\q\\decals.wad -> \\q\\decals.wad"},
      {"", ToolSystem::Posix, ""},
  };
  for (const auto& c : kCases) {
    std::string missing;
    for (const auto& m : varnel::MissingWads(c.value, tools, c.system))
      missing += (missing.empty() ? "" : "; ") + m.entry + " -> " + m.looked_in;
    EXPECT_EQ(missing, c.missing) << c.value;
  }
  EXPECT_EQ(varnel::MissingWadLines({{"C:\\hl\\valve.wad", "/t/C:\\hl\\valve.wad"}}),
            std::vector<std::string>{"C:\\hl\\valve.wad, looked for as /t/C:\\hl\\valve.wad (a "
                                     "Windows path, which names no file here)"});
}

TEST(WadCheck, TheKeyComesFromTheLevelsWorldspawnAndADamagedLevelGivesNone) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string text;
    std::string wad;
  } const kCases[] = {
      {"a level", "// made by hand\n{\n\"classname\" \"worldspawn\"\n\"wad\" \"a.wad;b.wad\"\n}\n",
       "a.wad;b.wad"},
      {"no wad key", "{\n\"classname\" \"worldspawn\"\n}\n", ""},
      {"worldspawn after another entity",
       "{\n\"classname\" \"info_null\"\n\"wad\" \"not.wad\"\n}\n{\n\"classname\" \"worldspawn\"\n"
       "\"wad\" \"w.wad\"\n}\n",
       "w.wad"},
      {"cut short", "{\n\"classname\" \"worldspawn\"\n\"wad\" \"a.wad", ""},
      {"no level at all", std::string("\x00\xff{{\"\n}}", 8), ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(varnel::map::LevelWadKey(dir.Write("level.map", c.text)), c.wad) << c.what;
  }
  EXPECT_EQ(varnel::map::LevelWadKey(dir.path() + "none.map"), "");
  EXPECT_EQ(varnel::map::LevelWadKey(dir.path()), "");  // a folder

  // A generated batch without CSG reads no WAD.
  varnel::LevelSettings s;
  s.tools_folder = dir.path();
  EXPECT_EQ(varnel::LevelMissingWads(s, "x.wad").size(), 1u);
  s.Option(varnel::StageToggle(varnel::Stage::Csg)).on = false;
  EXPECT_TRUE(varnel::LevelMissingWads(s, "x.wad").empty());
  s.generate_batch = false;  // the user's own batch may run it
  EXPECT_EQ(varnel::LevelMissingWads(s, "x.wad").size(), 1u);
}

}  // namespace
