// The settings file in a folder whose permissions refuse new files: a POSIX
// folder's write bit, which Windows folders do not have.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/platform.h"
#include "settings_env.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::SettingsEnv;
using varnel::testing::TempDir;

TEST(SettingsFile, AWritableFileInAFolderThatTakesNoNewFilesIsStillSaved) {
  if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
  TempDir dir;
  const std::string path = dir.Write("locked/varnel.ini", "[mine]\r\nk=v\r\n");
  namespace fs = std::filesystem;
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  SettingsEnv env(dir);
  env.doc.SaveSettings(path);
  fs::permissions(dir / "locked", fs::perms::owner_all);
  EXPECT_EQ(dir.Read("locked/varnel.ini").rfind("[mine]\r\nk=v\r\n[qcsg]\r\n", 0), 0u);
}

}  // namespace
