// varnel-cli versions: the window's version buttons on the level the settings
// name, and the questions of roll-back and clear on a terminal, with --yes, and
// refused without either.
#include <gtest/gtest.h>

#include <regex>

#include "cli_fixture.h"
#include "platform/platform.h"

namespace {

using varnel::testing::CliTest;

// The program folder with varnel.ini naming maps/castle.map, version control on,
// and the castle's versions 1 (".map" only) and 2 (".map" and ".rmf").
class CliVersionsTest : public CliTest {
 protected:
  CliVersionsTest() { Reset(); }
  void Reset() const {
    dir.Write("varnel.ini", "[files]\r\nmap=" + (dir / "maps/castle.map") +
                                "\r\n[buttons]\r\nVCON=1\r\nVCOverwrite=0\r\n");
    dir.Write("maps/castle.map", "working map");
    dir.Write("maps/castle.rmf", "working rmf");
    dir.Write("vc/castle/castle001.map", "map 1");
    dir.Write("vc/castle/castle002.map", "map 2");
    dir.Write("vc/castle/castle002.rmf", "rmf 2");
  }
  bool Stored(const std::string& name) const {
    return platform::FileExists(dir / ("vc/castle/" + name));
  }
  bool Unchanged() const {
    return dir.Read("maps/castle.map") == "working map" && Stored("castle001.map") &&
           Stored("castle002.map") && Stored("castle002.rmf");
  }
};

TEST_F(CliVersionsTest, ListShowsNumberTimeAndFilesNewestFirst) {
  const auto run = Run({"versions", "list"});
  EXPECT_EQ(run.exit, 0) << run.err;
  const std::regex kLines(
      "2  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  castle002.map castle002.rmf\n"
      "1  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  castle001.map\n");
  EXPECT_TRUE(std::regex_match(run.out, kLines)) << run.out;
  // Listing works with version control off too, as the window fills its list.
  EXPECT_EQ(Run({"versions", "list", "--set", "buttons.VCON=0"}).out, run.out);
}

TEST_F(CliVersionsTest, UpdateStoresTheNextVersionOrOverwritesTheNewest) {
  auto run = Run({"versions", "update"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.out, "Stored version 3 of castle: castle003.map castle003.rmf\n");
  EXPECT_EQ(dir.Read("vc/castle/castle003.map"), "working map");

  dir.Write("maps/castle.map", "edited map");
  run = Run({"versions", "update", "--set", "buttons.VCOverwrite=1"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.out, "Stored version 3 of castle: castle003.map castle003.rmf\n");
  EXPECT_EQ(dir.Read("vc/castle/castle003.map"), "edited map");
  EXPECT_FALSE(Stored("castle004.map"));
}

TEST_F(CliVersionsTest, RollbackAndClearAskOrRefuse) {
  struct Case {
    std::vector<std::string> args;
    bool terminal;
    std::string typed;
    int exit;
    bool changed;
  } const kCases[] = {
      {{"versions", "rollback", "1"}, false, "", 2, false},
      {{"versions", "clear"}, false, "y\n", 2, false},
      {{"versions", "rollback", "1"}, true, "n\n", 1, false},
      {{"versions", "clear"}, true, "\n", 1, false},
      {{"versions", "clear"}, true, "", 1, false},  // end of input: no
      {{"versions", "rollback", "2"}, true, "y\n", 0, true},
      {{"versions", "--yes", "rollback", "2"}, false, "", 0, true},
      {{"versions", "clear", "-y"}, false, "", 0, true},
      {{"versions", "clear"}, true, "yes\n", 0, true},
  };
  for (const auto& c : kCases) {
    Reset();
    const auto run = c.terminal ? RunOnTerminal(c.args, c.typed) : Run(c.args);
    SCOPED_TRACE(c.args.back() + (c.terminal ? " on a terminal: " + c.typed : ""));
    EXPECT_EQ(run.exit, c.exit) << run.err;
    EXPECT_EQ(!Unchanged(), c.changed);
    // Asked on the terminal only, on standard error, the box's lines as one.
    EXPECT_EQ(
        run.err.find("ROLL-BACK will overwrite your MAP and RMF files Are you damn sure? "
                     "[y/N]") != std::string::npos ||
            run.err.find("ALL backed-up versions. Are you damn sure? [y/N]") != std::string::npos,
        c.terminal)
        << run.err;
    if (c.exit == 2) {
      EXPECT_TRUE(run.err.ends_with("there is no terminal to ask on: give --yes to go ahead\n"))
          << run.err;
    }
  }
}

TEST_F(CliVersionsTest, WhatRollbackDeleteAndClearDo) {
  auto run = Run({"versions", "rollback", "2", "--yes"});
  EXPECT_EQ(run.out, "Rolled castle back to version 2\n");
  EXPECT_EQ(dir.Read("maps/castle.map"), "map 2");
  EXPECT_EQ(dir.Read("maps/castle.rmf"), "rmf 2");

  run = Run({"versions", "delete", "2"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_FALSE(Stored("castle002.map"));
  EXPECT_FALSE(Stored("castle002.rmf"));
  EXPECT_TRUE(Stored("castle001.map"));

  run = Run({"versions", "clear", "--yes"});
  EXPECT_EQ(run.out, "Cleared every version of castle\n");
  EXPECT_FALSE(platform::DirectoryExists(dir / "vc/castle"));
  run = Run({"versions", "clear", "--yes"});
  EXPECT_EQ(run.exit, 0);
  EXPECT_EQ(run.out, "No versions of castle to clear\n");
}

// Two levels of one name in two folders share a version folder: a version of one
// is never rolled back over the other without a person saying so.
TEST_F(CliVersionsTest, AVersionOfAnotherLevelOfTheSameNameIsNotRolledBackUnasked) {
  dir.Write("other/castle.map", "other level");
  const std::vector<std::string> kOther = {"--set", "files.map=" + (dir / "other/castle.map")};
  const auto with_other = [&](std::vector<std::string> args) {
    args.insert(args.end(), kOther.begin(), kOther.end());
    return args;
  };
  ASSERT_EQ(Run(with_other({"versions", "update"})).exit, 0);  // version 3, of other/
  dir.Write("other/castle.map", "other level, later");

  const auto list = Run({"versions", "list"});
  EXPECT_NE(list.out.find("castle003.map  (of " + (dir / "other/castle.map") + ")\n"),
            std::string::npos)
      << list.out;
  EXPECT_EQ(list.out.find("castle002.map castle002.rmf  (of"), std::string::npos) << list.out;

  auto run = Run({"versions", "rollback", "3", "--yes"});
  EXPECT_EQ(run.exit, 2);
  EXPECT_TRUE(run.err.starts_with("varnel-cli: version 3 was taken of " +
                                  (dir / "other/castle.map") + ", not of " +
                                  (dir / "maps/castle.map") + ": nothing rolled back"))
      << run.err;
  EXPECT_EQ(dir.Read("maps/castle.map"), "working map");
  // On a terminal the person is asked, also with --yes.
  run = RunOnTerminal({"versions", "rollback", "3", "--yes"}, "n\n");
  EXPECT_EQ(run.exit, 1);
  EXPECT_EQ(dir.Read("maps/castle.map"), "working map");
  run = RunOnTerminal({"versions", "rollback", "3", "--yes"}, "y\n");
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(dir.Read("maps/castle.map"), "other level");
  // Its own versions roll back as ever.
  EXPECT_EQ(Run(with_other({"versions", "rollback", "3", "--yes"})).exit, 0);
  EXPECT_EQ(dir.Read("other/castle.map"), "other level");
}

TEST_F(CliVersionsTest, WhatTheVersionsCannotWorkOn) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } const kCases[] = {
      {{"versions", "delete", "7"}, "no version 7 of castle (" + (dir / "vc/castle") + ")"},
      {{"versions", "rollback", "3", "--yes"}, "no version 3 of castle"},
      {{"versions", "update", "--set", "buttons.VCON=0"},
       "Version Control ON is off in the settings (buttons.VCON); give --set buttons.VCON=1"},
      {{"versions", "list", "--set", "files.map="}, "no level in the settings: files.map is empty"},
      {{"versions", "update", "--set", "files.map=" + dir.path() + "maps/gone.map"},
       "no level to keep versions of: files.map names no file: " + dir.path() + "maps/gone.map"},
  };
  for (const auto& c : kCases) {
    const auto run = Run(c.args);
    EXPECT_EQ(run.exit, 2);
    EXPECT_TRUE(run.err.starts_with("varnel-cli: " + c.error)) << run.err;
    EXPECT_TRUE(Unchanged());
  }
}

}  // namespace
