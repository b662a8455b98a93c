// Stored settings: storing under a typed name, loading and deleting the
// selected file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/fake_env.h"
#include "platform/platform.h"
#include "settings/presets.h"
#include "settings_env.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::SettingsEnv;
using varnel::testing::TempDir;
using Names = std::vector<std::string>;

struct StoredEnv : SettingsEnv {
  explicit StoredEnv(const TempDir& dir) : SettingsEnv(dir) { logic.RefreshStoredSettingsList(); }
  void Store(std::optional<std::string> typed) {
    dialogs.answers.push_back(std::move(typed));
    logic.StorePreset();
  }
  void Select(const std::string& name) {
    const Names names = ui.Items("listSettings");
    ui.SetItemIndex("listSettings",
                    static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()));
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
    env.ui.SetItemIndex("listSettings", -1);
    env.Store(c.typed);

    ASSERT_EQ(env.dialogs.calls.size(), 1u);
    EXPECT_EQ(env.dialogs.calls[0].kind, "name");
    EXPECT_EQ(platform::ListFiles(dir.path(), "*"), c.listed);
    EXPECT_EQ(env.ui.Items("listSettings"), c.listed);
    // A store refreshes the list and selects its first file; nothing else does.
    EXPECT_EQ(env.ui.ItemIndex("listSettings"), c.listed.size() > 1 ? 0 : -1);
  }
}

TEST(StoredSettings, AStoreWritesTheStageSectionsAndKeepsTheRestOfAnExistingFile) {
  TempDir dir;
  dir.Write("castle.stg", "; mine\r\n[qbsp2]\r\nchart=0\r\n[files]\r\nmap=x\r\n");
  StoredEnv env(dir);
  env.ui.SetChecked("btnQBSPChart", true);
  env.ui.SetText("edMAP", "C:\\maps\\castle.map");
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
  for (auto name : {"btnQBSPChart", "btnQBSPEstimate", "btnQBSPNoestimate", "btnQBSPVerbose",
                    "btnQBSPLow", "btnQBSPHigh", "btnQBSPNolog"})
    env.ui.SetChecked(name, true);
  env.ui.SetText("edQRADFade", "2");
  env.Store("bsp");

  StoredEnv other(dir);
  other.ui.SetChecked("btnQCSGChart", true);
  other.ui.SetText("edMAP", "C:\\m.map");
  other.ui.SetChecked("btnZHLT", true);
  other.ui.SetChecked("btnQRAD", false);
  other.ui.SetItems("listWAD", {"a.wad"});
  other.logic.ToolNames[0] = "hlcsg.exe";
  other.Select("bsp.stg");
  other.logic.LoadSelectedPreset();

  for (auto name : {"btnQBSPChart", "btnQBSPEstimate", "btnQBSPNoestimate", "btnQBSPVerbose",
                    "btnQBSPLow", "btnQBSPHigh", "btnQBSPNolog"})
    EXPECT_TRUE(other.ui.Checked(name)) << name;
  EXPECT_FALSE(other.ui.Checked("btnQCSGChart"));  // stored unchecked
  EXPECT_EQ(other.ui.Text("edQRADFade"), "2");
  EXPECT_EQ(other.ui.Text("edMAP"), "C:\\m.map");
  EXPECT_TRUE(other.ui.Checked("btnZHLT"));
  EXPECT_FALSE(other.ui.Down("btnQRAD"));
  EXPECT_EQ(other.ui.Items("listWAD"), Names{"a.wad"});
  EXPECT_EQ(other.logic.ToolNames[0], "hlcsg.exe");
}

TEST(StoredSettings, ALoadOfMissingKeysOrAMissingFileLeavesTheirControls) {
  TempDir dir;
  dir.Write("part.stg", "[qcsg]\r\nglview=1\r\n");
  dir.Write("gone.stg", "[qcsg]\r\nnoclip=1\r\n");
  StoredEnv env(dir);
  env.ui.SetChecked("btnQCSGV", true);
  env.ui.SetText("edVISThreads", "4");

  env.Select("gone.stg");
  platform::DeleteFile(dir / "gone.stg");
  env.logic.LoadSelectedPreset();
  EXPECT_FALSE(env.ui.Checked("btnQCSGNoclip"));

  env.Select("part.stg");
  env.logic.LoadSelectedPreset();
  EXPECT_TRUE(env.ui.Checked("btnGlview"));
  EXPECT_TRUE(env.ui.Checked("btnQCSGV"));
  EXPECT_EQ(env.ui.Text("edVISThreads"), "4");

  // Nothing selected: nothing loaded.
  dir.Write("part.stg", "[qcsg]\r\nglview=0\r\n");
  env.ui.SetItemIndex("listSettings", -1);
  env.logic.LoadSelectedPreset();
  EXPECT_TRUE(env.ui.Checked("btnGlview"));
}

TEST(StoredSettings, DelRemovesTheSelectedFileAndSelectsTheFirst) {
  TempDir dir;
  dir.Write("a.stg", "");
  dir.Write("b.stg", "");
  dir.Write("c.stg", "");
  StoredEnv env(dir);

  env.Select("b.stg");
  env.logic.DeleteSelectedPreset();
  EXPECT_EQ(env.ui.Items("listSettings"), (Names{"a.stg", "c.stg"}));
  EXPECT_EQ(env.ui.ItemIndex("listSettings"), 0);

  // A file removed behind the list's back: nothing happens, the list stays.
  platform::DeleteFile(dir / "c.stg");
  env.Select("c.stg");
  env.logic.DeleteSelectedPreset();
  EXPECT_EQ(env.ui.Items("listSettings"), (Names{"a.stg", "c.stg"}));
  EXPECT_EQ(env.ui.ItemIndex("listSettings"), 1);

  env.ui.SetItemIndex("listSettings", -1);
  env.logic.DeleteSelectedPreset();
  EXPECT_TRUE(platform::FileExists(dir / "a.stg"));

  env.Select("a.stg");
  env.logic.DeleteSelectedPreset();
  EXPECT_FALSE(platform::FileExists(dir / "a.stg"));
  EXPECT_TRUE(env.ui.Items("listSettings").empty());
  EXPECT_EQ(env.ui.ItemIndex("listSettings"), -1);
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
      EXPECT_EQ(env.ui.Items("listSettings"), Names{"b.stg"});
    }
  }
}

TEST(StoredSettings, TheListIgnoresLetterCaseAsTheWindowsFileSystemDoes) {
  TempDir dir;
  for (auto name : {"Zeta.stg", "alpha.stg", "CASTLE.STG", "beta.Stg", "notes.txt"})
    dir.Write(name, "[qcsg]\r\nglview=1\r\n");
  StoredEnv env(dir);
  EXPECT_EQ(env.ui.Items("listSettings"),
            (Names{"alpha.stg", "beta.Stg", "CASTLE.STG", "Zeta.stg"}));
  env.Select("CASTLE.STG");
  env.logic.LoadSelectedPreset();
  EXPECT_TRUE(env.ui.Checked("btnGlview"));
  env.logic.DeleteSelectedPreset();
  EXPECT_FALSE(platform::FileExists(dir / "CASTLE.STG"));
}

}  // namespace
