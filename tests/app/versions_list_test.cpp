// The window's version list, the field and buttons that refresh it, and the
// switch that enables the version controls and the timer.
#include <chrono>
#include <filesystem>

#include "platform/platform.h"
#include "versions_fixture.h"

namespace {

using varnel::testing::VersionsTest;

// The version service's listing (tests/core/level_versions_test.cpp) shown in
// the list: each version's name, highest first, nothing selected.
TEST_F(VersionsTest, ListsTheStoredVersionsHighestFirst) {
  Store({"castle001.map", "castle002.map", "castle002.rmf", "castle005.map", "castle003.rmf"});
  Write("maps/castle.map", "map", 5);
  env.ui.SetItemIndex("listFile", 0);
  env.logic.RefreshVersionList();
  EXPECT_EQ(List(), (std::vector<std::string>{"castle005", "castle002", "castle001"}));
  EXPECT_EQ(env.ui.ItemIndex("listFile"), -1);
  EXPECT_EQ(env.logic.Versions().Next(), 6);
  EXPECT_EQ(env.logic.Versions().MapAge(), platform::FileAge(map));
  // The list is emptied when there is no version to show.
  std::filesystem::remove_all(dir / "prog/vc/castle");
  env.logic.RefreshVersionList();
  EXPECT_TRUE(List().empty());
}

TEST_F(VersionsTest, LeavingTheMapFieldRefreshesOnlyWithVersionControlOn) {
  Store({"castle001.map"});
  Write("maps/castle.map", "map");
  env.ui.SetChecked("btnVC", false);
  env.logic.MapFieldLeft();
  EXPECT_TRUE(List().empty());
  env.ui.SetChecked("btnVC", true);
  env.logic.VersionControlSwitched();
  EXPECT_TRUE(List().empty()) << "switching on does not refresh";
  env.logic.MapFieldLeft();
  EXPECT_EQ(List(), std::vector<std::string>{"castle001"});
  Store({"castle002.map"});
  env.logic.RefreshVersionsClicked();
  EXPECT_EQ(List(), (std::vector<std::string>{"castle002", "castle001"}));
}

TEST_F(VersionsTest, VersionControlOnEnablesTheGroupAndAutoTheTimer) {
  const char* kControls[] = {"listFile",    "btnVCUpdate",   "btnVCRollback", "btnVCAuto",
                             "btnVCDelete", "btnVCRefresh",  "btnVCClear",    "edVCTimer",
                             "udVCTimer",   "btnVCOverwrite"};
  struct Case {
    bool vc, automatic, timer;
  } const kCases[] = {
      {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  env.ui.SetItems("listFile", {"castle001"});
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "VC " << c.vc << " AUTO " << c.automatic);
    env.ui.SetChecked("btnVC", c.vc);
    env.ui.SetDown("btnVCAuto", c.automatic);
    env.logic.VersionControlSwitched();
    for (const char* name : kControls) EXPECT_EQ(env.ui.Enabled(name), c.vc) << name;
    EXPECT_TRUE(env.ui.Enabled("btnWorldcraft"));
    EXPECT_EQ(env.timer.enabled, c.timer);
  }
  EXPECT_EQ(List(), std::vector<std::string>{"castle001"}) << "the list keeps its entries";
  // Enabling a running timer again leaves its count alone.
  env.ui.SetChecked("btnVC", true);
  env.ui.SetDown("btnVCAuto", true);
  env.logic.EnableVersionControls();
  const int starts = env.timer.starts;
  env.logic.EnableVersionControls();
  EXPECT_EQ(env.timer.starts, starts);
}

}  // namespace
