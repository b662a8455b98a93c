#include <gtest/gtest.h>

#include "app/fake_env.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using varnel::ComputeStartupValues;
using varnel::testing::FakeEnv;
using varnel::testing::TempDir;

TEST(StartupValues, FromTheCommandLine) {
  TempDir dir;
  const std::string program = dir / "varnel";
  const std::string spaced = dir.Write("my settings.ini", "");
  // A relative name with its space written as "/", taken against the current folder.
  platform::SetCurrentDir(dir.path());
  const std::string slashed = "my/settings.ini";
  const std::string plain = dir.Write("other.ini", "");
  const std::string fallback = dir / "varnel.ini";

  struct Case {
    std::vector<std::string> args;
    std::string settings;
    bool automatic;
  } const kCases[] = {
      {{program}, fallback, false},
      {{program, plain}, plain, false},
      {{program, plain, "-auto"}, plain, true},
      {{program, slashed, "-auto"}, spaced, true},
      {{program, dir / "missing.ini", "-auto"}, fallback, true},
      {{program, dir.path()}, fallback, false},  // a folder is no settings file
      {{program, plain, "-AUTO"}, plain, false},
      {{program, plain, "-auto "}, plain, false},
      {{program, "-auto"}, fallback, false},
      {{program, "", "-auto"}, fallback, true},
  };
  for (const auto& c : kCases) {
    auto v = ComputeStartupValues(c.args);
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "(none)");
    EXPECT_EQ(v.ProgramDir, dir.path());
    EXPECT_EQ(v.SettingsPath, c.settings);
    EXPECT_EQ(v.AutoMode, c.automatic);
  }
}

TEST(Start, CreatesTheVersionFolderAndListsStoredSettings) {
  TempDir dir;
  dir.Write("zeta.stg", "");
  dir.Write("alpha.stg", "");
  dir.Write("notes.txt", "");
  FakeEnv env;
  env.doc.Start({dir / "varnel"});

  EXPECT_TRUE(platform::DirectoryExists(dir / "vc"));
  EXPECT_EQ(env.doc.preset_names(), (std::vector<std::string>{"alpha.stg", "zeta.stg"}));
  EXPECT_EQ(env.doc.settings().tool_names,
            (std::array<std::string, 4>{"qcsg.exe", "qbsp2.exe", "vis.exe", "qrad.exe"}));
  EXPECT_EQ(platform::IncludeTrailingDelimiter(platform::GetCurrentDir()), dir.path());
}

TEST(Start, ASettingsFileNamedRelativeToTheStartFolderStaysThatFile) {
  TempDir dir;
  TempDir start;
  start.Write("mine.ini", "");
  platform::SetCurrentDir(start.path());
  FakeEnv env;
  env.doc.Start({dir / "varnel", "mine.ini"});
  EXPECT_EQ(env.doc.settings_path(), start / "mine.ini");
}

TEST(Start, KeepsAnExistingVersionFolderAndListsNoStoredSettingsWithoutThem) {
  TempDir dir;
  dir.Write("vc/castle/castle001.map", "x");
  FakeEnv env;
  env.doc.Start({dir / "varnel"});
  EXPECT_TRUE(platform::FileExists(dir / "vc/castle/castle001.map"));
  EXPECT_TRUE(env.doc.preset_names().empty());
}

}  // namespace
