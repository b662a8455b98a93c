// The console's queue: levels handed over through the queue folder while it
// compiles, run in turn whatever the one before did; the progress bar and time
// left from the level's past compiles; the word when it is done.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QProgressBar>
#include <QTreeWidget>
#include <regex>

#include "app/console/queue_panel.h"
#include "app/console_run.h"
#include "app/fake_env.h"
#include "compile/compile_queue.h"
#include "platform/platform.h"

namespace {

using varnel::testing::ConsoleRun;
using varnel::testing::FakeDesktop;

std::string NoTimes(const std::string& text) {
  return std::regex_replace(text, std::regex("\\d+:\\d\\d"), "m:ss");
}

// A console on `batch` with the fake desktop, keeping its files in "files".
ConsoleWindow& Open(ConsoleRun& run, const std::string& batch, FakeDesktop& desktop,
                    const bool& active) {
  run.console = std::make_unique<ConsoleWindow>(run.dir.Write("varnel.bat", batch));
  run.console->SetDesktop(&desktop, [&active] { return active; });
  run.console->SetReport(run.dir / "files", 80);
  run.console->resize(900, 500);
  run.console->show();
  run.console->Start();
  return *run.console;
}

// A row of the queue: "level | state".
std::string Row(ConsoleWindow& console, int row) {
  QTreeWidgetItem* item = console.queue_panel()->list()->topLevelItem(row);
  if (!item) return {};
  return (item->text(0) + QStringLiteral(" | ") + item->text(1)).toStdString();
}

TEST(ConsoleQueue, LevelsHandedToARunningConsoleRunInTurnAndOneWordTellsTheEnd) {
  ConsoleRun run;
  run.Tool("wait.exe", "while [ ! -e go ]; do sleep 0.05; done\n");
  run.Tool("qbsp2.exe",
           "echo \"bsp $1\"\ncase \"$1\" in castle) echo 'Error: no faces'; exit 1;; esac\n");
  FakeDesktop desktop;
  const bool active = false;
  ConsoleWindow& console = Open(run, "@wait.exe\r\n@qbsp2.exe arena\r\n", desktop, active);

  // The window finds the console compiling and hands it two levels.
  varnel::QueueFolder window(varnel::QueueFolder::In(run.dir / "files"));
  EXPECT_TRUE(window.Running());
  // Each says which compile it is; castle's record of what it was made from
  // goes with its failure.
  const std::string castle_compiling = run.dir.Write("files/vc/castle/castle.compiling", "");
  window.Add({run.dir.path(),
              run.dir / "castle.bat",
              "@qbsp2.exe castle\r\n",
              {"--why", "Full compile: brushes changed", "--compiling", castle_compiling}});
  window.Add({run.dir.path(),
              run.dir / "docks.bat",
              "@qbsp2.exe docks\r\n",
              {"--why", "Saved: Entity-only compile: only entities changed: monster_barney"}});
  console.TakeQueued();
  console.Refresh();
  EXPECT_TRUE(console.queue_panel()->isVisible());
  EXPECT_EQ(Row(console, 0), "arena | compiling, 0%");
  EXPECT_EQ(Row(console, 1), "castle | waiting");
  EXPECT_EQ(Row(console, 2), "docks | waiting");
  EXPECT_TRUE(desktop.notes.empty());

  run.Release("go");
  ASSERT_TRUE(run.Until([&] { return !desktop.notes.empty(); }, std::chrono::seconds(10)));
  // The second failed; the third ran all the same, and the console shows it.
  EXPECT_EQ(Row(console, 0), "arena | done");
  EXPECT_EQ(Row(console, 1), "castle | Failed: BSP exited with 1");
  EXPECT_EQ(Row(console, 2), "docks | done");
  EXPECT_TRUE(run.console->output().contains(QStringLiteral("bsp docks")));
  EXPECT_EQ(console.progress()->bar()->value(), 100);
  ASSERT_EQ(desktop.notes.size(), 1u);
  EXPECT_EQ(NoTimes(desktop.notes[0]),
            "VARNEL compile: 3 levels: arena: finished in m:ss, 0 errors\n"
            "castle: Failed: BSP exited with 1\ndocks: finished in m:ss, 0 errors");
  EXPECT_EQ(desktop.alerts, 1);
  EXPECT_FALSE(platform::FileExists(castle_compiling));
  EXPECT_EQ(console.compile_note().toStdString(),
            "Saved: Entity-only compile: only entities changed: monster_barney");
  // The taskbar had the progress until the end; here it has none, so the title had it.
  ASSERT_FALSE(desktop.progress.empty());
  EXPECT_EQ(desktop.progress.back(), std::nullopt);
  EXPECT_FALSE(console.windowTitle().contains(QLatin1Char('%')));
  console.TakeQueued();
  EXPECT_FALSE(window.Running());  // open, but done: the next COMPILE opens its own

  // A level that reaches it all the same (handed over as its queue ended) runs at once.
  window.Add({run.dir.path(), run.dir / "harbour.bat", "@qbsp2.exe harbour\r\n", {}});
  console.TakeQueued();
  EXPECT_TRUE(Row(console, 3).starts_with("harbour | compiling")) << Row(console, 3);
  ASSERT_TRUE(run.Until([&] { return desktop.notes.size() == 2; }));
  EXPECT_EQ(Row(console, 3), "harbour | done");
  EXPECT_EQ(NoTimes(desktop.notes[1]), "VARNEL compile: harbour: finished in m:ss, 0 errors");
}

// A console closed with levels still to compile leaves no record of a compile
// under way behind, which would hold back the window's compiles on save.
TEST(ConsoleQueue, ClosingBeforeALevelsTurnDropsWhatItWouldHaveBeenMadeFrom) {
  ConsoleRun run;
  run.Tool("wait.exe", "while [ ! -e go ]; do sleep 0.05; done\n");
  FakeDesktop desktop;
  const bool active = true;
  const std::string first = run.dir.Write("files/vc/arena/arena.compiling", "");
  const std::string waiting = run.dir.Write("files/vc/docks/docks.compiling", "");
  run.console = std::make_unique<ConsoleWindow>(run.dir.Write("varnel.bat", "@wait.exe\r\n"));
  run.console->SetDesktop(&desktop, [&active] { return active; });
  run.console->SetReport(run.dir / "files", 80);
  run.console->SetCompile("Full compile: no earlier compile of the level on record", first);
  run.console->Start();
  run.console->Queue(
      {run.dir.path(), run.dir / "docks.bat", "@wait.exe\r\n", {"--compiling", waiting}});
  EXPECT_EQ(run.console->compile_note().toStdString(),
            "Full compile: no earlier compile of the level on record");
  run.console.reset();
  EXPECT_FALSE(platform::FileExists(first));
  EXPECT_FALSE(platform::FileExists(waiting));
}

TEST(ConsoleQueue, TheTimeLeftComesFromTheLastCompilesOfTheSameBatch) {
  ConsoleRun run;
  run.Tool("wait.exe", "while [ ! -e go ]; do sleep 0.05; done\n");
  run.Tool("qbsp2.exe", "echo bsp\n");
  const std::string batch = "@wait.exe\r\n@qbsp2.exe arena\r\n";
  for (int compile = 0; compile < 2; ++compile) {
    SCOPED_TRACE(compile);
    std::filesystem::remove(run.dir / "go");
    FakeDesktop desktop;
    const bool active = true;
    ConsoleWindow& console = Open(run, batch, desktop, active);
    run.console->Refresh();
    // The first compile has no past one to go by: no time. The title carries
    // the progress, this taskbar having none.
    const QString left = console.progress()->left();
    EXPECT_EQ(left.startsWith(QStringLiteral("about ")), compile == 1) << left.toStdString();
    EXPECT_TRUE(console.windowTitle().contains(QStringLiteral("% – arena – ")))
        << console.windowTitle().toStdString();
    run.Release("go");
    ASSERT_TRUE(run.Finished());
    EXPECT_TRUE(desktop.notes.empty());  // the window was in front
  }
  const std::string times = run.dir.Read("files/vc/arena/arena.times");
  EXPECT_EQ(std::count(times.begin(), times.end(), '\n'), 3);  // the heading, a line a compile
}

TEST(ConsoleQueue, TheWordComesOnlyWhenTheWindowIsBehindAndTheBoxIsOn) {
  const struct {
    const char* what;
    bool active;
    bool notify;
    bool told;
  } kCases[] = {
      {"behind, box on", false, true, true},
      {"in front", true, true, false},
      {"box off", false, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ConsoleRun run;
    run.Tool("qbsp2.exe", "echo bsp\n");
    FakeDesktop desktop;
    run.console =
        std::make_unique<ConsoleWindow>(run.dir.Write("varnel.bat", "@qbsp2.exe arena\r\n"));
    run.console->SetDesktop(&desktop, [&c] { return c.active; });
    run.console->SetReport(run.dir / "files", 80);
    run.console->findChild<QCheckBox*>(QStringLiteral("chkNotify"))->setChecked(c.notify);
    run.console->Start();
    ASSERT_TRUE(run.Finished());
    run.console->Refresh();
    EXPECT_EQ(desktop.notes.size(), c.told ? 1u : 0u);
    EXPECT_EQ(desktop.alerts, c.told ? 1 : 0);
    if (c.told) {
      EXPECT_EQ(NoTimes(desktop.notes[0]), "VARNEL compile: arena: finished in m:ss, 0 errors");
    }
    // The box is kept for the next console.
    ConsoleWindow next(run.dir / "varnel.bat");
    next.SetReport(run.dir / "files", 80);
    EXPECT_EQ(next.findChild<QCheckBox*>(QStringLiteral("chkNotify"))->isChecked(), c.notify);
  }
}

}  // namespace
