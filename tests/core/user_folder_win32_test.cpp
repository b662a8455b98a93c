// The per-user folder and the folder probe on Windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/user_folder.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::TempDir;

TEST(UserFilesFolder, IsVarnelInTheApplicationDataFolder) {
  std::optional<std::string> saved;
  if (const char* old = std::getenv("APPDATA")) saved = old;
  struct Case {
    const char* app_data;
    const char* folder;
  } const kCases[] = {
      {"C:\\Users\\me\\AppData\\Roaming", "C:\\Users\\me\\AppData\\Roaming\\VARNEL\\"},
      {"D:\\profile\\", "D:\\profile\\VARNEL\\"},
      {"", ""},  // no such place: the program's folder stays in use
  };
  for (const auto& c : kCases) {
    ::_putenv_s("APPDATA", c.app_data);
    EXPECT_EQ(platform::UserFilesFolder(), c.folder) << c.app_data;
  }
  ::_putenv_s("APPDATA", saved ? saved->c_str() : "");
}

TEST(FolderTakesNewFile, ProbesWithoutLeavingAFile) {
  TempDir dir;
  const std::string file = dir.Write("a file", "");
  dir.Write("sub/kept", "");
  EXPECT_TRUE(platform::FolderTakesNewFile(dir / "sub"));
  EXPECT_TRUE(platform::FolderTakesNewFile(dir / "sub/"));
  EXPECT_EQ(platform::ListFiles(dir / "sub", "*"), std::vector<std::string>{"kept"});
  EXPECT_FALSE(platform::FolderTakesNewFile(dir / "missing/"));
  EXPECT_FALSE(platform::FolderTakesNewFile(file));

  EXPECT_TRUE(platform::ForceDirectories(dir / "new/deeper/folder"));
  EXPECT_TRUE(platform::DirectoryExists(dir / "new/deeper/folder"));
  EXPECT_FALSE(platform::ForceDirectories(dir / "a file/below"));
}

}  // namespace
