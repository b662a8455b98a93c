// Taking versions: UPDATE by hand, the AUTO timer and its minutes.
#include <filesystem>

#include "platform/platform.h"
#include "versions_fixture.h"

namespace {

using varnel::LevelField;
using varnel::testing::VersionsTest;
using Names = std::vector<std::string>;

// UPDATE takes the highest stored number plus one, or the highest itself with overwrite on, and 1
// when nothing is stored. Only when 999 is in use does it look downwards for a free number: with
// 999 and 001 stored it writes 002.
TEST_F(VersionsTest, UpdateNumbersOnFromTheHighestVersion) {
  struct Case {
    const char* what;
    Names stored;
    bool overwrite;
    const char* written;  // the version UPDATE writes
    Names list;
  } const kCases[] = {
      {"first version", {}, false, "castle001", {"castle001"}},
      {"first version, overwrite", {}, true, "castle001", {"castle001"}},
      {"next number",
       {"castle001.map", "castle002.map", "castle003.map"},
       false,
       "castle004",
       {"castle004", "castle003", "castle002", "castle001"}},
      {"overwrite the last",
       {"castle001.map", "castle002.map", "castle003.map"},
       true,
       "castle003",
       {"castle003", "castle002", "castle001"}},
      {"gaps are not filled",
       {"castle001.map", "castle002.map", "castle005.map"},
       false,
       "castle006",
       {"castle006", "castle005", "castle002", "castle001"}},
      {"past 999 the lowest free number",
       {"castle999.map", "castle001.map"},
       false,
       "castle002",
       {"castle999", "castle002", "castle001"}},
      {"999 with overwrite rewrites 999", {"castle999.map"}, true, "castle999", {"castle999"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // All cases share one fixture, so the versions of the case before must go. Left in place,
    // castle002 from the gaps case would make the lowest free number after 999 come out as 003 or
    // higher.
    std::filesystem::remove_all(dir / "prog/vc/castle");
    Store(c.stored);
    // The case's name serves as file content, so the checks below show that the copy came from
    // this round. The times 100 and 200 differ, so a copy given the other file's time would show.
    Write("maps/castle.map", c.what, 100);
    Write("maps/castle.rmf", std::string("rmf ") + c.what, 200);
    env.doc.SetFlag(LevelField::OverwriteVersion, c.overwrite);
    // No refresh comes first: the number must follow from what is in the folder now, not from the
    // list the previous case left.
    env.doc.TakeVersion();
    EXPECT_EQ(List(), c.list);
    EXPECT_EQ(platform::ReadFileBytes(Stored(std::string(c.written) + ".map")), c.what);
    EXPECT_EQ(platform::ReadFileBytes(Stored(std::string(c.written) + ".rmf")),
              std::string("rmf ") + c.what);
    // The copy keeps the working file's last-write time.
    EXPECT_EQ(Time(Stored(std::string(c.written) + ".map")), Time(map));
    EXPECT_EQ(Time(Stored(std::string(c.written) + ".rmf")), Time(rmf));
    EXPECT_TRUE(env.prompts.messages.empty());
  }
}

TEST_F(VersionsTest, UpdateWithEveryNumberInUseRefusesAndKeepsEveryFile) {
  Names stored;
  // Every number from 1 to 999 is taken, so there is neither a next number nor a gap to fall back
  // on.
  for (int n = 1; n <= 999; ++n) stored.push_back(varnel::VersionName("castle", n) + ".map");
  Store(stored);
  Write("maps/castle.map", "new map", 100);
  env.doc.TakeVersion();
  EXPECT_EQ(env.prompts.messages, Names{varnel::kNoFreeNumber});
  EXPECT_EQ(platform::ListFiles(dir / "prog/vc/castle", "*").size(), 999u);
  // Store gives each file its own name as content, so an overwritten version would read "new map"
  // here.
  EXPECT_EQ(platform::ReadFileBytes(Stored("castle999.map")), "castle999.map");
  EXPECT_EQ(platform::ReadFileBytes(Stored("castle001.map")), "castle001.map");
}

// A map of zero bytes is refused with a message, whereas a missing map is passed over silently.
TEST_F(VersionsTest, UpdateOfAnEmptyLevelFileTakesNothing) {
  Write("maps/castle.map", "", 100);
  env.doc.TakeVersion();
  EXPECT_EQ(env.prompts.messages, Names{varnel::kEmptyLevel});
  EXPECT_TRUE(List().empty());
}

TEST_F(VersionsTest, UpdateWithoutRmfCopiesTheMapOnly) {
  Write("maps/castle.map", "new");
  Store({"castle001.map", "castle001.rmf"});
  // Overwriting keeps the .rmf an earlier UPDATE took beside the rewritten .map.
  env.doc.SetFlag(LevelField::OverwriteVersion, true);
  env.doc.TakeVersion();
  EXPECT_EQ(platform::ReadFileBytes(Stored("castle001.map")), "new");
  EXPECT_EQ(platform::ReadFileBytes(Stored("castle001.rmf")), "castle001.rmf");

  env.doc.SetFlag(LevelField::OverwriteVersion, false);
  env.doc.TakeVersion();
  EXPECT_EQ(List(), (Names{"castle002", "castle001"}));
  EXPECT_FALSE(platform::FileExists(Stored("castle002.rmf")));
  EXPECT_TRUE(env.prompts.messages.empty());
}

// First the field names a map that was not written, then it is empty. Both must end before the
// version folder is created.
TEST_F(VersionsTest, UpdateWithoutAMapFileDoesNothing) {
  env.doc.TakeVersion();
  env.doc.SetText(LevelField::Map, "");
  env.doc.TakeVersion();
  EXPECT_FALSE(platform::DirectoryExists(dir / "prog/vc/castle"));
  EXPECT_TRUE(env.prompts.messages.empty());
  EXPECT_TRUE(List().empty());
}

TEST_F(VersionsTest, UpdateReportsWhatFails) {
  // Another extension: the map copied is castle.map beside it, which is missing.
  Write("maps/castle.txt", "text");
  // castle.txt exists, so the update gets as far as copying and fails there. Without a castle.rmf
  // there is no second message.
  env.doc.SetText(LevelField::Map, dir / "maps/castle.txt");
  env.doc.TakeVersion();
  EXPECT_EQ(env.prompts.messages, Names{"Error copying file"});
  EXPECT_TRUE(List().empty());

  // The version folder cannot be created: the program's "vc" folder is gone.
  env.prompts.messages.clear();
  std::filesystem::remove_all(dir / "prog/vc");
  Write("maps/castle.map", "map");
  Write("maps/castle.rmf", "rmf");
  env.doc.SetText(LevelField::Map, map);
  env.doc.TakeVersion();
  // A failed folder does not end the update: the map and the .rmf are each still tried, and each
  // reports its own failure.
  EXPECT_EQ(env.prompts.messages, (Names{"Could not create directory\n" + dir / "prog/vc/castle",
                                         "Error copying file", "Error copying file"}));
  EXPECT_TRUE(List().empty());
}

TEST_F(VersionsTest, TheTimerTakesOneVersionPerWriteOfTheMap) {
  Write("maps/castle.map", "first", 10);
  // The refresh records the map's time, 10, which the next tick compares with the file.
  env.doc.RefreshVersionList();
  env.timer.enabled = true;

  env.doc.VersionTimerTicked();
  EXPECT_TRUE(List().empty()) << "not written since the refresh";

  Write("maps/castle.map", "second", 20);
  env.doc.VersionTimerTicked();
  // The version just taken recorded time 20, so this second tick finds nothing newer.
  env.doc.VersionTimerTicked();
  EXPECT_EQ(List(), Names{"castle001"});
  EXPECT_EQ(platform::ReadFileBytes(Stored("castle001.map")), "second");

  // Saved again, even unchanged, gives another version.
  SetTime(map, 30);
  env.doc.VersionTimerTicked();
  EXPECT_EQ(List(), (Names{"castle002", "castle001"}));

  // A refresh between the write and the tick records the write.
  SetTime(map, 40);
  env.doc.RefreshVersionList();
  env.doc.VersionTimerTicked();
  EXPECT_EQ(List().size(), 2u);

  // A map whose time lies before the refresh is no newer.
  SetTime(map, 5);
  env.doc.VersionTimerTicked();
  EXPECT_EQ(List().size(), 2u);

  // Each tick restarts the count when its work is done.
  EXPECT_TRUE(env.timer.enabled);
  // Six ticks were made and only two took a version, so a tick without work restarts the count
  // too.
  EXPECT_EQ(env.timer.starts, 6);
}

TEST_F(VersionsTest, AutoAndMinutesDriveTheTimer) {
  env.doc.SwitchAutomaticVersions(false);
  EXPECT_FALSE(env.timer.enabled);

  env.doc.ChangeVersionMinutes(10);
  // Minutes become milliseconds: 10 * 60 * 1000 = 600000.
  EXPECT_EQ(env.timer.interval, 600000);
  EXPECT_FALSE(env.timer.enabled) << "AUTO up";

  env.doc.SwitchAutomaticVersions(true);
  EXPECT_TRUE(env.timer.enabled);
  // Read after AUTO has started the timer, so the one start more below comes from the change of
  // minutes alone.
  const int starts = env.timer.starts;

  // Changing the minutes while AUTO is down starts the count anew.
  env.doc.ChangeVersionMinutes(60);
  EXPECT_EQ(env.timer.interval, 3600000);
  EXPECT_TRUE(env.timer.enabled);
  EXPECT_EQ(env.timer.starts, starts + 1);
}

TEST_F(VersionsTest, ATickLeavesTheTimerOffWhenTimedVersionsWereSwitchedOffMeanwhile) {
  Write("maps/castle.map", "first", 10);
  env.doc.RefreshVersionList();
  env.timer.enabled = true;
  env.doc.SetFlag(LevelField::AutomaticVersions,
                  false);  // as if switched off inside an error box of the tick
  // The tick goes by the AUTO flag as it stands when its work is done, so it must not simply
  // restart the timer it found running.
  env.doc.VersionTimerTicked();
  EXPECT_FALSE(env.timer.enabled);
}

TEST_F(VersionsTest, DotNamesNeverReachTheVersionFolderOrTheProgramFolder) {
  // Without the extension these levels are called "." and "..", which under prog/vc would mean the
  // vc folder itself and the program folder above it.
  for (const char* name : {"maps/..map", "maps/...map"}) {
    env.doc.SetText(LevelField::Map, Write(name, "x"));
    env.doc.TakeVersion();
    EXPECT_EQ(env.doc.versions().Level(), "") << name;
    EXPECT_TRUE(List().empty());
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir / "prog/vc"));
  // The one entry is the vc folder; a version stored under ".." would have added a file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "prog"), {}), 1);
}

}  // namespace
