// The versions of one level on real files: the names, what a listing finds,
// and taking versions, also by several takers at the same moment.
#include "versions/level_versions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using varnel::LevelVersions;
using varnel::testing::TempDir;

// A version folder prog/vc and a level maps/castle.map.
class LevelVersionsTest : public ::testing::Test {
 protected:
  LevelVersionsTest() { std::filesystem::create_directories(dir / "prog/vc"); }
  LevelVersions Versions() const { return LevelVersions(dir / "prog/vc", map); }
  void Store(const std::vector<std::string>& names) const {
    for (const auto& name : names) dir.Write("prog/vc/castle/" + name, name);
  }
  std::vector<std::string> Names(const LevelVersions& versions) const {
    std::vector<std::string> names;
    for (int n : versions.Numbers()) names.push_back(versions.Name(n));
    return names;
  }

  TempDir dir;
  const std::string map = dir / "maps/castle.map";
};

TEST(VersionStore, SuffixAndName) {
  EXPECT_EQ(varnel::VersionSuffix(1), "001");
  EXPECT_EQ(varnel::VersionSuffix(42), "042");
  EXPECT_EQ(varnel::VersionSuffix(999), "999");
  EXPECT_EQ(varnel::VersionName("castle", 7), "castle007");
}

TEST_F(LevelVersionsTest, ListsTheStoredVersionsHighestFirst) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> list;
    int next;
    std::vector<std::string> empty_files = {};  // what a take that was ended half way left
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
      {"past 999 the lowest free number",
       {"castle999.map", "castle001.map", "castle002.map", "castle004.map"},
       {"castle999", "castle004", "castle002", "castle001"},
       3},
      {"an empty file is no version but holds its number",
       {"castle001.map"},
       {"castle001"},
       4,
       {"castle003.map"}},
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
    for (const auto& name : c.empty_files) dir.Write("prog/vc/castle/" + name, "");
    dir.Write("maps/castle.map", "map");
    const LevelVersions versions = Versions();
    EXPECT_EQ(Names(versions), c.list);
    EXPECT_EQ(versions.Next(), c.next);
    EXPECT_EQ(versions.MapFolder(), dir / "maps/");
    EXPECT_EQ(versions.Level(), "castle");
    EXPECT_EQ(versions.MapAge(), platform::FileAge(map));
    EXPECT_GT(versions.MapAge(), 0);
  }
}

TEST_F(LevelVersionsTest, AFolderNamedLikeAVersionIsNoVersion) {
  Store({"castle001.map"});
  std::filesystem::create_directories(dir / "prog/vc/castle/castle002.map");
  dir.Write("maps/castle.map", "map");
  EXPECT_EQ(Names(Versions()), std::vector<std::string>{"castle001"});
  EXPECT_EQ(Versions().Next(), 2);
}

TEST_F(LevelVersionsTest, NoMapFileGivesNoLevel) {
  Store({"castle001.map"});
  std::filesystem::create_directories(dir / "maps/castle.map");  // a folder, not a file
  for (const std::string& text : {std::string(), dir / "maps/missing.map", map}) {
    SCOPED_TRACE(text);
    const LevelVersions versions(dir / "prog/vc", text);
    EXPECT_FALSE(versions.HasLevel());
    EXPECT_TRUE(versions.Numbers().empty());
    EXPECT_EQ(versions.MapFolder(), "");
    EXPECT_EQ(versions.Level(), "");
    EXPECT_EQ(versions.MapAge(), 0);
    EXPECT_EQ(versions.Next(), 1);
  }
}

TEST_F(LevelVersionsTest, AMapWithoutVersionFolderHasALevelAndNoVersions) {
  dir.Write("maps/castle.map", "map");
  const LevelVersions versions = Versions();
  EXPECT_TRUE(versions.Numbers().empty());
  EXPECT_EQ(versions.Next(), 1);
  EXPECT_EQ(versions.Level(), "castle");
  EXPECT_EQ(versions.MapFolder(), dir / "maps/");
  EXPECT_EQ(LevelVersions(dir / "prog/", map).Folder(), dir / "prog//castle");
}

TEST_F(LevelVersionsTest, TheFolderIsNamedByTheFileNameAlone) {
  Store({"castle001.map", "castle002.map"});
  dir.Write("other/castle.txt", "another folder, another extension");
  const LevelVersions versions(dir / "prog/vc", dir / "other/castle.txt");
  EXPECT_EQ(Names(versions), (std::vector<std::string>{"castle002", "castle001"}));
  EXPECT_EQ(versions.MapFolder(), dir / "other/");
}

TEST_F(LevelVersionsTest, AShortNameListsNothingFromTheVersionFolderItself) {
  dir.Write("prog/vc/001.map", "loose file");
  dir.Write("maps/.map", "map");
  const LevelVersions versions(dir / "prog/vc", dir / "maps/.map");
  EXPECT_TRUE(versions.Numbers().empty());
  EXPECT_EQ(versions.Level(), "");
  EXPECT_GT(versions.MapAge(), 0);
}

TEST_F(LevelVersionsTest, AMapWrittenInTheFarFutureStillExists) {
  Store({"castle001.map"});
  dir.Write("maps/castle.map", "map");
  std::filesystem::last_write_time(
      map, std::filesystem::file_time_type::clock::now() + std::chrono::hours(24 * 365 * 30));
  EXPECT_GT(Versions().MapAge(), 0);
  EXPECT_EQ(Names(Versions()), std::vector<std::string>{"castle001"});
}

TEST_F(LevelVersionsTest, TakeRestoreDeleteAndClearByNumber) {
  dir.Write("maps/castle.map", "map A");
  dir.Write("maps/castle.rmf", "rmf A");
  LevelVersions versions = Versions();
  LevelVersions::Taken taken = versions.Take(false);
  EXPECT_EQ(taken.number, 1);
  EXPECT_EQ(taken.failed_copies, 0);
  EXPECT_FALSE(taken.folder_missing);
  EXPECT_EQ(versions.Files(1), "castle001.map castle001.rmf");

  dir.Write("maps/castle.map", "map B");
  EXPECT_EQ(versions.Take(false).number, 2);
  dir.Write("maps/castle.map", "map C");
  EXPECT_EQ(versions.Take(true).number, 2) << "overwrite replaces the newest";
  EXPECT_EQ(dir.Read("prog/vc/castle/castle002.map"), "map C");
  EXPECT_EQ(versions.Numbers(), (std::vector<int>{2, 1}));

  EXPECT_EQ(versions.Restore(1), 0);
  EXPECT_EQ(dir.Read("maps/castle.map"), "map A");
  versions.Delete(1);
  EXPECT_EQ(versions.Numbers(), std::vector<int>{2});
  EXPECT_FALSE(platform::FileExists(dir / "prog/vc/castle/castle001.rmf"));
  versions.Clear();
  EXPECT_TRUE(versions.Numbers().empty());
  EXPECT_FALSE(platform::DirectoryExists(dir / "prog/vc/castle"));
}

// Levels of the same name in two folders share the version folder: an
// overwrite never replaces the other level's version, it takes a new number.
TEST_F(LevelVersionsTest, AnOverwriteLeavesAVersionOfAnotherLevelAlone) {
  dir.Write("other/castle.map", "other level");
  LevelVersions other(dir / "prog/vc", dir / "other/castle.map");
  EXPECT_EQ(other.Take(false).number, 1);
  dir.Write("maps/castle.map", "this level");
  LevelVersions versions = Versions();
  EXPECT_EQ(versions.Take(true).number, 2);
  EXPECT_EQ(dir.Read("prog/vc/castle/castle001.map"), "other level");
  dir.Write("maps/castle.map", "this level again");
  EXPECT_EQ(versions.Take(true).number, 2) << "its own newest version is overwritten";
  EXPECT_EQ(dir.Read("prog/vc/castle/castle002.map"), "this level again");
}

TEST_F(LevelVersionsTest, AFailedTakeLeavesNoVersionBehind) {
  dir.Write("maps/castle.map", "map");
  dir.Write("maps/castle.rmf", "rmf");
  // The .rmf copy cannot take the place of a folder.
  std::filesystem::create_directories(dir / "prog/vc/castle/castle001.rmf");
  LevelVersions versions = Versions();
  const LevelVersions::Taken taken = versions.Take(false);
  EXPECT_EQ(taken.failed_copies, 1);
  EXPECT_TRUE(versions.Numbers().empty());
  EXPECT_FALSE(platform::FileExists(dir / "prog/vc/castle/castle001.map"));
}

// Takers that each listed the folder before any of them took a version, as the
// window's timer and scripts calling varnel-cli can: every one stores a version
// of its own, none overwrites another's.
TEST_F(LevelVersionsTest, TakersAtTheSameMomentEachStoreAVersionOfTheirOwn) {
  Store({"castle001.map"});
  dir.Write("maps/castle.map", "map");
  constexpr int kTakers = 8;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const int before = static_cast<int>(Versions().Numbers().size());
    std::vector<LevelVersions> lists(kTakers, Versions());
    std::vector<int> numbers(kTakers);
    std::vector<std::thread> takers;
    for (int i = 0; i < kTakers; ++i) {
      takers.emplace_back([&, i] {
        const LevelVersions::Taken taken = lists[static_cast<std::size_t>(i)].Take(false);
        numbers[static_cast<std::size_t>(i)] = taken.failed_copies == 0 ? taken.number : -1;
      });
    }
    for (std::thread& t : takers) t.join();
    EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), std::size_t{kTakers});
    EXPECT_EQ(*std::min_element(numbers.begin(), numbers.end()), before + 1);
    EXPECT_EQ(static_cast<int>(Versions().Numbers().size()), before + kTakers);
    for (int n : numbers)
      EXPECT_EQ(dir.Read("prog/vc/castle/" + varnel::VersionName("castle", n) + ".map"), "map");
  }
}

}  // namespace
