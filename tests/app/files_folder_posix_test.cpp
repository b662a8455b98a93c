// The folder VARNEL keeps its own files in on POSIX: the program's folder while it
// takes a new file, the per-user folder ($XDG_DATA_HOME or ~/.local/share)
// otherwise; the window's start-up paths follow it.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/fake_env.h"
#include "core/files_folder.h"
#include "platform/platform.h"
#include "platform/user_folder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using varnel::ComputeStartupValues;
using varnel::FilesFolder;
using varnel::testing::FakeEnv;
using varnel::testing::TempDir;

// Sets (or, for nullopt, removes) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value)
      ::setenv(name_, value->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

const varnel::FolderProbe kWritable = [](const std::string&) { return true; };
const varnel::FolderProbe kReadOnly = [](const std::string&) { return false; };

// Every entry below a folder, as paths relative to it.
std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FilesFolder, TheProgramFolderWhileItTakesANewFileElseThePerUserFolder) {
  TempDir dir;
  const std::string program = dir.Write("prog/varnel.ini", "");
  const std::string prog = platform::ExtractFilePath(program);
  dir.Write("a file", "");
  struct Case {
    const char* what;
    bool writable;
    std::optional<std::string> data_home, home;
    std::string expected;  // "" for the program folder
  } const kCases[] = {
      {"writable program folder", true, dir / "data", dir / "home", ""},
      {"XDG_DATA_HOME, created with the folders above it", false, dir / "new/data", dir / "home",
       dir / "new/data/varnel/"},
      {"XDG_DATA_HOME with a separator at the end", false, dir / "data/", dir / "home",
       dir / "data/varnel/"},
      {"no XDG_DATA_HOME", false, std::nullopt, dir / "home", dir / "home/.local/share/varnel/"},
      {"empty XDG_DATA_HOME", false, "", dir / "home", dir / "home/.local/share/varnel/"},
      {"relative XDG_DATA_HOME is ignored", false, "data", dir / "home",
       dir / "home/.local/share/varnel/"},
      {"no per-user folder named", false, std::nullopt, std::nullopt, ""},
      {"per-user folder that cannot be created", false, dir / "a file/data", dir / "home", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ScopedEnv data_home("XDG_DATA_HOME", c.data_home);
    ScopedEnv home("HOME", c.home);
    std::vector<std::string> probed;
    const std::string got = FilesFolder(prog, [&](const std::string& folder) {
      probed.push_back(folder);
      return c.writable;
    });
    EXPECT_EQ(probed, std::vector<std::string>{prog});
    EXPECT_EQ(got, c.expected.empty() ? prog : c.expected);
    EXPECT_TRUE(platform::DirectoryExists(got));
    if (c.writable) {
      EXPECT_FALSE(fs::exists(dir / "data")) << "nothing made for a writable folder";
    }
  }
}

TEST(FilesFolder, AnInstalledProgramUsesThePerUserFolderEvenWhereItCouldWrite) {
  TempDir dir;
  dir.Write("usr/libexec/varnel/varnel-console", "");
  const std::string bin = dir.Write("usr/bin/varnel", "");
  ScopedEnv data_home("XDG_DATA_HOME", dir / "data");
  EXPECT_TRUE(varnel::IsInstalledProgram(platform::ExtractFilePath(bin)));
  EXPECT_EQ(FilesFolder(platform::ExtractFilePath(bin), kWritable), dir / "data/varnel/");
  EXPECT_EQ(Tree(dir / "usr/bin"), std::vector<std::string>{"varnel"});
}

TEST(FolderTakesNewFile, ProbesWithoutLeavingAFile) {
  TempDir dir;
  dir.Write("a file", "");
  dir.Write("sub/kept", "");
  EXPECT_TRUE(platform::FolderTakesNewFile(dir / "sub"));
  EXPECT_TRUE(platform::FolderTakesNewFile(dir / "sub/"));
  EXPECT_EQ(Tree(dir / "sub"), std::vector<std::string>{"kept"});
  EXPECT_FALSE(platform::FolderTakesNewFile(dir / "missing/"));
  EXPECT_FALSE(platform::FolderTakesNewFile(dir / "a file/"));

  platform::SetCurrentDir(dir / "sub");
  EXPECT_TRUE(platform::FolderTakesNewFile("")) << "empty text is the current folder";
  EXPECT_EQ(Tree(dir / "sub"), std::vector<std::string>{"kept"});
}

// The start-up paths with a program folder that takes no new file: everything
// VARNEL keeps comes from and goes to the per-user folder, the program folder is
// left as it was.
TEST(Start, AProgramFolderThatTakesNoNewFileSendsEveryFileToThePerUserFolder) {
  TempDir dir;
  dir.Write("prog/varnel.ini", "[files]\r\nmap=from the program folder\r\n");
  dir.Write("prog/shipped.stg", "");
  const auto program_tree = Tree(dir / "prog");
  const std::string user = dir / "data/varnel/";
  dir.Write("data/varnel/varnel.ini", "[files]\r\nmap=castle.map\r\n");
  dir.Write("data/varnel/VARNEL_WADS.cgf", "halflife.wad\r\n");
  dir.Write("data/varnel/mine.stg", "");
  ScopedEnv data_home("XDG_DATA_HOME", dir / "data");

  FakeEnv env;
  env.doc.SetProgramFolderProbe(kReadOnly);
  env.doc.Start({dir / "prog/varnel"});
  EXPECT_EQ(env.doc.files_dir(), user);
  EXPECT_EQ(env.doc.settings_path(), user + "varnel.ini");
  EXPECT_EQ(env.doc.settings().map, "castle.map");
  EXPECT_EQ(env.doc.settings().wads, std::vector<std::string>{"halflife.wad"});
  EXPECT_EQ(env.doc.preset_names(), std::vector<std::string>{"mine.stg"});
  EXPECT_EQ(varnel::VersionFolder(env.doc.files_dir()), user + "vc");
  EXPECT_TRUE(platform::DirectoryExists(user + "vc"));
  EXPECT_EQ(platform::IncludeTrailingDelimiter(platform::GetCurrentDir()), user);
  EXPECT_TRUE(env.prompts.errors.empty());

  env.doc.SetWads({"halflife.wad", "decals.wad"});
  env.dialogs.answers.push_back("new");
  env.doc.StorePreset();
  env.doc.Close();
  EXPECT_EQ(dir.Read("data/varnel/VARNEL_WADS.cgf"), "halflife.wad\r\ndecals.wad\r\n");
  EXPECT_NE(dir.Read("data/varnel/varnel.ini").find("[qcsg]"), std::string::npos);
  EXPECT_TRUE(platform::FileExists(user + "new.stg"));
  EXPECT_EQ(Tree(dir / "prog"), program_tree);
}

TEST(Start, TheFirstStartOfAReadOnlyInstallMakesThePerUserFolder) {
  TempDir dir;
  ScopedEnv data_home("XDG_DATA_HOME", std::nullopt);
  ScopedEnv home("HOME", dir / "home");
  FakeEnv env;
  env.doc.SetProgramFolderProbe(kReadOnly);
  env.doc.Start({dir / "prog/varnel"});
  env.doc.Close();
  EXPECT_TRUE(env.prompts.errors.empty());
  EXPECT_EQ(Tree(dir / "home/.local/share/varnel"),
            (std::vector<std::string>{"VARNEL_WADS.cgf", "varnel.ini", "vc"}));
}

TEST(StartupValues, ASettingsFileNamedOnTheCommandLineStaysWhereItIs) {
  TempDir dir;
  const std::string named = dir.Write("prog/team.ini", "");
  ScopedEnv data_home("XDG_DATA_HOME", dir / "data");
  for (const auto& probe : {kWritable, kReadOnly}) {
    const auto v = ComputeStartupValues({dir / "prog/varnel", named}, probe);
    EXPECT_EQ(v.SettingsPath, named);
    EXPECT_EQ(v.ProgramDir, dir / "prog/");
  }
  const auto v = ComputeStartupValues({dir / "prog/varnel", dir / "missing.ini"}, kReadOnly);
  EXPECT_EQ(v.SettingsPath, dir / "data/varnel/varnel.ini");
}

// Runs check in a forked child that cannot write in folder: the folder is made
// read-only, and where the tests run as root (whom permissions do not bind) the
// child first becomes the user "nobody". The answer is the check's; nullopt when
// the child could not drop its rights.
std::optional<bool> InChildThatCannotWrite(const std::string& folder,
                                           const std::function<bool()>& check) {
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(77);
    }
    // Not one that permissions do not bind after all (a root without the setuid right).
    if (::access(folder.c_str(), W_OK) == 0) ::_exit(77);
    // The child never returns into the test: an error escaping the check fails it.
    bool passed = false;
    try {
      passed = check();
    } catch (...) {
    }
    ::_exit(passed ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  fs::permissions(folder, fs::perms::owner_all);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 77) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

// The system's probe on a folder that really takes no new file, start to end.
TEST(Start, AReadOnlyProgramFolderForRealSavesInThePerUserFolder) {
  TempDir dir;
  // Reachable and, for the per-user folder, writable by anyone.
  fs::permissions(dir.path(), fs::perms::all);
  dir.Write("data/.keep", "");
  fs::permissions(dir / "data", fs::perms::all);
  dir.Write("prog/varnel.ini", "[files]\r\nmap=shipped.map\r\n");
  const std::string user = dir / "data/varnel/";
  ScopedEnv data_home("XDG_DATA_HOME", dir / "data");

  const auto result = InChildThatCannotWrite(dir / "prog", [&] {
    if (platform::FolderTakesNewFile(dir / "prog")) return false;
    FakeEnv env;
    env.doc.Start({dir / "prog/varnel"});
    env.doc.SetWads({"halflife.wad"});
    env.doc.Close();
    return env.doc.files_dir() == user && env.prompts.errors.empty() &&
           env.doc.settings().map.empty() && platform::FileExists(user + "varnel.ini") &&
           platform::FileExists(user + "VARNEL_WADS.cgf") && platform::DirectoryExists(user + "vc");
  });
  if (!result) GTEST_SKIP() << "no user here that cannot write in a read-only folder";
  EXPECT_TRUE(*result);
  EXPECT_EQ(Tree(dir / "prog"), std::vector<std::string>{"varnel.ini"});
}

}  // namespace
