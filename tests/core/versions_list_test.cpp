// The version store's names, the version list with the state it leaves, and the
// switch that enables the version controls and the timer.
#include <chrono>
#include <filesystem>

#include "platform/platform.h"
#include "versions/version_store.h"
#include "versions_fixture.h"

namespace {

using varnel::testing::VersionsTest;

TEST(VersionStore, SuffixAndName) {
  EXPECT_EQ(varnel::VersionSuffix(1), "001");
  EXPECT_EQ(varnel::VersionSuffix(42), "042");
  EXPECT_EQ(varnel::VersionSuffix(999), "999");
  EXPECT_EQ(varnel::VersionName("castle", 7), "castle007");
}

TEST_F(VersionsTest, ListsTheStoredVersionsHighestFirst) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> list;
    int next;
  };
  // Windows names ignore letter case, so there "castle004.MAP" is that version's file.
#ifdef _WIN32
  const std::vector<std::string> kWithOtherCase = {"castle006", "castle004"};
#else
  const std::vector<std::string> kWithOtherCase = {"castle006"};
#endif
  Case const kCases[] = {
      {"gaps",
       {"castle001.map", "castle002.map", "castle002.rmf", "castle005.map"},
       {"castle005", "castle002", "castle001"},
       6},
      {"an .rmf without its .map", {"castle003.rmf"}, {}, 1},
      {"999 is the last number",
       {"castle999.map", "castle004.map"},
       {"castle999", "castle004"},
       999},
      {"998 gives 999", {"castle998.map"}, {"castle998"}, 999},
      {"only three-digit suffixes from 001 count",
       {"castle7.map", "castle1000.map", "castle000.map", "castle0001.map", "xcastle002.map",
        "castle003.map.bak", "castle004.MAP", "notes.txt", "castle006.map"},
       kWithOtherCase,
       7},
      {"other maps' names", {"castle2001.map", "castl001.map", "castle010.map"}, {"castle010"}, 11},
      {"empty folder", {}, {}, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir / "prog/vc/castle");
    std::filesystem::create_directories(dir / "prog/vc/castle");
    Store(c.files);
    Write("maps/castle.map", "map", 5);
    env.ui.SetItemIndex("listFile", 0);
    env.logic.RefreshVersionList();
    EXPECT_EQ(List(), c.list);
    EXPECT_EQ(env.ui.ItemIndex("listFile"), -1);
    EXPECT_EQ(env.logic.NextVersion, c.next);
    EXPECT_EQ(env.logic.ListedMapDir, dir / "maps/");
    EXPECT_EQ(env.logic.ListedMapBase, "castle");
    EXPECT_EQ(env.logic.ListedMapAge, platform::FileAge(map));
    EXPECT_GT(env.logic.ListedMapAge, 0);
  }
}

TEST_F(VersionsTest, AFolderNamedLikeAVersionIsNoVersion) {
  Store({"castle001.map"});
  std::filesystem::create_directories(Stored("castle002.map"));
  Write("maps/castle.map", "map");
  env.logic.RefreshVersionList();
  EXPECT_EQ(List(), std::vector<std::string>{"castle001"});
  EXPECT_EQ(env.logic.NextVersion, 2);
}

TEST_F(VersionsTest, NoMapFileLeavesAnEmptyListAndNoState) {
  Store({"castle001.map"});
  std::filesystem::create_directories(dir / "maps/castle.map");  // a folder, not a file
  for (const std::string& text : {std::string(), dir / "maps/missing.map", map}) {
    SCOPED_TRACE(text);
    env.ui.SetItems("listFile", {"stale"});
    env.logic.ListedMapDir = env.logic.ListedMapBase = "stale";
    env.logic.ListedMapAge = 7;
    env.logic.NextVersion = 7;
    env.ui.SetText("edMAP", text);
    env.logic.RefreshVersionList();
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(env.logic.ListedMapDir, "");
    EXPECT_EQ(env.logic.ListedMapBase, "");
    EXPECT_EQ(env.logic.ListedMapAge, 0);
    EXPECT_EQ(env.logic.NextVersion, 1);
  }
}

TEST_F(VersionsTest, MapWithoutVersionFolderSetsTheStateOnly) {
  Write("maps/castle.map", "map");
  env.ui.SetItems("listFile", {"stale"});
  env.logic.RefreshVersionList();
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(env.logic.NextVersion, 1);
  EXPECT_EQ(env.logic.ListedMapBase, "castle");
  EXPECT_EQ(env.logic.ListedMapDir, dir / "maps/");
  EXPECT_EQ(env.logic.MapVersionFolder(), dir / "prog//vc/castle");
}

TEST_F(VersionsTest, TheFolderIsNamedByTheFileNameAlone) {
  Store({"castle001.map", "castle002.map"});
  Write("other/castle.txt", "another folder, another extension");
  env.ui.SetText("edMAP", dir / "other/castle.txt");
  env.logic.RefreshVersionList();
  EXPECT_EQ(List(), (std::vector<std::string>{"castle002", "castle001"}));
  EXPECT_EQ(env.logic.ListedMapDir, dir / "other/");
}

TEST_F(VersionsTest, AShortNameListsNothingFromTheVcFolderItself) {
  Write("prog/vc/001.map", "loose file");
  Write("maps/.map", "map");
  env.ui.SetText("edMAP", dir / "maps/.map");
  env.logic.RefreshVersionList();
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(env.logic.ListedMapBase, "");
  EXPECT_GT(env.logic.ListedMapAge, 0);
}

TEST_F(VersionsTest, AMapWrittenInTheFarFutureStillExists) {
  Store({"castle001.map"});
  Write("maps/castle.map", "map");
  std::filesystem::last_write_time(
      map, std::filesystem::file_time_type::clock::now() + std::chrono::hours(24 * 365 * 30));
  env.logic.RefreshVersionList();
  EXPECT_GT(env.logic.ListedMapAge, 0);
  EXPECT_EQ(List(), std::vector<std::string>{"castle001"});
}

TEST_F(VersionsTest, LeavingTheMapFieldRefreshesOnlyWithVersionControlOn) {
  Store({"castle001.map"});
  Write("maps/castle.map", "map");
  env.ui.SetChecked("btnVC", false);
  env.logic.edMAPExit();
  EXPECT_TRUE(List().empty());
  env.ui.SetChecked("btnVC", true);
  env.logic.btnVCClick();
  EXPECT_TRUE(List().empty()) << "switching on does not refresh";
  env.logic.edMAPExit();
  EXPECT_EQ(List(), std::vector<std::string>{"castle001"});
  Store({"castle002.map"});
  env.logic.btnVCRefreshClick();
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
    env.logic.btnVCClick();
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
