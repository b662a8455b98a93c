// Versions on a full disk: UPDATE, Overwrite and ROLL-BACK leave every file whole,
// its old content or the new one, and list no version whose copy failed.
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/platform.h"
#include "support/child_process.h"
#include "versions_fixture.h"

namespace {

using varnel::LevelField;
using varnel::testing::LimitFileSize;
using varnel::testing::RunInChild;
using varnel::testing::VersionsTest;
using Names = std::vector<std::string>;

// Files larger than the disk takes, and files that fit.
constexpr std::size_t kDiskRoom = 200000;
const std::string kBig(400015, 'b');
const std::string kSmall(100000, 's');

// Runs a handler on a disk with kDiskRoom bytes free per file; the messages it
// showed, one per line.
std::optional<std::string> OnAFullDisk(varnel::testing::FakeEnv& env,
                                       const std::function<void()>& handler) {
  return RunInChild([&] {
    LimitFileSize(kDiskRoom);
    handler();
    std::string text;
    for (const auto& m : env.prompts.messages) text += m + "\n";
    return text;
  });
}

TEST_F(VersionsTest, AFullDiskNeverLeavesAPartialOrFalseVersion) {
  struct Case {
    const char* what;
    std::string map, rmf;  // the working files
    bool overwrite;
    int failed_copies;
  } const kCases[] = {
      {"new version, the .map does not fit", kBig, kSmall, false, 1},
      {"new version, only the .rmf does not fit", kSmall, kBig, false, 1},
      {"new version, neither fits", kBig, kBig, false, 2},
      {"overwrite, the .map does not fit", kBig, kSmall, true, 1},
      {"overwrite, only the .rmf does not fit", kSmall, kBig, true, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir / "prog/vc/castle");
    Write("prog/vc/castle/castle001.map", "good map 1");
    Write("prog/vc/castle/castle001.rmf", "good rmf 1");
    Write("maps/castle.map", c.map);
    Write("maps/castle.rmf", c.rmf);
    env.doc.SetFlag(LevelField::OverwriteVersion, c.overwrite);
    env.prompts.messages.clear();

    const auto shown = OnAFullDisk(env, [&] { env.doc.TakeVersion(); });
    ASSERT_TRUE(shown);
    std::string expected;
    for (int i = 0; i < c.failed_copies; ++i) expected += "Error copying file\n";
    EXPECT_EQ(*shown, expected);

    // The store holds the good version as it was, and nothing else: no new
    // version, no piece of a copy, no temporary file.
    EXPECT_EQ(platform::ListFiles(dir / "prog/vc/castle", "*"),
              (Names{"castle001.map", "castle001.rmf"}));
    EXPECT_EQ(platform::ReadFileBytes(Stored("castle001.map")), "good map 1");
    EXPECT_EQ(platform::ReadFileBytes(Stored("castle001.rmf")), "good rmf 1");
    env.doc.RefreshVersionList();
    EXPECT_EQ(List(), Names{"castle001"});
  }
}

TEST_F(VersionsTest, AFullDiskDuringRollBackKeepsTheWorkingFilesWhole) {
  Write("maps/castle.map", "working map");
  Write("maps/castle.rmf", "working rmf");
  Write("prog/vc/castle/castle001.map", kBig);
  Write("prog/vc/castle/castle001.rmf", "rmf 1");
  env.doc.RefreshVersionList();
  const int version = Number("castle001");

  const auto shown = OnAFullDisk(env, [&] { env.doc.RestoreVersion(version); });
  ASSERT_TRUE(shown);
  EXPECT_EQ(*shown, "Error copying file\n");
  // The .map that did not fit keeps its old content; the .rmf, which fitted, is
  // the version's, whole.
  EXPECT_EQ(platform::ReadFileBytes(map), "working map");
  EXPECT_EQ(platform::ReadFileBytes(rmf), "rmf 1");
  EXPECT_EQ(platform::ListFiles(dir / "maps", "*"), (Names{"castle.map", "castle.rmf"}));
}

TEST_F(VersionsTest, AnUpdateThatFitsStillTakesTheWholeVersion) {
  Write("maps/castle.map", kSmall);
  Write("maps/castle.rmf", kSmall + "r");
  const auto shown = OnAFullDisk(env, [&] { env.doc.TakeVersion(); });
  ASSERT_TRUE(shown);
  EXPECT_EQ(*shown, "");
  EXPECT_EQ(platform::ReadFileBytes(Stored("castle001.map")), kSmall);
  EXPECT_EQ(platform::ReadFileBytes(Stored("castle001.rmf")), kSmall + "r");
  EXPECT_EQ(platform::ListFiles(dir / "prog/vc/castle", "*"),
            (Names{"castle001.level", "castle001.map", "castle001.rmf"}));
}

}  // namespace
