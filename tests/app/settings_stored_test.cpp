// Stored settings: storing under a typed name, loading and deleting a stored
// file by its name.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/fake_env.h"
#include "platform/platform.h"
#include "settings/presets.h"
#include "settings_env.h"
#include "support/temp_dir.h"

namespace {

using varnel::LevelField;
using varnel::Stage;
using varnel::testing::Row;
using varnel::testing::SettingsEnv;
using varnel::testing::TempDir;
using Names = std::vector<std::string>;

struct StoredEnv : SettingsEnv {
  explicit StoredEnv(const TempDir& dir) : SettingsEnv(dir) { doc.RefreshStoredSettingsList(); }
  void Store(std::optional<std::string> typed) {
    dialogs.answers.push_back(std::move(typed));
    doc.StorePreset();
  }
};

// The section lines of a file, in order.
Names Sections(const std::string& text) {
  Names sections;
  for (const auto& line : platform::SplitLines(text))
    if (!line.empty() && line[0] == '[') sections.push_back(line);
  return sections;
}

TEST(StoredSettings, TheTypedNameBecomesAFileInTheProgramFolder) {
  struct Case {
    std::optional<std::string> typed;
    Names listed;  // the list afterwards; "b.stg" was there before
  } const kCases[] = {
      {"castle", {"b.stg", "castle.stg"}},
      {"castle.stg", {"b.stg", "castle.stg.stg"}},
      {"elsewhere/deeper\\castle", {"b.stg", "castle.stg"}},
      {"../a", {"a.stg", "b.stg"}},
      {"", {"b.stg"}},
      {std::nullopt, {"b.stg"}},  // Cancel or the close box
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed.value_or("(cancel)"));
    TempDir dir;
    dir.Write("b.stg", "");
    StoredEnv env(dir);
    env.Store(c.typed);

    ASSERT_EQ(env.dialogs.calls.size(), 1u);
    EXPECT_EQ(env.dialogs.calls[0].kind, "name");
    EXPECT_EQ(platform::ListFiles(dir.path(), "*"), c.listed);
    EXPECT_EQ(env.doc.preset_names(), c.listed);
  }
}

TEST(StoredSettings, AStoreWritesTheStageSectionsAndKeepsTheRestOfAnExistingFile) {
  TempDir dir;
  dir.Write("castle.stg", "; mine\r\n[qbsp2]\r\nchart=0\r\n[files]\r\nmap=x\r\n");
  StoredEnv env(dir);
  env.doc.SetOptionOn(Row("qbsp2.chart"), true);
  env.doc.SetText(LevelField::Map, "C:\\maps\\castle.map");
  env.Store("castle");

  const std::string text = dir.Read("castle.stg");
  EXPECT_EQ(Sections(text), (Names{"[qbsp2]", "[files]", "[qcsg]", "[vis]", "[qrad]"}));
  EXPECT_EQ(text.rfind("; mine\r\n[qbsp2]\r\nchart=1\r\n", 0), 0u);
  EXPECT_NE(text.find("[files]\r\nmap=x\r\n[qcsg]"), std::string::npos);

  // A new file holds the four stage sections only.
  env.Store("fresh");
  EXPECT_EQ(Sections(dir.Read("fresh.stg")), (Names{"[qcsg]", "[qbsp2]", "[vis]", "[qrad]"}));
}

TEST(StoredSettings, ALoadChangesOnlyTheStageOptions) {
  TempDir dir;
  StoredEnv env(dir);
  // The BSP boxes stored apart from the CSG boxes of the same captions.
  const char* const kBspBoxes[] = {"qbsp2.chart",   "qbsp2.estimate", "qbsp2.noestimate",
                                   "qbsp2.verbose", "qbsp2.low",      "qbsp2.high",
                                   "qbsp2.nolog"};
  for (auto setting : kBspBoxes) env.doc.SetOptionOn(Row(setting), true);
  env.doc.SetOptionText(Row("qrad.fade"), "2");
  env.Store("bsp");

  StoredEnv other(dir);
  other.doc.SetOptionOn(Row("qcsg.chart"), true);
  other.doc.SetText(LevelField::Map, "C:\\m.map");
  other.doc.SetFlag(LevelField::Zhlt, true);
  other.doc.SetStageOn(Stage::Rad, false);
  other.doc.SetWads({"a.wad"});
  other.doc.SetToolNames({"hlcsg.exe", "qbsp2.exe", "vis.exe", "qrad.exe"});
  other.doc.LoadPreset("bsp.stg");

  for (auto setting : kBspBoxes)
    EXPECT_TRUE(other.doc.settings().Option(Row(setting)).on) << setting;
  EXPECT_FALSE(other.doc.settings().Option(Row("qcsg.chart")).on);  // stored unchecked
  EXPECT_EQ(other.doc.settings().Option(Row("qrad.fade")).text, "2");
  EXPECT_EQ(other.doc.settings().map, "C:\\m.map");
  EXPECT_TRUE(other.doc.settings().zhlt);
  EXPECT_FALSE(other.doc.settings().StageOn(Stage::Rad));
  EXPECT_EQ(other.doc.settings().wads, Names{"a.wad"});
  EXPECT_EQ(other.doc.settings().tool_names[0], "hlcsg.exe");
}

TEST(StoredSettings, ALoadOfMissingKeysOrAMissingFileLeavesTheirValues) {
  TempDir dir;
  dir.Write("part.stg", "[qcsg]\r\nglview=1\r\n");
  dir.Write("gone.stg", "[qcsg]\r\nnoclip=1\r\n");
  StoredEnv env(dir);
  env.doc.SetOptionOn(Row("qcsg.v"), true);
  env.doc.SetOptionText(Row("vis.threads"), "4");

  platform::DeleteFile(dir / "gone.stg");
  env.doc.LoadPreset("gone.stg");
  EXPECT_FALSE(env.doc.settings().Option(Row("qcsg.noclip")).on);

  env.doc.LoadPreset("part.stg");
  EXPECT_TRUE(env.doc.settings().Option(Row("qcsg.glview")).on);
  EXPECT_TRUE(env.doc.settings().Option(Row("qcsg.v")).on);
  EXPECT_EQ(env.doc.settings().Option(Row("vis.threads")).text, "4");
}

TEST(StoredSettings, DelRemovesTheNamedFileAndListsTheRest) {
  TempDir dir;
  dir.Write("a.stg", "");
  dir.Write("b.stg", "");
  dir.Write("c.stg", "");
  StoredEnv env(dir);

  env.doc.DeletePreset("b.stg");
  EXPECT_EQ(env.doc.preset_names(), (Names{"a.stg", "c.stg"}));

  // A file removed behind the list's back: nothing happens, the list stays.
  platform::DeleteFile(dir / "c.stg");
  env.doc.DeletePreset("c.stg");
  EXPECT_EQ(env.doc.preset_names(), (Names{"a.stg", "c.stg"}));

  env.doc.DeletePreset("a.stg");
  EXPECT_FALSE(platform::FileExists(dir / "a.stg"));
  EXPECT_TRUE(env.doc.preset_names().empty());
}

TEST(StoredSettings, ANameGivingAHiddenOrEmptyFileNameIsRefused) {
  struct Case {
    std::string typed;
    bool stored;
  } const kCases[] = {
      {"sub/", false},      {".x", false}, {"maps\\.hidden", false}, {"/", false}, {"..", false},
      {"sub/castle", true}, {"x.", true},  {"castle .x", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    TempDir dir;
    dir.Write("b.stg", "");
    StoredEnv env(dir);
    env.Store(c.typed);
    if (c.stored) {
      EXPECT_TRUE(env.prompts.messages.empty());
      EXPECT_EQ(platform::ListFiles(dir.path(), "*.stg").size(), 2u);
    } else {
      EXPECT_EQ(env.prompts.messages, Names{varnel::PresetNameRefused(c.typed)});
      // Nothing written, not even a hidden file; the list as it was.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                              std::filesystem::directory_iterator()),
                1);
      EXPECT_EQ(env.doc.preset_names(), Names{"b.stg"});
    }
  }
}

TEST(StoredSettings, TheListIgnoresLetterCaseAsTheWindowsFileSystemDoes) {
  TempDir dir;
  for (auto name : {"Zeta.stg", "alpha.stg", "CASTLE.STG", "beta.Stg", "notes.txt"})
    dir.Write(name, "[qcsg]\r\nglview=1\r\n");
  StoredEnv env(dir);
  EXPECT_EQ(env.doc.preset_names(), (Names{"alpha.stg", "beta.Stg", "CASTLE.STG", "Zeta.stg"}));
  env.doc.LoadPreset("CASTLE.STG");
  EXPECT_TRUE(env.doc.settings().Option(Row("qcsg.glview")).on);
  env.doc.DeletePreset("CASTLE.STG");
  EXPECT_FALSE(platform::FileExists(dir / "CASTLE.STG"));
}

}  // namespace
