// The browse buttons and the editors' open and save buttons, answered through the
// fake dialogs.
#include <gtest/gtest.h>

#include "app/fake_env.h"
#include "core/rtf_text.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using varnel::LevelDocument;
using varnel::LevelField;
using varnel::testing::FakeEnv;
using varnel::testing::Row;
using varnel::testing::TempDir;

struct Browse {
  void (LevelDocument::*handler)();
  const char* kind;
  const char* title;
  int filter_index;
  LevelField field;  // Option: the lights file
};

const Browse kBrowse[] = {
    {&LevelDocument::BrowseMap, "open", "Select MAP File", 1, LevelField::Map},
    {&LevelDocument::BrowseGame, "open", "Select Half-Life EXE File", 3, LevelField::Game},
    {&LevelDocument::BrowseLightsFile, "open", "Select RAD File", 4, LevelField::Option},
    {&LevelDocument::BrowseBspFolder, "folder", "", 0, LevelField::BspFolder},
    {&LevelDocument::BrowseToolsFolder, "folder", "", 0, LevelField::ToolsFolder},
};

// The text of the field a browse button fills.
std::string FieldText(const LevelDocument& doc, LevelField field) {
  return field == LevelField::Option ? doc.settings().Option(Row("qrad.lights")).text
                                     : varnel::TextField(doc.settings(), field);
}

TEST(BrowseButtons, FillTheirFieldOnConfirmationOnly) {
  for (const Browse& b : kBrowse) {
    SCOPED_TRACE(static_cast<int>(b.field));
    FakeEnv env;
    if (b.field == LevelField::Option)
      env.doc.SetOptionText(Row("qrad.lights"), "before");
    else
      env.doc.SetText(b.field, "before");
    (env.doc.*b.handler)();  // cancelled
    EXPECT_EQ(FieldText(env.doc, b.field), "before");

    env.dialogs.answers.push_back("/chosen/path");
    (env.doc.*b.handler)();
    EXPECT_EQ(FieldText(env.doc, b.field), "/chosen/path");
    ASSERT_EQ(env.dialogs.calls.size(), 2u);
    EXPECT_EQ(env.dialogs.calls[1].kind, b.kind);
    EXPECT_EQ(env.dialogs.calls[1].title, b.title);
    EXPECT_EQ(env.dialogs.calls[1].filter_index, b.filter_index);
  }
}

// A picker opens at its field's folder, else at the level's, else (nothing
// named) where the desktop keeps the user's documents.
TEST(BrowseButtons, APickerOpensAtItsFieldsFolderElseTheLevels) {
  TempDir dir;
  FakeEnv env;
  const auto start = [&] { return env.dialogs.calls.back().start; };
  env.doc.BrowseToolsFolder();
  EXPECT_EQ(start(), "");
  env.doc.SetText(LevelField::Map, dir.Write("maps/castle.map", ""));
  env.doc.BrowseToolsFolder();
  EXPECT_EQ(start(), platform::ExtractFilePath(dir / "maps/castle.map"));
  env.doc.SetText(LevelField::ToolsFolder, dir / "tools");
  env.doc.BrowseToolsFolder();  // not there: the folder that would hold it
  EXPECT_EQ(start(), platform::ExtractFilePath(dir / "tools"));
  platform::CreateDir(dir / "tools");
  env.doc.BrowseToolsFolder();
  EXPECT_EQ(start(), dir / "tools");
  env.doc.SetText(LevelField::Game, dir.Write("game/hl.exe", "MZ"));
  env.doc.BrowseGame();
  EXPECT_EQ(start(), platform::ExtractFilePath(dir / "game/hl.exe"));
}

TEST(BrowseButtons, ChoosingAMapRefreshesTheVersionListOnlyWithVersionControlOn) {
  TempDir dir;
  dir.Write("vc/castle/castle001.map", "v1");
  dir.Write("vc/previous/previous001.map", "v1");
  const std::string map = dir.Write("maps/castle.map", "working");
  for (bool version_control : {true, false}) {
    FakeEnv env;
    env.doc.UseFiles(dir.path(), "");
    // The list shows another level's versions.
    env.doc.SetText(LevelField::Map, dir.Write("maps/previous.map", "working"));
    env.doc.RefreshVersionList();
    env.doc.SetFlag(LevelField::VersionControl, version_control);
    env.dialogs.answers.push_back(map);
    env.doc.BrowseMap();
    std::vector<std::string> listed;
    for (int n : env.doc.versions().Numbers()) listed.push_back(env.doc.versions().Name(n));
    EXPECT_EQ(listed, std::vector<std::string>{version_control ? "castle001" : "previous001"});
  }
}

TEST(BatchEditor, OpenAndSaveKeepTheBytes) {
  TempDir dir;
  const std::string bytes = "qcsg.exe  \"C:\\maps\\castle\"\r\n\r\nCOPY \"a b.bsp\" \"x\"\r\n";
  const std::string source = dir.Write("in.bat", bytes);
  FakeEnv env;
  env.dialogs.answers = {source, dir / "out"};
  env.doc.OpenBatchFile();
  env.doc.SaveBatchFile();
  EXPECT_EQ(env.dialogs.calls[0].title, "Open BAT File");
  EXPECT_EQ(env.dialogs.calls[1].kind, "save");
  EXPECT_EQ(env.dialogs.calls[1].title, "Save BAT File");
  EXPECT_EQ(env.dialogs.calls[1].filter_index, 2);
  EXPECT_EQ(dir.Read("out"), bytes);  // no extension added
}

TEST(BatchEditor, FailuresLeaveTheEditorAsItWas) {
  TempDir dir;
  FakeEnv env;
  env.doc.SetBatch({"keep me"});
  env.dialogs.answers = {dir / "vanished.bat", dir / "no/such/folder/x.bat"};
  EXPECT_THROW(env.doc.OpenBatchFile(), platform::FileError);
  try {
    env.doc.SaveBatchFile();
    FAIL();
  } catch (const platform::FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir / "no/such/folder/x.bat");
  }
  EXPECT_EQ(env.doc.settings().batch, std::vector<std::string>{"keep me"});
}

TEST(RadEditor, ReadsRichTextAsItsTextAndSavesPlainText) {
  TempDir dir;
  const std::string rtf = dir.Write(
      "lights.rad",
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}}{\\colortbl;\\red0\\green0\\blue0;}\n"
      "\\f0\\fs20 +0_light 255 255 200 800\\par\n"
      "~LIGHT5F\\tab 255 200 100 2000\\par\n"
      "caf\\'e9 \\{x\\}\\par\n}");
  FakeEnv env;
  env.dialogs.answers = {rtf, dir / "out.rad"};
  env.doc.OpenRadFile();
  EXPECT_EQ(env.doc.settings().rad,
            (std::vector<std::string>{"+0_light 255 255 200 800", "~LIGHT5F\t255 200 100 2000",
                                      "caf\xE9 {x}"}));
  env.doc.SaveRadFile();
  EXPECT_EQ(dir.Read("out.rad"),
            "+0_light 255 255 200 800\r\n~LIGHT5F\t255 200 100 2000\r\ncaf\xE9 {x}\r\n");
  EXPECT_EQ(env.dialogs.calls[1].title, "Save RAD File");
  EXPECT_EQ(env.dialogs.calls[1].filter_index, 4);
}

TEST(RadEditor, PlainTextFilesLoadAsTheyAre) {
  TempDir dir;
  FakeEnv env;
  env.dialogs.answers = {dir.Write("a.rad", "+0_light 1 2 3 4\n{not rtf}\n")};
  env.doc.OpenRadFile();
  EXPECT_EQ(env.doc.settings().rad, (std::vector<std::string>{"+0_light 1 2 3 4", "{not rtf}"}));
}

TEST(RtfText, DamagedOrUnusualInputGivesWhatCanBeRead) {
  struct Case {
    const char* rtf;
    const char* text;
  } const kCases[] = {
      {"{\\rtf1 abc", "abc"},                            // missing closing brace
      {"{\\rtf1 a}}}b", "ab"},                           // too many closing braces
      {"{\\rtf1 x\\", "x"},                              // ends in a backslash
      {"{\\rtf1 \\'zz ok}", "zz ok"},                    // bad hex escape
      {"{\\rtf1{\\*\\generator Writer;}text}", "text"},  // unknown optional group
      {"{\\rtf1\\uc1 \\u252?ber}",
       "\xC3\xBC"
       "ber"},  // unicode with fallback
      {"{\\rtf1 line\\line two}", "line\ntwo"},
  };
  for (const auto& c : kCases) EXPECT_EQ(varnel::RtfToPlainText(c.rtf), c.text) << c.rtf;
  EXPECT_TRUE(varnel::LooksLikeRtf("  {\\rtf1"));
  EXPECT_FALSE(varnel::LooksLikeRtf("{rtf"));
}

}  // namespace
