// The platform layer on Windows: drive letters and ":" in paths, full names on a
// drive, the copy through CopyFileA and 64-bit file ages.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// The platform layer's own calls carry these names.
#undef CopyFile
#undef DeleteFile

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::TempDir;

TEST(PathSplitters, DriveLettersAndColonsSplitLikeSeparators) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } const kCases[] = {
      {"C:\\maps\\castle.map", "C:\\maps\\", "castle.map"},
      {"C:castle.map", "C:", "castle.map"},  // the current folder of drive C
      {"C:", "C:", ""},
      {"C:\\", "C:\\", ""},
      {"D:/game/maps/", "D:/game/maps/", ""},
      {"castle:old.map", "castle:", "old.map"},  // ":" splits wherever it stands
      {"\\\\server\\share\\arena.map", "\\\\server\\share\\", "arena.map"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(platform::ExtractFilePath(c.path), c.folder) << c.path;
    EXPECT_EQ(platform::ExtractFileName(c.path), c.name) << c.path;
  }
  // A drive alone already ends in a separator.
  EXPECT_EQ(platform::IncludeTrailingDelimiter("C:"), "C:");
  EXPECT_EQ(platform::IncludeTrailingDelimiter("C:\\maps"), "C:\\maps\\");
  EXPECT_EQ(platform::IncludeTrailingDelimiter("C:/maps/"), "C:/maps/");
}

TEST(PathSplitters, ExpandFileNameKeepsTheDriveAndResolvesTheRest) {
  struct Case {
    const char* path;
    const char* full;
  } const kCases[] = {
      {"C:\\prog\\\\vc\\castle\\..\\castle\\.\\castle001.map",
       "C:\\prog\\vc\\castle\\castle001.map"},
      {"C:/prog//vc/castle001.map", "C:\\prog\\vc\\castle001.map"},
      {"C:\\", "C:\\"},
      {"C:\\..\\..\\maps", "C:\\maps"},  // ".." stops at the drive's root
      {"C:\\maps\\", "C:\\maps\\"},
  };
  for (const auto& c : kCases) EXPECT_EQ(platform::ExpandFileName(c.path), c.full) << c.path;

  // A relative path, and one that starts at the root of the current drive.
  TempDir dir;
  platform::CreateDir(dir / "maps");
  const std::string before = platform::GetCurrentDir();
  ASSERT_TRUE(platform::SetCurrentDir(dir / "maps"));
  const std::string current = platform::GetCurrentDir();
  EXPECT_EQ(platform::ExpandFileName("arena.map"), current + "\\arena.map");
  EXPECT_EQ(platform::ExpandFileName("..\\x\\arena.map"), dir / "x/arena.map");
  EXPECT_EQ(platform::ExpandFileName("\\arena.map"), current.substr(0, 2) + "\\arena.map");
  platform::SetCurrentDir(before);
}

// The copy behind version UPDATE and ROLL-BACK: onto a new file, over an existing
// one (contents, attributes and last-write time follow the source), never onto
// the source itself.
TEST(Files, CopyFileANewOrExistingTargetButNeverTheSourceItself) {
  TempDir dir;
  const std::string source = dir.Write("castle.map", "new contents");
  FILETIME old_time{};
  SYSTEMTIME st{2003, 6, 0, 15, 12, 30, 0, 0};
  ASSERT_TRUE(::SystemTimeToFileTime(&st, &old_time));
  HANDLE h = ::CreateFileA(source.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(::SetFileTime(h, nullptr, nullptr, &old_time));
  ::CloseHandle(h);

  // A target that does not exist yet.
  ASSERT_TRUE(platform::CopyFile(source, dir / "castle001.map"));
  EXPECT_EQ(dir.Read("castle001.map"), "new contents");
  EXPECT_EQ(platform::FileAge(dir / "castle001.map"), platform::FileAge(source));

  // An existing, longer target is replaced as a whole.
  const std::string target = dir.Write("castle002.map", "old, longer contents");
  ASSERT_TRUE(platform::CopyFile(source, target));
  EXPECT_EQ(dir.Read("castle002.map"), "new contents");
  EXPECT_EQ(platform::FileAge(target), platform::FileAge(source));

  // The read-only attribute comes along.
  ASSERT_TRUE(::SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(platform::CopyFile(source, dir / "castle003.map"));
  EXPECT_TRUE(::GetFileAttributesA((dir / "castle003.map").c_str()) & FILE_ATTRIBUTE_READONLY);
  ::SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_NORMAL);

  // Onto itself, also under another spelling of its name: refused, contents kept.
  for (const std::string& self : {source, dir.path() + ".\\castle.map", dir / "CASTLE.MAP"}) {
    EXPECT_FALSE(platform::CopyFile(source, self)) << self;
    EXPECT_EQ(dir.Read("castle.map"), "new contents") << self;
  }
  EXPECT_FALSE(platform::CopyFile(dir / "missing.map", target));
  EXPECT_FALSE(platform::CopyFile(source, dir / "no/such/folder/x.map"));
}

// Ages are the 64-bit file times GetFileTime gives: files written in 2044 and
// later, whose 32-bit packed times would turn negative, still count as newer.
TEST(Files, AgesAreFileTimesThatKeepGrowingPast2044) {
  TempDir dir;
  const std::string file = dir.Write("castle.map", "x");
  auto age_at = [&](WORD year) {
    SYSTEMTIME st{year, 1, 0, 1, 0, 0, 0, 0};
    FILETIME ft{};
    EXPECT_TRUE(::SystemTimeToFileTime(&st, &ft));
    HANDLE h = ::CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(::SetFileTime(h, nullptr, nullptr, &ft));
    FILETIME read{};
    EXPECT_TRUE(::GetFileTime(h, nullptr, nullptr, &read));
    ::CloseHandle(h);
    const std::int64_t age = platform::FileAge(file);
    EXPECT_EQ(static_cast<std::uint64_t>(age),
              (static_cast<std::uint64_t>(read.dwHighDateTime) << 32) | read.dwLowDateTime)
        << year;
    return age;
  };
  std::int64_t previous = 0;
  for (WORD year : {1980, 2043, 2044, 2045, 2107, 2200}) {
    const std::int64_t age = age_at(year);
    EXPECT_GT(age, previous) << year;
    previous = age;
  }
  EXPECT_EQ(platform::FileAge(dir / "missing.map"), 0);
  EXPECT_EQ(platform::FileAge(dir.path()), 0);
}

}  // namespace
