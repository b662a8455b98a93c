// The system's launcher on POSIX: the batch file as a /bin/sh script, and real
// launches of programs and of a batch in the console.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "compile/batch_script.h"
#include "compile/shell_launch.h"
#include "platform/platform.h"
#include "support/fake_env.h"
#include "support/stand_in_tools.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::TempDir;
using varnel::testing::WaitFor;
using Args = std::vector<std::string>;

// The translated batch, run by /bin/sh in its folder as the console runs it.
TEST(BatchToShellScript, RunsTheBatchLikeTheWindowsShell) {
  TempDir dir;
  const std::string folder = dir.path() + "it's tools";
  std::filesystem::create_directories(folder + "/dest");
  // A stand-in for a command the system also has: the folder comes first.
  const std::string uname = dir.Write("it's tools/uname", "#!/bin/sh\necho stand-in uname\n");
  const std::string tool =
      dir.Write("it's tools/tool.exe", "#!/bin/sh\nfor a; do echo \"[$a]\"; done\n");
  ::chmod(uname.c_str(), 0755);
  ::chmod(tool.c_str(), 0755);
  dir.Write("it's tools/src.txt", "payload");
  const std::string batch =
      "tool.exe  one \"two words\" > ToolLog.txt\r\n"
      "uname\r\n"
      "COPY \"src.txt\" \"dest\"\r\n"
      "copy \"src.txt\" \"onto.txt\"\r\n"
      "COPY \"missing.txt\" \"dest\"\r\n"
      "echo done";  // no line end after the last line
  dir.Write("run.sh", varnel::BatchToShellScript(batch, folder));
  platform::SetCurrentDir(dir.path());
  const std::string command = "cd " + varnel::ShellQuote(folder) + " && /bin/sh " +
                              varnel::ShellQuote(dir / "run.sh") + " > " +
                              varnel::ShellQuote(dir / "out.txt") + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);

  EXPECT_EQ(dir.Read("it's tools/ToolLog.txt"), "[one]\n[two words]\n");
  EXPECT_EQ(dir.Read("it's tools/dest/src.txt"), "payload");
  EXPECT_EQ(dir.Read("it's tools/onto.txt"), "payload");
  const std::string out = dir.Read("out.txt");
  EXPECT_NE(out.find("stand-in uname"), std::string::npos) << out;
  EXPECT_NE(out.find("        1 file(s) copied."), std::string::npos) << out;
  EXPECT_NE(out.find("        0 file(s) copied."), std::string::npos) << out;
  EXPECT_NE(out.find("\ndone\n"), std::string::npos) << out;
  // The batch's commands are echoed as they run.
  EXPECT_NE(out.find("COPY \"src.txt\" \"dest\"\n"), std::string::npos) << out;
  EXPECT_EQ(out.find('\r'), std::string::npos);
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

#ifdef VARNEL_CONSOLE
// COMPILE with the system's launcher: the batch runs in the compile console (on
// the offscreen platform, ending when the run ends), the stand-in tools run in
// the tools folder and the COPY lines bring their output into the BSP folder.
TEST(PosixShellLaunch, CompileRunsTheBatchInTheConsole) {
  TempDir dir;
  const varnel::testing::StandInLevel level(dir);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto shell = varnel::CreateShellLauncher({VARNEL_CONSOLE, {"--exit-when-done"}});
  varnel::testing::FakeControls ui;
  varnel::testing::FakePrompts prompts;
  varnel::testing::FakeDialogs dialogs;
  varnel::testing::FakeTimer timer;
  varnel::FormLogic logic(ui, prompts, dialogs, *shell, timer);
  ui.SetText("edTools", level.tools);
  ui.SetText("edMAP", level.map);
  ui.SetText("edBSP", level.bsp);
  for (const char* log : {"btnCSGLog", "btnBSPLog", "btnVISLog", "btnRADLog"})
    ui.SetChecked(log, true);

  logic.btnCompileClick();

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
