// COMPILE through the window with the system's launcher, the batch file holding
// the editor's lines exactly, and the compile console's window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/console/console_window.h"
#include "app/fake_env.h"
#include "app/main_window.h"
#include "compile/shell_launch.h"
#include "platform/platform.h"
#include "support/stand_in_tools.h"
#include "support/temp_dir.h"
#include "test_window.h"

namespace {

using varnel::testing::TempDir;
using varnel::testing::WaitFor;

QString Q(const std::string& s) {
  return QString::fromLocal8Bit(s);
}

void Type(MainWindow& form, const char* field, const std::string& text) {
  form.BuildLaterPages();
  form.findChild<QLineEdit*>(QString::fromLatin1(field))->setText(Q(text));
}
void Click(MainWindow& form, const char* button) {
  form.BuildLaterPages();
  form.findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
}

// The window with the system's launcher: the batch runs in the compile console
// (offscreen, ending with its run).
TEST(CompileWindowTest, CompileRunsTheLevelsToolsAndCopiesTheResults) {
  TempDir dir;
  const varnel::testing::StandInLevel level(dir);
  auto shell = varnel::CreateShellLauncher({VARNEL_CONSOLE, {"--exit-when-done"}});
  varnel::testing::FakePrompts prompts;
  varnel::testing::FakeDialogs dialogs;
  MainWindow form({dir / "varnel"}, DesktopHosts{&prompts, &dialogs, shell.get()});
  form.show();

  Type(form, "edMAP", level.map);
  Type(form, "edBSP", level.bsp);
  Type(form, "edTools", level.tools);
  for (const char* log : {"btnCSGLog", "btnBSPLog", "btnVISLog", "btnRADLog"}) Click(form, log);
  Click(form, "btnCompile");

  EXPECT_TRUE(prompts.errors.empty());
  const std::string name = dir.path() + "my maps/arena";
  // The stand-in tools are Linux programs: an empty threads field gives them every core.
  const std::string threads = " -threads " + std::to_string(platform::LogicalProcessors());
  EXPECT_EQ(dir.Read("tools dir/varnel.bat"),
            platform::JoinLines({"qcsg.exe " + threads + " \"" + name + "\" > CSGLog.txt",
                                 "qbsp2.exe " + threads + " \"" + name + "\" > BSPLog.txt",
                                 "vis.exe " + threads + " \"" + name + "\" > VISLog.txt",
                                 "qrad.exe " + threads + " \"" + name + "\" > RADLog.txt",
                                 "COPY \"" + name + ".bsp\" \"" + level.bsp + '"',
                                 "COPY \"" + name + ".pts\" \"" + level.bsp + '"'}));
  ASSERT_TRUE(WaitFor([&] { return platform::FileExists(dir / "game maps/arena.pts"); }));
  EXPECT_EQ(dir.Read("game maps/arena.bsp"), "qcsg.exe\nqbsp2.exe\nvis.exe\nqrad.exe\n");
  EXPECT_EQ(dir.Read("tools dir/RADLog.txt"), "qrad.exe" + threads + " " + name + "\n");
}

// Without the compile console, COMPILE says so in the error box and VARNEL runs on.
TEST(CompileWindowTest, CompileSaysWhenTheConsoleCannotBeFound) {
  TempDir dir;
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", (dir / "empty").c_str(), 1);
  varnel::testing::FakePrompts prompts;
  varnel::testing::FakeDialogs dialogs;
  MainWindow form({dir / "varnel"}, DesktopHosts{&prompts, &dialogs, nullptr});
  Type(form, "edTools", dir.path() + "tools");
  Type(form, "edMAP", dir / "arena.map");
  std::filesystem::create_directories(dir / "tools");

  Click(form, "btnCompile");

  ::setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find(dir.path() + "tools/varnel.bat"), std::string::npos);
  EXPECT_NE(prompts.errors[0].find("varnel-console"), std::string::npos);
}

TEST(CompileWindowTest, TheBatchFileHoldsTheEditorsLinesExactly) {
  TempDir dir;
  TestWindow window;
  MainWindow& form = *window.form;
  form.show();
  Type(form, "edTools", dir.path());
  Type(form, "edMAP", "/maps/arena.map");
  // No BSP folder: no COPY lines.
  Click(form, "btnCompile");
  EXPECT_EQ(dir.Read("varnel.bat"),
            "qcsg.exe  \"/maps/arena\"\r\nqbsp2.exe  \"/maps/arena\"\r\n"
            "vis.exe  \"/maps/arena\"\r\nqrad.exe  \"/maps/arena\"\r\n");

  Click(form, "btnGenBAT");
  window.W<QPlainTextEdit>("memoBAT")->setPlainText(QStringLiteral("echo mine"));
  Click(form, "btnCompile");
  EXPECT_EQ(dir.Read("varnel.bat"), "echo mine\r\n");
  EXPECT_EQ(window.shell.launches.size(), 2u);
}

// Alive and not yet a zombie.
bool Running(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(") ");
  return close != std::string::npos && text[close + 2] != 'Z';
}

bool RunUntilFinished(ConsoleWindow& console) {
  return WaitFor([&] {
    QApplication::processEvents();
    return !console.running();
  });
}

TEST(ConsoleWindowTest, ShowsTheOutputAndTheExitStatus) {
  TempDir dir;
  const std::string tool = dir.Write("fail.exe", "#!/bin/sh\necho failing\nexit 3\n");
  ::chmod(tool.c_str(), 0755);
  const std::string batch = dir.Write("run.bat", "echo hello from the batch\r\nfail.exe\r\n");
  platform::SetCurrentDir(dir.path());
  ConsoleWindow console(batch);
  EXPECT_TRUE(console.windowTitle().startsWith(QStringLiteral("run.bat")));
  console.Start();
  ASSERT_TRUE(RunUntilFinished(console));
  EXPECT_TRUE(console.output().contains(QStringLiteral("\nhello from the batch\n")))
      << console.output().toStdString();
  EXPECT_TRUE(console.output().endsWith(QStringLiteral("fail.exe\nfailing\n")));
  EXPECT_EQ(console.status(), QStringLiteral("Failed: fail.exe exited with 3"));
  EXPECT_FALSE(console.findChild<QPushButton*>(QStringLiteral("btnStop"))->isEnabled());
}

TEST(ConsoleWindowTest, StopEndsTheRunAndTheToolsItStarted) {
  TempDir dir;
  const std::string tool =
      dir.Write("tool.exe", "#!/bin/sh\necho $$ > tool.tmp\nmv tool.tmp tool.pid\nexec sleep 30\n");
  ::chmod(tool.c_str(), 0755);
  const std::string batch = dir.Write("run.bat", "tool.exe\r\necho after the tool\r\n");
  platform::SetCurrentDir(dir.path());
  ConsoleWindow console(batch);
  console.Start();
  ASSERT_TRUE(WaitFor([&] {
    QApplication::processEvents();
    return platform::FileExists(dir / "tool.pid");
  }));
  const std::string pid = platform::SplitLines(dir.Read("tool.pid")).at(0);
  EXPECT_TRUE(Running(pid));

  console.findChild<QPushButton*>(QStringLiteral("btnStop"))->click();

  ASSERT_TRUE(RunUntilFinished(console));
  EXPECT_EQ(console.status(), QStringLiteral("Stopped"));
  EXPECT_FALSE(console.output().contains(QStringLiteral("\nafter the tool\n")));
  EXPECT_TRUE(WaitFor([&] { return !Running(pid); }));
}

TEST(ConsoleWindowTest, AMissingBatchFileIsReported) {
  TempDir dir;
  ConsoleWindow console(dir / "gone.bat");
  console.Start();
  EXPECT_FALSE(console.running());
  EXPECT_EQ(console.status(), Q("Cannot open file " + (dir / "gone.bat")));
}

}  // namespace
