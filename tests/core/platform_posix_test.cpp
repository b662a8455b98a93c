// The platform layer's calls on POSIX: results that are POSIX paths, named pipes,
// permission bits and the temporary files of ended saves.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::TempDir;

TEST(PathSplitters, ExpandFileNameResolvesDoubledSeparatorsAndDots) {
  EXPECT_EQ(platform::ExpandFileName("/prog//vc/castle/../castle/./castle001.map"),
            "/prog/vc/castle/castle001.map");
  EXPECT_EQ(platform::ExpandFileName("/"), "/");
}

TEST(Files, OnlyRegularFilesAreReadOrCountAsFiles) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "folder");
  for (const std::string& path : {dir / "pipe", dir / "folder", std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(platform::FileExists(path));
    try {
      platform::ReadFileBytes(path);  // a pipe without writer would block here
      FAIL() << "read";
    } catch (const platform::FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
    }
  }
  // A link counts as the file it names.
  const std::string file = dir.Write("file", "bytes");
  std::filesystem::create_symlink(file, dir / "link");
  EXPECT_TRUE(platform::FileExists(dir / "link"));
  EXPECT_EQ(platform::ReadFileBytes(dir / "link"), "bytes");
}

TEST(Files, AFileNobodyMayWriteIsReadOnlyForEveryUser) {
  TempDir dir;
  const std::string file = dir.Write("varnel.ini", "x");
  EXPECT_TRUE(platform::CanWrite(file));
  namespace fs = std::filesystem;
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(platform::CanWrite(file));  // for root too
  EXPECT_FALSE(platform::CanWrite(dir / "missing"));
  EXPECT_FALSE(platform::CopyFile(dir.Write("new", "new"), file));
  EXPECT_EQ(dir.Read("varnel.ini"), "x");
}

TEST(Files, AWriteReplacesTheFileWholeAndKeepsItsPermissionsAndLinks) {
  TempDir dir;
  namespace fs = std::filesystem;
  const std::string file = dir.Write("varnel.ini", "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(file, dir / "link.ini");
  platform::WriteFileBytes(dir / "link.ini", "new");
  EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
  EXPECT_EQ(dir.Read("varnel.ini"), "new");
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(platform::ListFiles(dir.path(), "*"),
            (std::vector<std::string>{"link.ini", "varnel.ini"}));
}

TEST(Files, ASaveRemovesTheTemporaryFilesOfEndedSavesOnly) {
  TempDir dir;
  // The number of a process that has ended.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string ended_save = "castle.map.varnel-save-" + std::to_string(ended) + "-3";
  const std::string running_save = "other.ini.varnel-save-1-7";  // process 1 runs
  const std::string older_save = "varnel.ini.varnel-save-123456789";
  const std::string own_save = "x.varnel-save-" + std::to_string(::getpid()) + "-1";
  for (const auto& name :
       {ended_save, running_save, older_save, own_save, std::string("mine.varnel-save-notes")})
    dir.Write(name, "left over");
  platform::WriteFileBytes(dir / "varnel.ini", "new");
  EXPECT_EQ(
      platform::ListFiles(dir.path(), "*"),
      (std::vector<std::string>{"mine.varnel-save-notes", running_save, "varnel.ini", own_save}));
}

#ifdef __linux__
// Threads asked to keep to one processor all keep to the same one, and get the
// others back afterwards.
TEST(Processors, ThreadsKeepToTheSameOneProcessorWhileAsked) {
  const auto processors = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    ::sched_getaffinity(0, sizeof set, &set);
    return set;
  };
  const cpu_set_t before = processors();
  cpu_set_t first{}, second{}, after_second{};
  {
    const platform::ThreadOnOneProcessor one;
    first = processors();
  }
  const cpu_set_t after = processors();
  std::thread([&] {
    {
      const platform::ThreadOnOneProcessor also;
      second = processors();
    }
    after_second = processors();
  }).join();
  EXPECT_TRUE(CPU_EQUAL(&after, &before));
  EXPECT_TRUE(CPU_EQUAL(&after_second, &before));
  EXPECT_TRUE(CPU_EQUAL(&first, &second));
  if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "one processor: nothing to keep to";
  EXPECT_EQ(CPU_COUNT(&first), 1);
}
#endif

}  // namespace
