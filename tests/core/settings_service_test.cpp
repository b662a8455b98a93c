// The settings services on plain values: the settings file, stored settings and
// the WAD list, on real files in a temporary folder.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "settings/presets.h"
#include "settings/settings_file.h"
#include "settings/wad_list.h"
#include "support/temp_dir.h"

namespace {

using varnel::LevelSettings;
using varnel::OptionKind;
using varnel::testing::TempDir;

// Every value the settings file keeps changed from a fresh level's.
LevelSettings EveryValueChanged() {
  // Starting from a fresh value matters: a setting that a save or load drops comes back as its
  // default and then differs from what is set here.
  LevelSettings s;
  for (const varnel::OptionRow& row : varnel::OptionCatalogue()) {
    if (row.kind == OptionKind::List) continue;
    s.Option(row).on = !s.Option(row).on;
    // Each text carries its own setting's name, so two values swapped between keys show up. The
    // outer blanks and the "=" check that the file keeps them.
    s.Option(row).text = " a = b " + std::string(row.setting) + " ";
    // A switch keeps no text, an edit no state.
    if (row.kind == OptionKind::Switch || row.kind == OptionKind::LogSwitch ||
        row.kind == OptionKind::WadInclude || row.kind == OptionKind::StageToggle)
      s.Option(row).text.clear();
    else
      s.Option(row).on = false;
  }
  s.map = "C:\\maps\\castle.map";
  s.bsp_folder = "/maps out";
  s.tools_folder = "tools";
  s.game = "hl.exe";
  s.command_line = "-dev";
  s.generate_batch = s.version_control = s.run = false;
  s.zhlt = true;
  // 17 lies inside the range of 1 to 60 minutes that a load enforces, so it comes back unchanged.
  s.versions = {false, 17, true};
  // The empty entry in the middle must survive as a blank line in the list file, keeping the order
  // and count of the entries.
  s.wads = {"town.wad", "", "base.wad"};
  return s;
}

TEST(SettingsService, ASavedValueLoadsBackWholeAndUnknownLinesStay) {
  TempDir dir;
  const std::string hand_made = "; by hand\n[mine]\nanything = at all\n[ztools]\nqcsgName=zcsg\n";
  const std::string path = dir.Write("varnel.ini", hand_made);
  LevelSettings saved = EveryValueChanged();
  varnel::SaveSettings(path, dir.path(), saved);

  const std::string text = dir.Read("varnel.ini");
  // Searching backwards from position 0 can match only at the very start, so this demands that the
  // hand-written lines still open the file byte for byte, LF line ends included.
  EXPECT_EQ(text.rfind(hand_made, 0), 0u) << text;
  EXPECT_EQ(dir.Read("VARNEL_WADS.cgf"), "town.wad\r\n\r\nbase.wad\r\n");
  // A second save of the same value writes the same bytes.
  varnel::SaveSettings(path, dir.path(), saved);
  EXPECT_EQ(dir.Read("varnel.ini"), text);

  const LevelSettings loaded = varnel::LoadSettings(path, dir.path(), {}, LevelSettings());
  // The save left the hand-written qcsgName=zcsg in [ztools] alone, and the load picks it up
  // because ZHLT is on. It is the one place where the loaded value differs from the saved one.
  saved.tool_names[0] = "zcsg";  // ZHLT on: the [ztools] names
  EXPECT_TRUE(loaded == saved);
}

TEST(SettingsService, OverridesWinOverTheFileWhichStaysAsItWas) {
  TempDir dir;
  const std::string path =
      dir.Write("varnel.ini", "[qrad]\r\nbounce=8\r\n[files]\r\nmap=a.map\r\n");
  // The first override replaces a key the file has, the second supplies one it lacks. Both go
  // through the same reading as file values, so 99 minutes is cut to 60.
  const std::vector<varnel::SettingsOverride> overrides = {{"qrad", "bounce", "2"},
                                                           {"buttons", "VCTimer", "99"}};
  const LevelSettings s = varnel::LoadSettings(path, dir.path(), overrides, LevelSettings());
  EXPECT_EQ(s.Option(*varnel::FindOptionBySetting("qrad", "bounce")).text, "2");
  EXPECT_EQ(s.map, "a.map");
  EXPECT_EQ(s.versions.minutes, 60);  // brought into range
  EXPECT_EQ(dir.Read("varnel.ini"), "[qrad]\r\nbounce=8\r\n[files]\r\nmap=a.map\r\n");
}

TEST(SettingsService, WhatALoadTakesFromTheFile) {
  TempDir dir;
  // The timer is held to at least 1, so 0 becomes 1; "x" is no number and gives 5, as a missing
  // key does; 0x1e is read as hex, 30. In the last row ZHLT was on before the load and stays on,
  // yet the name comes from [tools] because the file says 0.
  struct Case {
    const char* file;
    bool zhlt_before;
    bool zhlt;
    int minutes;
    std::string csg_tool;
  } const kCases[] = {
      {"", false, false, 5, "qcsg.exe"},
      {"[buttons]\r\nZHLT=1\r\nVCTimer=0\r\n[tools]\r\nqcsgName=a\r\n[ztools]\r\nqcsgName=z\r\n",
       false, true, 1, "z"},
      {"[buttons]\r\nZHLT=0\r\nVCTimer=x\r\n[tools]\r\nqcsgName=a\r\n", false, false, 5, "a"},
      // A load turns ZHLT on, never off; the file's own switch picks the names.
      {"[buttons]\r\nZHLT=0\r\nVCTimer=0x1e\r\n[tools]\r\nqcsgName=a\r\n", true, true, 30, "a"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir.Write("varnel.ini", c.file);
    LevelSettings before;
    before.zhlt = c.zhlt_before;
    const LevelSettings s = varnel::LoadSettings(path, dir.path(), {}, before);
    EXPECT_EQ(s.zhlt, c.zhlt);
    EXPECT_EQ(s.versions.minutes, c.minutes);
    EXPECT_EQ(s.ToolName(varnel::Stage::Csg), c.csg_tool);
    EXPECT_TRUE(s.wads.empty());  // no WAD list file
  }
}

TEST(Presets, KeepTheStagesOnlyAndAreFoundByName) {
  TempDir dir;
  LevelSettings s = EveryValueChanged();
  // Only the part after the last separator names the preset: "some/folder/Fast" becomes Fast.stg
  // directly in the given folder, and "some/folder" need not exist.
  const auto path = varnel::PresetPathForName(dir.path(), "some/folder/Fast");
  ASSERT_TRUE(path);
  EXPECT_EQ(platform::ExpandFileName(*path), dir / "Fast.stg");
  varnel::SavePreset(*path, s);
  const std::string text = dir.Read("Fast.stg");
  EXPECT_NE(text.find("[qrad]"), std::string::npos);
  for (const char* other : {"[files]", "[buttons]", "[logging]"})
    EXPECT_EQ(text.find(other), std::string::npos) << other;

  // Loaded over a fresh value: the stages' options come, the rest stays.
  const LevelSettings loaded = varnel::LoadPreset(*path, {}, LevelSettings());
  // The options are compared key by key, since the two values as a whole differ: the preset holds
  // nothing of the map, folders or buttons changed in s.
  for (const varnel::SettingsKey& k : varnel::StageSettingsKeys()) {
    const varnel::OptionRow& row = varnel::KeyOption(k);
    EXPECT_EQ(loaded.Option(row), s.Option(row)) << row.setting;
  }
  EXPECT_EQ(loaded.map, "");
  EXPECT_TRUE(loaded.StageOn(varnel::Stage::Vis));

  dir.Write("fast.stg.bak", "");
  dir.Write("alpha.STG", "");
  // The extension matches in any case but must come last, which leaves out fast.stg.bak. Names
  // keep their spelling on disk, and the order ignores case: by bytes, "F" would come before "a".
  EXPECT_EQ(varnel::ListPresets(dir.path()), (std::vector<std::string>{"alpha.STG", "Fast.stg"}));
  // A name is found with or without its extension and in any case, and the answer is the file's
  // own spelling. It must match whole, so "fas" finds nothing.
  EXPECT_EQ(varnel::FindPreset(dir.path(), "Fast"), "Fast.stg");
  EXPECT_EQ(varnel::FindPreset(dir.path(), "FAST.stg"), "Fast.stg");
  EXPECT_EQ(varnel::FindPreset(dir.path(), "alpha"), "alpha.STG");
  EXPECT_EQ(varnel::FindPreset(dir.path(), "fas"), std::nullopt);
  EXPECT_TRUE(varnel::DeletePreset(*path));
  // The first call removed the file, so a second finds nothing to delete and says so by returning
  // false.
  EXPECT_FALSE(varnel::DeletePreset(*path));
  EXPECT_EQ(varnel::FindPreset(dir.path(), "Fast"), std::nullopt);
}

TEST(Presets, ANameThatGivesNoVisibleFileIsRefused) {
  // The rule applies to what is left once the folder part is taken off: "folder/" leaves an empty
  // name and "a/.b" leaves ".b".
  for (const char* typed : {"", "folder/", ".hidden", "a/.b"})
    EXPECT_EQ(varnel::PresetPathForName("/files", typed), std::nullopt) << typed;
  EXPECT_EQ(varnel::PresetNameRefused(".x"),
            "Cannot store settings as \".x\":\nthe name after any folder part must not be empty "
            "or begin with a dot.");
}

TEST(WadList, AddsAWadByItsNameOnceAndReadsAMissingListAsEmpty) {
  std::vector<std::string> wads = {"halflife.wad"};
  EXPECT_TRUE(varnel::AddWad(wads, "/games/valve/My Level.wad"));
  // Both kinds of slash end the folder part, and names are compared without regard to case. A
  // refused WAD leaves the list as it was, so the spelling added first is the one kept.
  EXPECT_FALSE(varnel::AddWad(wads, "C:\\other\\HALFLIFE.WAD"));
  EXPECT_FALSE(varnel::AddWad(wads, "my level.WAD"));
  EXPECT_EQ(wads, (std::vector<std::string>{"halflife.wad", "My Level.wad"}));

  TempDir dir;
  EXPECT_TRUE(varnel::LoadWadList(dir.path()).empty());
  varnel::SaveWadList(dir.path(), wads);
  // The order, the spelling and the blank inside "My Level.wad" all have to come back from the
  // file.
  EXPECT_EQ(varnel::LoadWadList(dir.path()), wads);
}

}  // namespace
