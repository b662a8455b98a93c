#include "platform/platform.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace {

using varnel::testing::TempDir;

TEST(PathSplitters, SplitAtTheLastSeparatorOfEitherKind) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } const kCases[] = {
      {"C:\\maps\\castle.map", "C:\\maps\\", "castle.map"},
      {"/home/me/maps/castle.map", "/home/me/maps/", "castle.map"},
      {"/home/me\\maps/x\\castle.map", "/home/me\\maps/x\\", "castle.map"},
      {"/prog//vc", "/prog//", "vc"},
      {"/prog/", "/prog/", ""},
      {"castle.map", "", "castle.map"},
      {"", "", ""},
      {"/", "/", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(platform::ExtractFilePath(c.path), c.folder) << c.path;
    EXPECT_EQ(platform::ExtractFileName(c.path), c.name) << c.path;
  }
}

TEST(Lines, SplitAtEveryKindOfLineEndAndJoinWithCrLf) {
  using V = std::vector<std::string>;
  EXPECT_EQ(platform::SplitLines("a\r\nb\rc\nd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(platform::SplitLines("a\r\n\r\nb\r\n"), (V{"a", "", "b"}));
  EXPECT_EQ(platform::SplitLines("\n"), (V{""}));
  EXPECT_EQ(platform::SplitLines(""), V{});
  EXPECT_EQ(platform::JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
  EXPECT_EQ(platform::JoinLines({}), "");
}

TEST(Files, ExistenceCreationAndRemoval) {
  TempDir dir;
  const std::string file = dir.Write("a.txt", "x");
  EXPECT_TRUE(platform::FileExists(file));
  EXPECT_FALSE(platform::FileExists(dir.path()));
  EXPECT_FALSE(platform::FileExists(""));
  EXPECT_TRUE(platform::DirectoryExists(dir.path()));
  EXPECT_FALSE(platform::DirectoryExists(file));

  EXPECT_TRUE(platform::CreateDir(dir / "sub"));
  EXPECT_FALSE(platform::CreateDir(dir / "missing/deeper"));  // one level only
  dir.Write("sub/f", "");
  EXPECT_FALSE(platform::RemoveDir(dir / "sub"));  // not empty
  EXPECT_TRUE(platform::DeleteFile(dir / "sub/f"));
  EXPECT_FALSE(platform::DeleteFile(dir / "sub/f"));
  EXPECT_TRUE(platform::RemoveDir(dir / "sub"));
}

TEST(Files, CopyReplacesTargetAndKeepsTheLastWriteTime) {
  TempDir dir;
  const std::string source = dir.Write("castle.map", "new contents");
  const std::string target = dir.Write("castle001.map", "old, longer contents");
  const auto old_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(source, old_time);

  ASSERT_TRUE(platform::CopyFile(source, target));
  EXPECT_EQ(dir.Read("castle001.map"), "new contents");
  EXPECT_EQ(platform::FileAge(target), platform::FileAge(source));
  EXPECT_FALSE(platform::CopyFile(dir / "missing.map", target));
  EXPECT_FALSE(platform::CopyFile(source, dir / "no/such/folder/x.map"));
  EXPECT_FALSE(platform::CopyFile(source, dir.path() + "/./castle.map"));  // onto itself
  EXPECT_EQ(dir.Read("castle.map"), "new contents");
  ASSERT_TRUE(platform::CopyFile(dir.Write("empty.rmf", ""), target));  // an empty file too
  EXPECT_EQ(dir.Read("castle001.map"), "");
}

TEST(Files, AgeGrowsWithLaterTimesAndIsZeroForMissingFiles) {
  TempDir dir;
  const std::string file = dir.Write("castle.map", "x");
  namespace fs = std::filesystem;
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(file, now - std::chrono::hours(1));
  const auto earlier = platform::FileAge(file);
  // A file written after 2044, which a 32-bit packed time could not hold.
  fs::last_write_time(file, now + std::chrono::hours(24 * 365 * 30));
  const auto later = platform::FileAge(file);
  EXPECT_GT(earlier, 0);
  EXPECT_GT(later, earlier);
  EXPECT_EQ(platform::FileAge(dir / "missing"), 0);
  EXPECT_EQ(platform::FileAge(dir.path()), 0);
}

TEST(Files, ListFilesGivesPlainVisibleMatchingFilesSorted) {
  TempDir dir;
  for (auto name : {"b.stg", "a.stg", ".hidden.stg", "c.txt", "castle.stg.stg"})
    dir.Write(name, "");
  std::filesystem::create_directory(dir / "folder.stg");
  EXPECT_EQ(platform::ListFiles(dir.path(), "*.stg"),
            (std::vector<std::string>{"a.stg", "b.stg", "castle.stg.stg"}));
  EXPECT_TRUE(platform::ListFiles(dir / "missing", "*.stg").empty());
}

TEST(Files, ReadAndWriteFailuresCarryTheErrorBoxText) {
  TempDir dir;
  const std::string missing = dir / "no/such/file.txt";
  try {
    platform::ReadFileBytes(missing);
    FAIL();
  } catch (const platform::FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
  }
  try {
    platform::WriteFileBytes(missing, "x");
    FAIL();
  } catch (const platform::FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + missing);
  }
}

TEST(Files, MasksAndOrderIgnoreLetterCase) {
  EXPECT_TRUE(platform::MatchesMask("CASTLE.STG", "*.stg"));
  EXPECT_TRUE(platform::MatchesMask("castle.Stg", "*.STG"));
  EXPECT_FALSE(platform::MatchesMask("castle.stgx", "*.stg"));
  TempDir dir;
  for (auto name : {"b.stg", "A.STG", "a.stg", "_x.stg", "Zeta.stg"}) dir.Write(name, "");
#ifdef _WIN32
  // Windows names ignore letter case: "a.stg" is the file "A.STG" again.
  const std::vector<std::string> kListed = {"A.STG", "b.stg", "Zeta.stg", "_x.stg"};
#else
  const std::vector<std::string> kListed = {"A.STG", "a.stg", "b.stg", "Zeta.stg", "_x.stg"};
#endif
  EXPECT_EQ(platform::ListFiles(dir.path(), "*.stg"), kListed);
}

TEST(Text, UpperCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(platform::UpperCase("town.wad \xE9z"), "TOWN.WAD \xE9Z");
}

}  // namespace

namespace {

// Every spelling Windows takes for one path gives one key; POSIX paths differ
// by case and keep everything but separators at the end.
TEST(PathKeys, EachSystemsSpellingsOfOnePathGiveOneKey) {
  using platform::System;
  struct Case {
    const char* a;
    const char* b;
    System system;
    bool same;
  };
  const Case cases[] = {
      {"c:/program files (x86)/steam", "C:\\Program Files (x86)\\Steam", System::Windows, true},
      {"C:\\Steam\\", "C:\\Steam", System::Windows, true},
      {"C:\\Steam\\\\steamapps", "C:/Steam/steamapps/", System::Windows, true},
      {"C:\\", "c:/", System::Windows, true},
      {"C:\\", "C:", System::Windows, false},
      {"\\\\server\\share\\Games", "//SERVER/share/games/", System::Windows, true},
      {"\\\\server\\share", "\\server\\share", System::Windows, false},
      {"C:\\Steam", "D:\\Steam", System::Windows, false},
      {"C:\\Steam", "C:\\Steam2", System::Windows, false},
      {"/home/me/Steam", "/home/me/steam", System::Posix, false},
      {"/home/me/Steam/", "/home/me/Steam", System::Posix, true},
      {"/", "/", System::Posix, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::SamePath(c.a, c.b, c.system), c.same) << c.a << " | " << c.b;
  }
  EXPECT_EQ(platform::PathKey("c:/program files/", System::Windows), "C:\\PROGRAM FILES");
  EXPECT_EQ(platform::PathKey("c:/", System::Windows), "C:\\");
  EXPECT_EQ(platform::PathKey("//server/share/", System::Windows), "\\\\SERVER\\SHARE");
  EXPECT_EQ(platform::PathKey("/", System::Posix), "/");
}

}  // namespace
