// The stored settings and the WAD list in the real window: what the list's
// selection hands to the document, and where the selection is afterwards.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>

#include "platform/platform.h"
#include "test_window.h"

namespace {

TEST(StoredSettingsWindow, TheSelectedNameIsLoadedOrDeletedAndANewListSelectsItsFirst) {
  TestWindow empty;
  empty.form->show();
  EXPECT_EQ(empty.ItemIndex("listSettings"), -1);

  TestWindow window;
  for (const char* name : {"a.stg", "b.stg", "c.stg"})
    platform::WriteFileBytes(window.ProgramDir() + name, "[qcsg]\r\nglview=1\r\n");
  window.form->show();
  auto* list = window.W<QListWidget>("listSettings");
  EXPECT_EQ(window.Items("listSettings"), (std::vector<std::string>{"a.stg", "b.stg", "c.stg"}));
  EXPECT_EQ(window.ItemIndex("listSettings"), 0);

  // Nothing selected: LOAD and DEL do nothing.
  list->clearSelection();
  window.Click("btnRetrieve");
  window.Click("btnSetDel");
  EXPECT_FALSE(window.Checked("btnGlview"));
  EXPECT_TRUE(platform::FileExists(window.ProgramDir() + "a.stg"));

  list->setCurrentRow(1);
  window.Click("btnRetrieve");
  EXPECT_TRUE(window.Checked("btnGlview"));
  EXPECT_TRUE(window.doc().settings().Option(*varnel::FindOptionBySetting("qcsg", "glview")).on);

  // A name gone from the disk keeps the list as it is; DEL lists anew.
  platform::DeleteFile(window.ProgramDir() + "c.stg");
  list->setCurrentRow(2);
  window.Click("btnSetDel");
  EXPECT_EQ(window.ItemIndex("listSettings"), 2);
  list->setCurrentRow(1);
  window.Click("btnSetDel");
  EXPECT_FALSE(platform::FileExists(window.ProgramDir() + "b.stg"));
  EXPECT_EQ(window.Items("listSettings"), std::vector<std::string>{"a.stg"});
  EXPECT_EQ(window.ItemIndex("listSettings"), 0);

  // A cancelled name keeps the selection; a stored one lists anew.
  list->clearSelection();
  window.Click("btnStore");
  EXPECT_EQ(window.ItemIndex("listSettings"), -1);
  window.dialogs.answers = {std::string("d")};
  window.Click("btnStore");
  EXPECT_EQ(window.Items("listSettings"), (std::vector<std::string>{"a.stg", "d.stg"}));
  EXPECT_EQ(window.ItemIndex("listSettings"), 0);

  for (int i = 0; i < 2; ++i) window.Click("btnSetDel");
  EXPECT_TRUE(window.Items("listSettings").empty());
  EXPECT_EQ(window.ItemIndex("listSettings"), -1);
}

TEST(WadListWindow, AddKeepsTheSelectionAndRemoveTakesTheSelectedEntry) {
  TestWindow window;
  window.doc().SetWads({"a.wad", "b.wad", "c.wad"});
  auto* list = window.W<QListWidget>("listWAD");
  window.Click("btnWADDel");  // nothing selected
  EXPECT_EQ(window.doc().settings().wads.size(), 3u);

  list->setCurrentRow(1);
  window.dialogs.answers = {std::string("/wads/d.wad")};
  window.Click("btnWADAdd");
  EXPECT_EQ(window.Items("listWAD").size(), 4u);
  EXPECT_EQ(window.ItemIndex("listWAD"), 1);

  window.Click("btnWADDel");
  EXPECT_EQ(window.doc().settings().wads,
            (std::vector<std::string>{"a.wad", "c.wad", "d.wad"}));
  EXPECT_EQ(window.ItemIndex("listWAD"), -1);
}

}  // namespace
