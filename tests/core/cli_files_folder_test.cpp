// varnel-cli with a program folder that takes no new file: the settings, the WAD
// list, the stored settings and the versions all come from the per-user folder,
// as for the window, and nothing is written beside the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "cli_fixture.h"
#include "core/files_folder.h"
#include "platform/platform.h"

namespace {

using varnel::testing::CliTest;

// The variable that names the per-user folder's parent, and the folder below it.
#ifdef _WIN32
constexpr const char* kUserVariable = "APPDATA";
constexpr const char* kUserSub = "data/VARNEL/";
void SetVariable(const char* name, const std::string& value) {
  ::_putenv_s(name, value.c_str());
}
void UnsetVariable(const char* name) {
  ::_putenv_s(name, "");
}
#else
constexpr const char* kUserVariable = "XDG_DATA_HOME";
constexpr const char* kUserSub = "data/varnel/";
void SetVariable(const char* name, const std::string& value) {
  ::setenv(name, value.c_str(), 1);
}
void UnsetVariable(const char* name) {
  ::unsetenv(name);
}
#endif

class CliFilesFolderTest : public CliTest {
 protected:
  CliFilesFolderTest() {
    program_folder_probe = [](const std::string&) { return false; };
    if (const char* old = std::getenv(kUserVariable)) saved_ = old;
    SetVariable(kUserVariable, dir / "data");
    std::filesystem::create_directories(dir / "tools");
    // A stray settings file beside the program, which a read-only install leaves unused.
    dir.Write("varnel.ini", "[files]\r\nmap=" + (dir / "maps/beside.map") + "\r\n");
    dir.Write(std::string(kUserSub) + "varnel.ini",
              "[files]\r\nmap=" + (dir / "maps/castle.map") + "\r\ntools=" + (dir / "tools") +
                  "\r\nbsp=" + (dir / "out") +
                  "\r\n[qcsg]\r\nwadinclude=1\r\n[buttons]\r\nVCON=1\r\nZHLT=1\r\n");
    dir.Write(std::string(kUserSub) + "VARNEL_WADS.cgf", "castle.wad\r\n");
    dir.Write(std::string(kUserSub) + "fast.stg", "[qcsg]\r\nwadinclude=1\r\n[vis]\r\nfast=1\r\n");
    dir.Write("maps/castle.map", "working map");
  }
  ~CliFilesFolderTest() override {
    if (saved_)
      SetVariable(kUserVariable, *saved_);
    else
      UnsetVariable(kUserVariable);
  }

  const std::string user = dir / kUserSub;

 private:
  std::optional<std::string> saved_;
};

TEST_F(CliFilesFolderTest, CompileAndVersionsUseThePerUserFolder) {
  const auto before = platform::ListFiles(dir.path(), "*");

  auto run = Run({"compile", "--print", "--preset", "fast"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_NE(run.out.find("castle"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("beside"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("-wadinclude \"castle.wad\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" -fast "), std::string::npos) << run.out;

  run = Run({"compile", "--print", "--preset", "missing"});
  EXPECT_EQ(run.exit, 2);
  EXPECT_NE(run.err.find(user + "missing.stg"), std::string::npos) << run.err;

  run = Run({"versions", "update"});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(platform::LoadLines(user + "vc/castle/castle001.map"),
            std::vector<std::string>{"working map"});

  EXPECT_FALSE(platform::DirectoryExists(dir / "vc"));
  EXPECT_EQ(platform::ListFiles(dir.path(), "*"), before) << "nothing beside the program";
}

// A program's folder comes with its separator at the end: the paths made in it
// have one separator there all the same.
TEST(FilesFolderPaths, OneSeparatorWhereverTheFolderEnds) {
  const std::string folder = std::string("files") + platform::kPathDelim;
  const std::string sep(1, platform::kPathDelim);
  for (const std::string& given : {std::string("files"), folder}) {
    EXPECT_EQ(varnel::LevelRecordPath(given, "arena", ".times"),
              "files" + sep + "vc" + sep + "arena" + sep + "arena.times");
  }
}

}  // namespace
