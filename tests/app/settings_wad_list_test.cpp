// The WAD list: its file and the ADD and RMV buttons.
#include <gtest/gtest.h>

#include "app/fake_env.h"
#include "platform/platform.h"
#include "settings_env.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::FakeEnv;
using varnel::testing::SettingsEnv;
using varnel::testing::TempDir;
using Items = std::vector<std::string>;

TEST(WadListFile, LineEndsOnSaveAndLoad) {
  struct Case {
    std::string file;
    Items items;
  } const kCases[] = {
      {"a.wad\r\nb.wad\nc.wad\rd.wad", {"a.wad", "b.wad", "c.wad", "d.wad"}},
      {"a.wad\r\n\r\nb.wad\r\n", {"a.wad", "", "b.wad"}},
      {"a.wad\n\r\n", {"a.wad", ""}},
      {"\r\n", {""}},
      {"", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    dir.Write("VARNEL_WADS.cgf", c.file);
    SettingsEnv env(dir);
    env.doc.SetWads({"old.wad"});
    env.doc.LoadSettings(env.doc.settings_path());
    EXPECT_EQ(env.doc.settings().wads, c.items);
  }

  TempDir dir;
  SettingsEnv env(dir);
  env.doc.SetWads({"a.wad", "", "my town.wad"});
  env.doc.SaveSettings(env.doc.settings_path());
  EXPECT_EQ(dir.Read("VARNEL_WADS.cgf"), "a.wad\r\n\r\nmy town.wad\r\n");

  // A missing file empties the list at the next load.
  platform::DeleteFile(dir / "VARNEL_WADS.cgf");
  env.doc.LoadSettings(env.doc.settings_path());
  EXPECT_TRUE(env.doc.settings().wads.empty());
}

TEST(WadList, AddTakesTheFileNameOnceWhateverItsCaseAndFolder) {
  struct Case {
    const char* what;
    Items before;
    std::optional<std::string> chosen;
    Items after;
  } const kCases[] = {
      {"into an empty list", {}, "C:\\wads\\town.wad", {"town.wad"}},
      {"same name in capitals elsewhere", {"town.wad"}, "/other/TOWN.WAD", {"town.wad"}},
      {"any extension", {"town.wad"}, "/data/notes.txt", {"town.wad", "notes.txt"}},
      {"listed twice: still refused", {"a.wad", "A.WAD"}, "/x/a.Wad", {"a.wad", "A.WAD"}},
      {"a listed item with a folder compares by its name",
       {"C:\\w\\base.wad"},
       "/y/BASE.wad",
       {"C:\\w\\base.wad"}},
      {"cancel", {"a.wad"}, std::nullopt, {"a.wad"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    FakeEnv env;
    env.doc.SetWads(c.before);
    env.dialogs.answers.push_back(c.chosen);
    env.doc.AddWadFile();
    ASSERT_EQ(env.dialogs.calls.size(), 1u);
    EXPECT_EQ(env.dialogs.calls[0].kind, "open");
    EXPECT_EQ(env.dialogs.calls[0].title, "Select WAD File");
    EXPECT_EQ(env.dialogs.calls[0].filter_index, varnel::kFilterWad);
    EXPECT_EQ(env.doc.settings().wads, c.after);
  }
}

TEST(WadList, RmvRemovesTheSelectedItem) {
  FakeEnv env;
  env.doc.SetWads({"a.wad", "b.wad", "c.wad"});
  for (int none : {-1, 3}) env.doc.RemoveWad(none);  // nothing selected, or past the end
  EXPECT_EQ(env.doc.settings().wads, (Items{"a.wad", "b.wad", "c.wad"}));
  env.doc.RemoveWad(1);
  EXPECT_EQ(env.doc.settings().wads, (Items{"a.wad", "c.wad"}));
}

}  // namespace
