// The browse buttons and the editors' open and save buttons, answered through the
// fake dialogs.
#include <gtest/gtest.h>

#include "app/fake_env.h"
#include "core/rtf_text.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using varnel::FormLogic;
using varnel::testing::FakeEnv;
using varnel::testing::TempDir;

struct Browse {
  void (FormLogic::*handler)();
  const char* kind;
  const char* title;
  int filter_index;
  const char* field;
};

const Browse kBrowse[] = {
    {&FormLogic::BrowseMap, "open", "Select MAP File", 1, "edMAP"},
    {&FormLogic::BrowseGame, "open", "Select Half-Life EXE File", 3, "edHalfLife"},
    {&FormLogic::BrowseLightsFile, "open", "Select RAD File", 4, "edLights"},
    {&FormLogic::BrowseBspFolder, "folder", "", 0, "edBSP"},
    {&FormLogic::BrowseToolsFolder, "folder", "", 0, "edTools"},
};

TEST(BrowseButtons, FillTheirFieldOnConfirmationOnly) {
  for (const Browse& b : kBrowse) {
    SCOPED_TRACE(b.field);
    FakeEnv env;
    env.ui.SetText(b.field, "before");
    (env.logic.*b.handler)();  // cancelled
    EXPECT_EQ(env.ui.Text(b.field), "before");

    env.dialogs.answers.push_back("/chosen/path");
    (env.logic.*b.handler)();
    EXPECT_EQ(env.ui.Text(b.field), "/chosen/path");
    ASSERT_EQ(env.dialogs.calls.size(), 2u);
    EXPECT_EQ(env.dialogs.calls[1].kind, b.kind);
    EXPECT_EQ(env.dialogs.calls[1].title, b.title);
    EXPECT_EQ(env.dialogs.calls[1].filter_index, b.filter_index);
  }
}

TEST(BrowseButtons, ChoosingAMapRefreshesTheVersionListOnlyWithVersionControlOn) {
  TempDir dir;
  dir.Write("vc/castle/castle001.map", "v1");
  const std::string map = dir.Write("maps/castle.map", "working");
  for (bool version_control : {true, false}) {
    FakeEnv env;
    env.logic.FilesDir = dir.path();
    env.ui.SetChecked("btnVC", version_control);
    env.ui.SetItems("listFile", {"previous001"});
    env.dialogs.answers.push_back(map);
    env.logic.BrowseMap();
    EXPECT_EQ(env.ui.Items("listFile"), version_control ? std::vector<std::string>{"castle001"}
                                                        : std::vector<std::string>{"previous001"});
  }
}

TEST(BatchEditor, OpenAndSaveKeepTheBytes) {
  TempDir dir;
  const std::string bytes = "qcsg.exe  \"C:\\maps\\castle\"\r\n\r\nCOPY \"a b.bsp\" \"x\"\r\n";
  const std::string source = dir.Write("in.bat", bytes);
  FakeEnv env;
  env.dialogs.answers = {source, dir / "out"};
  env.logic.OpenBatchFile();
  env.logic.SaveBatchFile();
  EXPECT_EQ(env.dialogs.calls[0].title, "Open BAT File");
  EXPECT_EQ(env.dialogs.calls[1].kind, "save");
  EXPECT_EQ(env.dialogs.calls[1].title, "Save BAT File");
  EXPECT_EQ(env.dialogs.calls[1].filter_index, 2);
  EXPECT_EQ(dir.Read("out"), bytes);  // no extension added
}

TEST(BatchEditor, FailuresLeaveTheEditorAsItWas) {
  TempDir dir;
  FakeEnv env;
  env.ui.SetItems("memoBAT", {"keep me"});
  env.dialogs.answers = {dir / "vanished.bat", dir / "no/such/folder/x.bat"};
  EXPECT_THROW(env.logic.OpenBatchFile(), platform::FileError);
  try {
    env.logic.SaveBatchFile();
    FAIL();
  } catch (const platform::FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir / "no/such/folder/x.bat");
  }
  EXPECT_EQ(env.ui.Items("memoBAT"), std::vector<std::string>{"keep me"});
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
  env.logic.OpenRadFile();
  EXPECT_EQ(env.ui.Items("memoRAD"),
            (std::vector<std::string>{"+0_light 255 255 200 800", "~LIGHT5F\t255 200 100 2000",
                                      "caf\xE9 {x}"}));
  env.logic.SaveRadFile();
  EXPECT_EQ(dir.Read("out.rad"),
            "+0_light 255 255 200 800\r\n~LIGHT5F\t255 200 100 2000\r\ncaf\xE9 {x}\r\n");
  EXPECT_EQ(env.dialogs.calls[1].title, "Save RAD File");
  EXPECT_EQ(env.dialogs.calls[1].filter_index, 4);
}

TEST(RadEditor, PlainTextFilesLoadAsTheyAre) {
  TempDir dir;
  FakeEnv env;
  env.dialogs.answers = {dir.Write("a.rad", "+0_light 1 2 3 4\n{not rtf}\n")};
  env.logic.OpenRadFile();
  EXPECT_EQ(env.ui.Items("memoRAD"), (std::vector<std::string>{"+0_light 1 2 3 4", "{not rtf}"}));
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
