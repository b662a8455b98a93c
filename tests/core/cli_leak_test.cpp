#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli_fixture.h"
#include "platform/platform.h"
#include "support/test_data.h"

namespace {

using varnel::testing::TestData;

class CliLeak : public varnel::testing::CliTest {
 protected:
  void SetUp() override {
    dir.Write("maps/rooms3-hole.map", TestData("rooms3-hole.map"));
    dir.Write("maps/rooms3-hole.pts", TestData("rooms3-hole.pts"));
    dir.Write("maps/rooms3.map", TestData("rooms3.map"));
  }
};

TEST_F(CliLeak, PrintsTheLeaksFactsOneALine) {
  const auto run = Run({"leak", dir / "maps/rooms3-hole.map"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.out, "pointfile: " + (dir / "maps/rooms3-hole.pts") +
                         "\nentity: light 1344 320 208\npoints: 3850\nlength: 7677\n"
                         "hole: 1536 256 64\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(CliLeak, TakesTheEntityFromBspsLogWhenItIsAsNewAsThePointfile) {
  const std::string log = dir.Write("maps/rooms3-hole.log",
                                    "Warning: === LEAK in hull 0 ===\nEntity info_target @ (1, "
                                    "2, 3)\n");
  namespace fs = std::filesystem;
  const auto pts_time = fs::last_write_time(dir / "maps/rooms3-hole.pts");
  fs::last_write_time(log, pts_time + std::chrono::seconds(5));
  EXPECT_NE(Run({"leak", dir / "maps/rooms3-hole.map"}).out.find("entity: info_target 1 2 3\n"),
            std::string::npos);
  // A log of an older run does not name this leak's entity.
  fs::last_write_time(log, pts_time - std::chrono::hours(1));
  EXPECT_NE(Run({"leak", dir / "maps/rooms3-hole.map"}).out.find("entity: light 1344 320 208\n"),
            std::string::npos);
}

TEST_F(CliLeak, WritesThePictureAndTakesAPointfileNamedElsewhere) {
  const std::string pts = dir.Write("elsewhere/path.pts", TestData("rooms3-hole.pts"));
  const auto run =
      Run({"leak", "--png", dir / "leak.png", "--pts=" + pts, dir / "maps/rooms3-hole.map"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_NE(run.out.find("pointfile: " + pts + "\n"), std::string::npos);
  EXPECT_NE(run.out.find("picture: " + (dir / "leak.png") + "\n"), std::string::npos);
  EXPECT_EQ(dir.Read("leak.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(CliLeak, ASealedLevelHasNoLeakToShow) {
  const auto run = Run({"leak", dir / "maps/rooms3.map"});
  EXPECT_EQ(run.exit, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("no pointfile " + (dir / "maps/rooms3.pts")), std::string::npos)
      << run.err;
}

TEST_F(CliLeak, BadUsageAndDamagedFilesExitWithTwoAndSayWhy) {
  dir.Write("maps/broken.map", "{\n\"classname\" \"worldspawn\"\n{\n( 0 0 0 ) ( 0 1 ) \n}\n}\n");
  dir.Write("maps/broken.pts", "1 2 3\n");
  dir.Write("maps/badpath.map", TestData("rooms3.map"));
  dir.Write("maps/badpath.pts", "1 2 3\n4 5 six\n");
  const struct {
    std::vector<std::string> args;
    std::string says;
  } kCases[] = {
      {{"leak"}, "leak needs the level's .map file"},
      {{"leak", "--png"}, "--png needs a file"},
      {{"leak", "--frobnicate", "x.map"}, "unknown option for leak: --frobnicate"},
      {{"leak", "a.map", "b.map"}, "unexpected argument: b.map"},
      {{"leak", dir / "maps/missing.map"}, "cannot read the level"},
      {{"leak", dir / "maps/broken.map"}, "broken.map: line 4: "},
      {{"leak", dir / "maps/badpath.map"}, "badpath.pts: line 2: "},
  };
  for (const auto& c : kCases) {
    const auto run = Run(c.args);
    EXPECT_EQ(run.exit, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

TEST_F(CliLeak, ThePictureTakesThePlaceOfNoFileButAPicture) {
  namespace fs = std::filesystem;
  const std::string level = dir / "maps/rooms3-hole.map";
  const std::string pts = dir / "maps/rooms3-hole.pts";
  const std::string notes = dir.Write("notes.txt", "keep me\n");
  dir.Write("pictures/keep.txt", "x");
  std::error_code error;
  fs::create_hard_link(level, dir / "linked.map", error);
  const bool linked = !error;
  const struct {
    std::vector<std::string> args;
    std::string says;  // "" when the picture is written
  } kCases[] = {
      {{"--png", level}, "is the level itself"},
      {{"--png", fs::relative(level).string()}, "is the level itself"},
      {{"--png", dir / "maps/../maps/rooms3-hole.map"}, "is the level itself"},
      {{"--png", linked ? dir / "linked.map" : level}, "is the level itself"},
      {{"--png", pts}, "is the level's pointfile"},
      {{"--pts", notes, "--png", notes}, "is the level's pointfile"},
      {{"--png", notes}, "holds something other than a PNG picture"},
      {{"--png", dir / "pictures"}, "is a folder"},
      {{"--png", dir.Write("empty.png", "")}, ""},
      {{"--png", dir.Write("old.png", "\x89PNG\r\n\x1a\nold picture")}, ""},
      {{"--png", dir / "new.png"}, ""},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args{"leak"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(level);
    const std::string target = c.args.back();
    const std::string before = fs::is_regular_file(target) ? platform::ReadFileBytes(target) : "";
    const auto run = Run(args);
    if (c.says.empty()) {
      EXPECT_EQ(run.exit, 0) << target << ": " << run.err;
      EXPECT_EQ(platform::ReadFileBytes(target).substr(0, 8), "\x89PNG\r\n\x1a\n");
      continue;
    }
    EXPECT_EQ(run.exit, 2) << target;
    EXPECT_EQ(run.out, "") << target;
    EXPECT_NE(run.err.find("--png " + target + " " + c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    if (!before.empty()) {
      EXPECT_EQ(platform::ReadFileBytes(target), before);
    }
  }
  EXPECT_EQ(dir.Read("maps/rooms3-hole.map"), TestData("rooms3-hole.map"));
  EXPECT_EQ(dir.Read("maps/rooms3-hole.pts"), TestData("rooms3-hole.pts"));
}

TEST_F(CliLeak, APictureThatCannotBeWrittenFailsAfterTheFacts) {
  const auto run = Run({"leak", "--png", dir / "no folder/leak.png", dir / "maps/rooms3-hole.map"});
  EXPECT_EQ(run.exit, 1);
  EXPECT_NE(run.out.find("hole: 1536 256 64\n"), std::string::npos);
  EXPECT_NE(run.err.find("leak.png"), std::string::npos) << run.err;
  EXPECT_NE(Run({"leak", "--help"}).out.find("1 when\nthe picture cannot be written"),
            std::string::npos);
}

TEST_F(CliLeak, TheHelpNamesTheCommand) {
  EXPECT_NE(Run({"--help"}).out.find("leak LEVEL.map"), std::string::npos);
  for (const auto& args : {std::vector<std::string>{"help", "leak"}, {"leak", "--help"}}) {
    const auto run = Run(args);
    EXPECT_EQ(run.exit, 0);
    EXPECT_NE(run.out.find("Usage: varnel-cli leak"), std::string::npos);
    EXPECT_NE(run.out.find("hole: 1536 256 64"), std::string::npos);
  }
}

}  // namespace
