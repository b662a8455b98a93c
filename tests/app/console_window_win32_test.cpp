// The compile console on Windows: the batch runs in the command interpreter with
// the stand-in tool under the four tools' names; each step's state, the output,
// the counts, and Stop ending the whole tree of processes.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#undef CopyFile
#undef DeleteFile

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/console/console_window.h"
#include "console_run.h"
#include "platform/platform.h"
#include "support/stand_in_tools.h"
#include "support/temp_dir.h"

namespace {

// The stand-in tools in a fresh folder, which the batch runs in.
struct WindowsConsoleRun : varnel::testing::ConsoleRun {
  WindowsConsoleRun() {
    for (const char* tool : {"qcsg.exe", "qbsp2.exe", "vis.exe", "qrad.exe"})
      std::filesystem::copy_file(VARNEL_STAND_IN_TOOL, dir / tool);
  }
  ~WindowsConsoleRun() {
    console.reset();
    _putenv("VARNEL_STAND_IN_FAIL=");
    _putenv("VARNEL_STAND_IN_HANG=");
  }
};

// A failed VIS ends the run: RAD and the COPY never start, so the game's file is
// not written; with "Keep going after a failure" every step runs.
TEST(ConsoleWindowWindows, RunsEachStepInTheInterpreterAndShowsItsState) {
  for (const bool keep_going : {false, true}) {
    SCOPED_TRACE(keep_going ? "keep going" : "stop at the failure");
    WindowsConsoleRun run;
    _putenv("VARNEL_STAND_IN_FAIL=vis.exe");
    ConsoleWindow& console = run.Open(
        "@echo off\r\nqcsg.exe \"my arena\"\r\nqbsp2.exe \"my arena\"\r\nvis.exe \"my arena\"\r\n"
        "qrad.exe \"my arena\"\r\nCOPY \"my arena.bsp\" game\r\n");
    if (keep_going) console.findChild<QCheckBox*>(QStringLiteral("chkKeepGoing"))->click();
    console.Start();
    ASSERT_TRUE(run.Until([&] { return !console.running(); }));
    EXPECT_TRUE(run.StepState(0).startsWith(QStringLiteral("done in ")));
    EXPECT_TRUE(run.StepState(1).startsWith(QStringLiteral("done in ")));
    EXPECT_TRUE(run.StepState(2).startsWith(QStringLiteral("failed: exit 1")));
    // The tools' own lines, without the runner's step markers.
    const QString output = console.output();
    EXPECT_TRUE(output.contains(QStringLiteral("qcsg.exe my arena\n"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("varnel-step"))) << output.toStdString();
    if (keep_going) {
      EXPECT_EQ(console.status(), QStringLiteral("Failed: VIS exited with 1"));
      EXPECT_TRUE(run.StepState(3).startsWith(QStringLiteral("done in ")));
      EXPECT_TRUE(run.StepState(4).startsWith(QStringLiteral("done in ")));
      EXPECT_TRUE(output.contains(QStringLiteral("qrad.exe my arena\n"))) << output.toStdString();
      EXPECT_EQ(run.dir.Read("game"), "qcsg.exe\nqbsp2.exe\nvis.exe\nqrad.exe\n");
    } else {
      EXPECT_EQ(console.status(),
                QStringLiteral("Failed: VIS exited with 1; the steps after it did not run"));
      EXPECT_EQ(run.StepState(3), QStringLiteral("skipped"));
      EXPECT_EQ(run.StepState(4), QStringLiteral("skipped"));
      EXPECT_FALSE(output.contains(QStringLiteral("qrad.exe"))) << output.toStdString();
      EXPECT_FALSE(platform::FileExists(run.dir / "game"));
      // The interpreter waited after VIS and was ended there: RAD never started.
      EXPECT_FALSE(platform::FileExists(run.dir / "qrad.exe.args"));
    }
  }
}

TEST(ConsoleWindowWindows, StopEndsTheToolTheInterpreterStarted) {
  WindowsConsoleRun run;
  _putenv("VARNEL_STAND_IN_HANG=qbsp2.exe");
  ConsoleWindow& console = run.Start("@qcsg.exe arena\r\n@qbsp2.exe arena\r\n@vis.exe arena\r\n");
  ASSERT_TRUE(run.Until([&] { return platform::FileExists(run.dir / "qbsp2.exe.pid"); }));
  ASSERT_TRUE(run.Until([&] { return run.StepState(1).startsWith(QStringLiteral("running")); }));
  const DWORD pid = static_cast<DWORD>(std::stoul(run.dir.Read("qbsp2.exe.pid")));
  HANDLE tool = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  ASSERT_NE(tool, nullptr);
  console.findChild<QPushButton*>(QStringLiteral("btnStop"))->click();
  ASSERT_TRUE(run.Until([&] { return !console.running(); }));
  EXPECT_EQ(console.status(), QStringLiteral("Stopped"));
  EXPECT_TRUE(run.StepState(1).startsWith(QStringLiteral("stopped")));
  EXPECT_EQ(run.StepState(2), QStringLiteral("skipped"));
  EXPECT_EQ(::WaitForSingleObject(tool, 5000), WAIT_OBJECT_0);
  ::CloseHandle(tool);
}

}  // namespace
