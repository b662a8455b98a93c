// The system's launcher on POSIX: real launches of programs and of a batch in the
// console.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "compile/batch_script.h"
#include "compile/shell_launch.h"
#include "compile/stage_lines.h"
#include "platform/platform.h"
#include "support/stand_in_tools.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::TempDir;
using varnel::testing::WaitFor;
using Args = std::vector<std::string>;

// A stand-in for a desktop program in dir/bin (put on PATH by the test): it
// writes its arguments, one a line, to dir/NAME.txt, whole once there.
void StandInRecorder(const TempDir& dir, const std::string& name) {
  const std::string out = dir / name;
  const std::string script =
      dir.Write("bin/" + name, "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$@\" > '" + out +
                                   ".tmp'\nmv '" + out + ".tmp' '" + out + ".txt'\n");
  ::chmod(script.c_str(), 0755);
}

TEST(PosixShellLaunch, RunsAProgramDetachedInItsFolderWithSplitArguments) {
  TempDir dir;
  std::filesystem::create_directories(dir / "work dir");
  const std::string program =
      dir.Write("prog",
                "#!/bin/sh\n{ pwd -P; echo \"$PPID\"; printf '%s\\n' \"$@\"; } > ../out.tmp\n"
                "mv ../out.tmp ../out.txt\n");
  ::chmod(program.c_str(), 0755);
  auto shell = varnel::CreateShellLauncher();

  EXPECT_EQ(shell->ShellLaunch(program, "-dev +map \"my level\"", dir / "work dir", 1),
            varnel::kLaunchStarted);

  ASSERT_TRUE(WaitFor([&] { return platform::FileExists(dir / "out.txt"); }));
  const Args lines = platform::SplitLines(dir.Read("out.txt"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], std::filesystem::canonical(dir / "work dir").string());
  EXPECT_NE(lines[1], std::to_string(::getpid()));  // not our child
  EXPECT_EQ(Args(lines.begin() + 2, lines.end()), (Args{"-dev", "+map", "my level"}));
  // The short-lived middle process has been reaped: no child is left behind.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(PosixShellLaunch, FailsQuietlyWithTheShellsCodes) {
  TempDir dir;
  const std::string program = dir.Write("prog", "#!/bin/sh\ntouch ran\n");
  ::chmod(program.c_str(), 0755);
  const std::string batch = dir.Write("run.bat", "echo x\r\n");
  auto shell = varnel::CreateShellLauncher();
  auto no_console = varnel::CreateShellLauncher({dir / "no-console", {}});

  EXPECT_EQ(shell->ShellLaunch(dir / "missing", "", dir.path(), 1), varnel::kLaunchFileNotFound);
  EXPECT_EQ(shell->ShellLaunch(program, "", dir / "missing", 1), varnel::kLaunchPathNotFound);
  EXPECT_LE(no_console->ShellLaunch(batch, "", dir.path(), 1), 32);
  EXPECT_FALSE(platform::FileExists(dir / "ran"));
}

// The compile console is found beside the program (build folder, portable copy)
// before the installed place ../libexec/varnel/, and only then on the PATH.
TEST(FindConsoleProgram, BesideThenInstalledThenOnThePath) {
  TempDir dir;
  const auto executable = [&](const std::string& name) {
    const std::string path = dir.Write(name, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
    return path;
  };
  const std::string on_path = executable("path/varnel-console");
  dir.Write("plain/bin/varnel-console", "not executable");
  executable("both/bin/varnel-console");
  executable("both/libexec/varnel/varnel-console");
  executable("installed/libexec/varnel/varnel-console");
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path ? old_path : "";
  ::setenv("PATH", (dir / "path").c_str(), 1);
  struct Case {
    std::string program, console;
  } const kCases[] = {
      {dir / "both/bin/varnel", dir / "both/bin/varnel-console"},
      {dir / "installed/bin/varnel", dir / "installed/libexec/varnel/varnel-console"},
      {dir / "plain/bin/varnel", on_path},
  };
  for (const auto& c : kCases) EXPECT_EQ(varnel::FindConsoleProgram(c.program), c.console);
  ::setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(varnel::FindConsoleProgram(dir / "plain/bin/varnel"), "");
  ::setenv("PATH", saved.c_str(), 1);
}

// A Windows program, meant for wine and without its execute bit, still gets its
// parameters.
TEST(PosixShellLaunch, RunsAWindowsProgramThroughWineWithItsParameters) {
  TempDir dir;
  const std::string game = dir.Write("game dir/hl.exe", "MZ a Windows program");
  StandInRecorder(dir, "wine");
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", (dir / "bin").c_str(), 1);
  auto shell = varnel::CreateShellLauncher();

  EXPECT_EQ(shell->ShellLaunch(game, "-dev +map \"my level\"", dir / "game dir", 1),
            varnel::kLaunchStarted);

  ::setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(WaitFor([&] { return platform::FileExists(dir / "wine.txt"); }));
  EXPECT_EQ(platform::SplitLines(dir.Read("wine.txt")), (Args{game, "-dev", "+map", "my level"}));
}

// A document opens in the desktop's program for it even with its execute bit, as
// every file on a Windows partition has: a level's ".rmf" is never run.
TEST(PosixShellLaunch, ADocumentWithItsExecuteBitIsOpenedNotRun) {
  TempDir dir;
  const std::string rmf = dir.Write("maps/castle.rmf", "RMF\x01 a level");
  ::chmod(rmf.c_str(), 0755);
  StandInRecorder(dir, "xdg-open");
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", (dir / "bin").c_str(), 1);
  auto shell = varnel::CreateShellLauncher();

  EXPECT_EQ(shell->ShellLaunch(rmf, "", dir / "maps", 1), varnel::kLaunchStarted);

  ::setenv("PATH", path.c_str(), 1);
  ASSERT_TRUE(WaitFor([&] { return platform::FileExists(dir / "xdg-open.txt"); }));
  EXPECT_EQ(platform::SplitLines(dir.Read("xdg-open.txt")), Args{rmf});
}

// A launch that cannot be carried out says so once, naming the file and the reason.
TEST(PosixShellLaunch, ReportsALaunchThatFails) {
  TempDir dir;
  const std::string script = dir.Write("game/hl.sh", "#!/bin/sh\ntouch ran\n");  // no execute bit
  const std::string game = dir.Write("game/hl.exe", "MZ a Windows program");
  const std::string batch = dir.Write("tools/varnel.bat", "echo x\r\n");
  struct Case {
    std::string file;
    std::string message;
  } const kCases[] = {
      {script, "\"" + script + "\" cannot be run: the file is not executable."},
      {game, "\"" + game + "\" is a Windows program: running it needs wine, which is not on PATH."},
      {dir / "game/gone.exe",
       "Cannot find \"" + (dir / "game/gone.exe") + "\": the file does not exist."},
      {batch, "Cannot run \"" + batch +
                  "\": the compile console varnel-console was found neither beside VARNEL, nor "
                  "in ../libexec/varnel/ from it, nor on PATH."},
  };
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", (dir / "empty").c_str(), 1);
  std::vector<std::string> reports;
  varnel::ShellLaunchOptions options;
  options.console_program = "";
  options.report = [&](const std::string& message) { reports.push_back(message); };
  auto shell = varnel::CreateShellLauncher(options);
  for (const auto& c : kCases) {
    reports.clear();
    EXPECT_LE(shell->ShellLaunch(c.file, "+map arena", dir / "game", 1), 32) << c.file;
    EXPECT_EQ(reports, Args{c.message}) << c.file;
  }
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_FALSE(platform::FileExists(dir / "game/ran"));
}

#ifdef VARNEL_CONSOLE
// COMPILE with the system's launcher: the batch runs in the compile console (on
// the offscreen platform, ending when the run ends), the stand-in tools run in
// the tools folder and the COPY lines bring their output into the BSP folder.
TEST(PosixShellLaunch, CompileRunsTheBatchInTheConsole) {
  TempDir dir;
  const varnel::testing::StandInLevel level(dir);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto shell = varnel::CreateShellLauncher({VARNEL_CONSOLE, {"--exit-when-done"}});
  varnel::LevelSettings settings;
  settings.tools_folder = level.tools;
  settings.map = level.map;
  settings.bsp_folder = level.bsp;
  for (const varnel::OptionRow& row : varnel::OptionCatalogue())
    if (row.kind == varnel::OptionKind::LogSwitch) settings.Option(row).on = true;

  // What COMPILE does: the batch written into the tools folder, then handed over.
  const std::string batch = varnel::BatchFilePath(settings);
  platform::SaveLines(batch, varnel::StageBatch(settings));
  shell->ShellLaunch(batch, "", settings.tools_folder, varnel::kShowNormal);

  // The ".pts" COPY line is the batch's last.
  ASSERT_TRUE(WaitFor([&] { return platform::FileExists(dir / "game maps/arena.pts"); }));
  EXPECT_EQ(dir.Read("game maps/arena.bsp"), "qcsg.exe\nqbsp2.exe\nvis.exe\nqrad.exe\n");
  EXPECT_EQ(dir.Read("game maps/arena.pts"), "leak\n");
  EXPECT_EQ(dir.Read("tools dir/CSGLog.txt"), "qcsg.exe " + dir.path() + "my maps/arena\n");
  for (const char* log : {"BSPLog.txt", "VISLog.txt", "RADLog.txt"})
    EXPECT_TRUE(platform::FileExists(level.tools + "/" + log)) << log;
}
#endif

}  // namespace
