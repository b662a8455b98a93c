// Roll-back, delete and clear of stored versions, and opening a level or a
// version in the editor.
#include <filesystem>

#include "core/interfaces.h"
#include "platform/platform.h"
#include "versions_fixture.h"

namespace {

using varnel::LevelField;
using varnel::testing::FakeShell;
using varnel::testing::Native;
using varnel::testing::VersionsTest;
using Names = std::vector<std::string>;

const std::string kRollbackQuestion =
    "Roll-Back Files: ROLL-BACK will overwrite your\nMAP and RMF files\nAre you damn sure?";
const std::string kClearQuestion =
    "Clear Versions: You are about to delete\nALL backed-up versions.\nAre you damn sure?";

// castle.map and castle.rmf in work, versions 001 (map only) and 002 (map and rmf).
class RestoreTest : public VersionsTest {
 protected:
  RestoreTest() {
    Write("maps/castle.map", "working map", 100);
    Write("maps/castle.rmf", "working rmf", 100);
    Write("prog/vc/castle/castle001.map", "map 1", 10);
    Write("prog/vc/castle/castle002.map", "map 2", 20);
    Write("prog/vc/castle/castle002.rmf", "rmf 2", 20);
    env.doc.RefreshVersionList();
  }
  std::string Work(const char* ext) const {
    return platform::ReadFileBytes(dir / "maps/castle" + ext);
  }
};

TEST_F(RestoreTest, RollBackAnsweredOkRestoresTheVersionsFiles) {
  env.doc.RestoreVersion(Number("castle002"));
  EXPECT_EQ(env.prompts.questions, Names{kRollbackQuestion});
  EXPECT_EQ(Work(".map"), "map 2");
  EXPECT_EQ(Work(".rmf"), "rmf 2");
  EXPECT_EQ(List(), (Names{"castle002", "castle001"}));

  // The restored map carries the version's time, so the timer takes no version of it.
  EXPECT_EQ(Time(map), Time(Stored("castle002.map")));
  env.doc.VersionTimerTicked();
  EXPECT_EQ(List().size(), 2u);

  // A version without .rmf leaves the working .rmf as it is.
  env.doc.RestoreVersion(Number("castle001"));
  EXPECT_EQ(Work(".map"), "map 1");
  EXPECT_EQ(Work(".rmf"), "rmf 2");
  EXPECT_TRUE(env.prompts.messages.empty());
}

// A version taken of another level of the same name (another folder) is rolled
// back only when the user says so after a second question.
TEST_F(RestoreTest, RollBackOfAnotherLevelsVersionAsksFirst) {
  const std::string other = Write("other/castle.map", "other level", 100);
  env.doc.SetText(LevelField::Map, other);
  env.doc.TakeVersion();  // castle003, of other/castle.map
  env.doc.SetText(LevelField::Map, map);
  env.doc.RefreshVersionList();

  const std::string question = "Roll-Back Files: castle003 was taken of\n" + other + ",\nnot of\n" +
                               map + ".\nRoll it back over this level all the same?";
  env.prompts.answers = {true, false};
  env.doc.RestoreVersion(Number("castle003"));
  EXPECT_EQ(env.prompts.questions, (Names{kRollbackQuestion, question}));
  EXPECT_EQ(Work(".map"), "working map");

  env.prompts.answers = {true, true};
  env.doc.RestoreVersion(Number("castle003"));
  EXPECT_EQ(Work(".map"), "other level");
  // The level's own versions ask only the one question.
  env.prompts.questions.clear();
  env.doc.RestoreVersion(Number("castle002"));
  EXPECT_EQ(env.prompts.questions, Names{kRollbackQuestion});
}

TEST_F(RestoreTest, RollBackStopsOnCancelOrForAVersionNotListed) {
  env.doc.RestoreVersion(3);
  EXPECT_TRUE(env.prompts.questions.empty()) << "no such version: not even a question";

  env.prompts.answers = {false};
  env.doc.RestoreVersion(Number("castle002"));
  EXPECT_EQ(Work(".map"), "working map");
}

TEST_F(RestoreTest, RollBackChecksTheListAgainAfterTheQuestion) {
  // The map is written and a timer tick takes a version while the box is open.
  env.prompts.while_asking = [this] {
    SetTime(map, 200);
    env.doc.VersionTimerTicked();
  };
  env.doc.RestoreVersion(Number("castle001"));
  EXPECT_EQ(Work(".map"), "working map");
  EXPECT_EQ(List(), (Names{"castle003", "castle002", "castle001"}));
}

TEST_F(RestoreTest, RollBackWritesTheListedMapAndReportsEachFailedCopy) {
  // The field names another level since the last refresh.
  Write("other/castle.map", "other");
  env.doc.SetText(LevelField::Map, dir / "other/castle.map");
  // The working .rmf cannot be written: a folder stands in its place.
  std::filesystem::remove(rmf);
  std::filesystem::create_directories(rmf);
  env.doc.RestoreVersion(Number("castle002"));
  EXPECT_EQ(Work(".map"), "map 2");
  EXPECT_EQ(platform::ReadFileBytes(dir / "other/castle.map"), "other");
  EXPECT_EQ(env.prompts.messages, Names{"Error copying file"});
}

TEST_F(RestoreTest, DeletingTheHighestVersionFreesItsNumber) {
  Store({"castle005.map", "castle005.rmf"});
  env.doc.RefreshVersionList();

  env.doc.DeleteVersion(4);
  EXPECT_TRUE(platform::FileExists(Stored("castle005.map"))) << "no such version";

  env.doc.DeleteVersion(Number("castle005"));
  EXPECT_FALSE(platform::FileExists(Stored("castle005.map")));
  EXPECT_FALSE(platform::FileExists(Stored("castle005.rmf")));
  EXPECT_EQ(List(), (Names{"castle002", "castle001"}));
  EXPECT_TRUE(env.prompts.questions.empty());

  env.doc.TakeVersion();
  EXPECT_EQ(List(), (Names{"castle003", "castle002", "castle001"}));
  EXPECT_EQ(platform::ReadFileBytes(Stored("castle003.map")), "working map");
}

TEST_F(RestoreTest, ClearRemovesEveryVersionAndTheFolder) {
  Store({"castle004.rmf"});  // not listed, deleted all the same
  Write("prog/vc/keep/keep001.map", "another level");
  env.doc.ClearVersions();
  EXPECT_EQ(env.prompts.questions, Names{kClearQuestion});
  EXPECT_FALSE(platform::DirectoryExists(dir / "prog/vc/castle"));
  EXPECT_TRUE(List().empty());
  EXPECT_TRUE(platform::FileExists(dir / "prog/vc/keep/keep001.map"));

  env.doc.TakeVersion();
  EXPECT_EQ(List(), Names{"castle001"});
  EXPECT_EQ(platform::ReadFileBytes(Stored("castle001.map")), "working map");
}

TEST_F(RestoreTest, ClearLeavesForeignFilesAndTheirFolder) {
  Store({"notes.txt"});
  env.doc.ClearVersions();
  EXPECT_TRUE(platform::FileExists(Stored("notes.txt")));
  EXPECT_FALSE(platform::FileExists(Stored("castle001.map")));
  EXPECT_FALSE(platform::FileExists(Stored("castle002.rmf")));
  EXPECT_TRUE(List().empty());
}

TEST_F(RestoreTest, ClearAnsweredCancelDeletesNothingButRefreshes) {
  Store({"castle004.map"});  // listed by the refresh
  env.prompts.answers = {false};
  env.doc.ClearVersions();
  EXPECT_TRUE(platform::FileExists(Stored("castle001.map")));
  EXPECT_EQ(List(), (Names{"castle004", "castle002", "castle001"}));
}

TEST_F(RestoreTest, ClearWithoutAFolderToClearAsksNothing) {
  // A level without versions.
  Write("maps/keep.map", "map");
  env.doc.SetText(LevelField::Map, dir / "maps/keep.map");
  env.doc.RefreshVersionList();
  env.doc.ClearVersions();

  // No level listed: the "vc" folder and its loose numbered files stay.
  Write("prog/vc/001.map", "loose");
  env.doc.SetText(LevelField::Map, "");
  env.doc.RefreshVersionList();
  env.doc.ClearVersions();
  EXPECT_TRUE(env.prompts.questions.empty());
  EXPECT_TRUE(platform::FileExists(dir / "prog/vc/001.map"));
  EXPECT_TRUE(platform::FileExists(Stored("castle001.map")));
}

TEST_F(RestoreTest, WorldcraftOpensTheLevelsRmfBesideTheMapField) {
  env.doc.SetFlag(LevelField::VersionControl, false);  // WORLDCRAFT does not depend on it
  env.doc.OpenLevelInEditor();
  const std::string folder = dir / "maps/";
  EXPECT_EQ(env.shell.launches, (std::vector<FakeShell::Launch>{{Native(folder + "/castle.rmf"), "",
                                                                 folder, varnel::kShowNormal}}));

  // Only the .rmf counts: a missing map file beside it does not matter.
  env.shell.launches.clear();
  std::filesystem::remove(map);
  env.doc.OpenLevelInEditor();
  EXPECT_EQ(env.shell.launches.size(), 1u);

  env.shell.launches.clear();
  std::filesystem::remove(rmf);
  env.doc.OpenLevelInEditor();
  env.doc.SetText(LevelField::Map, "");
  env.doc.OpenLevelInEditor();
  EXPECT_TRUE(env.shell.launches.empty());
}

// A level kept as a .map alone: WORLDCRAFT opens the .map in the desktop's
// program for it and a version's double click the version's .map; with no
// file to open WORLDCRAFT says why.
TEST_F(RestoreTest, WithoutAnRmfTheLevelsMapIsOpened) {
  std::filesystem::remove(rmf);
  env.doc.OpenLevelInEditor();
  env.doc.OpenVersionInEditor(Number("castle001"));
  const std::string folder = dir / "maps/";
  const std::string store = dir / "prog/vc/castle";
  EXPECT_EQ(env.shell.launches, (std::vector<FakeShell::Launch>{
                                    {map, "", folder, varnel::kShowNormal},
                                    {Native(store + "/castle001.map"), "", store, varnel::kShow}}));
  EXPECT_TRUE(env.prompts.messages.empty());

  env.shell.launches.clear();
  std::filesystem::remove(map);
  env.doc.OpenLevelInEditor();
  env.doc.SetText(LevelField::Map, "");
  env.doc.OpenLevelInEditor();
  EXPECT_TRUE(env.shell.launches.empty());
  EXPECT_EQ(env.prompts.messages,
            (std::vector<std::string>{
                "The level's file is not there, nor an .rmf beside it:\n" + map,
                "No level is chosen: WORLDCRAFT opens the level the MAP field names."}));
}

TEST_F(RestoreTest, DoubleClickOpensTheVersionsRmfInTheStore) {
  env.doc.OpenVersionInEditor(3);                    // no such version
  env.doc.OpenVersionInEditor(Number("castle001"));  // no .rmf
  EXPECT_TRUE(env.shell.launches.empty());

  env.doc.OpenVersionInEditor(Number("castle002"));
  const std::string folder = dir / "prog/vc/castle";
  EXPECT_EQ(env.shell.launches, (std::vector<FakeShell::Launch>{{Native(folder + "/castle002.rmf"),
                                                                 "", folder, varnel::kShow}}));
}

}  // namespace
