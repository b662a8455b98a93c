// The level's version list, the field and button that refresh it, and the
// switch that enables the version controls and the timer.
#include <chrono>
#include <filesystem>

#include "platform/platform.h"
#include "versions_fixture.h"

namespace {

using varnel::LevelField;
using varnel::testing::VersionsTest;

// The version service's listing (tests/core/level_versions_test.cpp) shown in
// the list: each version's name, highest first.
TEST_F(VersionsTest, ListsTheStoredVersionsHighestFirst) {
  Store({"castle001.map", "castle002.map", "castle002.rmf", "castle005.map", "castle003.rmf"});
  Write("maps/castle.map", "map", 5);
  env.doc.RefreshVersionList();
  EXPECT_EQ(List(), (std::vector<std::string>{"castle005", "castle002", "castle001"}));
  EXPECT_EQ(env.doc.versions().Next(), 6);
  EXPECT_EQ(env.doc.versions().MapAge(), platform::FileAge(map));
  // The list is emptied when there is no version to show.
  std::filesystem::remove_all(dir / "prog/vc/castle");
  env.doc.RefreshVersionList();
  EXPECT_TRUE(List().empty());
}

TEST_F(VersionsTest, LeavingTheMapFieldRefreshesOnlyWithVersionControlOn) {
  Store({"castle001.map"});
  Write("maps/castle.map", "map");
  env.doc.SetFlag(LevelField::VersionControl, false);
  env.doc.LevelFieldLeft();
  EXPECT_TRUE(List().empty());
  env.doc.SwitchVersionControl(true);
  EXPECT_TRUE(List().empty()) << "switching on does not refresh";
  env.doc.LevelFieldLeft();
  EXPECT_EQ(List(), std::vector<std::string>{"castle001"});
  Store({"castle002.map"});
  env.doc.RefreshVersionList();
  EXPECT_EQ(List(), (std::vector<std::string>{"castle002", "castle001"}));
}

TEST_F(VersionsTest, VersionControlOnEnablesTheGroupAndAutoTheTimer) {
  struct Case {
    bool vc, automatic, timer;
  } const kCases[] = {
      {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  Store({"castle001.map"});
  Write("maps/castle.map", "map");
  env.doc.RefreshVersionList();
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "VC " << c.vc << " AUTO " << c.automatic);
    env.doc.SetFlag(LevelField::AutomaticVersions, c.automatic);
    env.doc.SwitchVersionControl(c.vc);
    EXPECT_EQ(env.doc.version_controls_enabled(), c.vc);
    EXPECT_EQ(env.timer.enabled, c.timer);
  }
  EXPECT_EQ(List(), std::vector<std::string>{"castle001"}) << "the list keeps its entries";
  // Enabling a running timer again leaves its count alone.
  env.doc.SetFlag(LevelField::VersionControl, true);
  env.doc.SetFlag(LevelField::AutomaticVersions, true);
  env.doc.EnableVersionControls();
  const int starts = env.timer.starts;
  env.doc.EnableVersionControls();
  EXPECT_EQ(env.timer.starts, starts);
}

}  // namespace
