// The compile console on real runs of small stand-in tools: output as a terminal
// shows it, following the end, step states, highlighting and counts, the leak
// status, Stop and the question on closing.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "app/fake_env.h"
#include "app/keys.h"
#include "console_run.h"
#include "map/map_file.h"
#include "platform/platform.h"
#include "support/test_data.h"

namespace {

using varnel::testing::ConsoleRun;
using varnel::testing::WaitFor;

TEST(ConsoleWindowView, CountersRedrawnWithCarriageReturnUpdateInPlace) {
  ConsoleRun run;
  run.Tool("count.exe",
           "printf 'Counting: 1 / 3\\rCounting: 2 / 3'\n"
           "while [ ! -e go ]; do sleep 0.02; done\n"
           "printf '\\rCounting: 3 / 3\\n\\tdone\\n'\n");
  run.Start("@count.exe\r\n");
  // While the tool waits, the view's last line is the counter's latest state.
  ASSERT_TRUE(run.Until([&] {
    return run.view()->toPlainText().endsWith(QStringLiteral("2 / 3"));
  })) << run.view()->toPlainText().toStdString();
  EXPECT_FALSE(run.view()->toPlainText().contains(QStringLiteral("1 / 3")));
  run.Release("go");
  ASSERT_TRUE(run.Finished());
  EXPECT_EQ(run.view()->toPlainText(), QStringLiteral("Counting: 3 / 3\n        done\n"));
}

TEST(ConsoleWindowView, FollowsTheEndUntilTheUserScrollsAway) {
  ConsoleRun run;
  run.Tool("lines.exe",
           "for part in 1 2 3; do\n"
           "  seq 1 300 | sed \"s/^/part $part line /\"\n"
           "  while [ ! -e go$part ]; do sleep 0.02; done\n"
           "done\n");
  ConsoleWindow& console = run.Start("@lines.exe\r\n");
  QScrollBar* bar = run.view()->verticalScrollBar();
  const auto shown = [&](const char* text) {
    return run.Until([&] { return run.view()->toPlainText().contains(QString::fromLatin1(text)); });
  };
  ASSERT_TRUE(shown("part 1 line 300"));
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());

  bar->setValue(10);  // the user scrolls up: the view holds still
  run.Release("go1");
  ASSERT_TRUE(shown("part 2 line 300"));
  EXPECT_EQ(bar->value(), 10);

  bar->setValue(bar->maximum());  // and back to the end: it follows again
  run.Release("go2");
  ASSERT_TRUE(shown("part 3 line 300"));
  EXPECT_EQ(bar->value(), bar->maximum());
  run.Release("go3");
  ASSERT_TRUE(run.Finished());
  (void)console;
}

// A failing run: each step's state, the coloured lines, the counts and the jump
// to the next error.
TEST(ConsoleWindowSteps, StatesHighlightingCountsAndNextError) {
  ConsoleRun run;
  run.Tool("qcsg.exe", "echo 'Warning: texture axis perpendicular to face'\necho plain\n");
  run.Tool("qbsp2.exe", "echo 'Error: brush 3 has no faces'\necho plain\n");
  run.Tool("vis.exe", "echo 'Error: cannot open arena.prt'\nexit 1\n");
  run.Tool("qrad.exe", "echo never\n");
  ConsoleWindow& console = run.Start(
      "@qcsg.exe arena\r\n@qbsp2.exe arena\r\n@vis.exe arena\r\n@COPY nothing.bsp here\r\n");
  ASSERT_TRUE(run.Finished());
  EXPECT_EQ(console.status(),
            QStringLiteral("Failed: VIS exited with 1; the steps after it did not run"));
  EXPECT_TRUE(console.windowTitle().contains(QStringLiteral("arena")));
  EXPECT_TRUE(console.windowTitle().contains(QStringLiteral("Failed")));
  EXPECT_EQ(run.StepState(0), QStringLiteral("done in 0:00"));
  EXPECT_EQ(run.StepState(1), QStringLiteral("done in 0:00"));
  EXPECT_EQ(run.StepState(2), QStringLiteral("failed: exit 1"));
  EXPECT_EQ(run.StepState(3), QStringLiteral("skipped"));  // stopped at the failure
  // A COPY row is named by what it copies.
  EXPECT_EQ(console.findChild<QTreeWidget*>(QStringLiteral("listSteps"))->topLevelItem(4)->text(0),
            QStringLiteral("COPY nothing.bsp"));

  const QString counts = run.Label("lblCounts");
  EXPECT_TRUE(counts.contains(QStringLiteral("2 errors"))) << counts.toStdString();
  EXPECT_TRUE(counts.contains(QStringLiteral("1 warning"))) << counts.toStdString();
  EXPECT_TRUE(counts.contains(QStringLiteral("0 leaks"))) << counts.toStdString();

  // Each kind of line has its own colour; plain lines keep the view's.
  const auto colour = [&](const char* line) { return run.Colour(QString::fromLatin1(line)); };
  const QColor warning = colour("Warning: texture axis perpendicular to face");
  const QColor error = colour("Error: brush 3 has no faces");
  EXPECT_TRUE(warning.isValid() && error.isValid());
  EXPECT_NE(warning, error);
  EXPECT_FALSE(colour("plain").isValid());

  // Next Error goes from error to error and round again.
  QPushButton* next = console.findChild<QPushButton*>(QStringLiteral("btnNextError"));
  ASSERT_TRUE(next->isEnabled());
  QStringList visited;
  for (int i = 0; i < 3; ++i) {
    next->click();
    visited << run.view()->selectedText();
  }
  EXPECT_EQ(visited, (QStringList{QStringLiteral("Error: brush 3 has no faces"),
                                  QStringLiteral("Error: cannot open arena.prt"),
                                  QStringLiteral("Error: brush 3 has no faces")}));

  // Clicking a step shows that step's output alone.
  auto* steps = console.findChild<QTreeWidget*>(QStringLiteral("listSteps"));
  steps->setCurrentItem(steps->topLevelItem(3));
  EXPECT_TRUE(run.view()->toPlainText().contains(QStringLiteral("cannot open arena.prt")));
  EXPECT_FALSE(run.view()->toPlainText().contains(QStringLiteral("brush 3")));
}

// A flood of warnings between two errors: the counts are exact, Next Error
// reaches back to the first line of the run and the saved output is whole.
TEST(ConsoleWindowSteps, AFloodKeepsEveryLineWithinReach) {
  ConsoleRun run;
  run.Tool("qbsp2.exe",
           "echo 'Error: first'\n"
           "seq 1 250000 | sed 's/^/Warning: brush /'\n"
           "echo 'Error: last'\n");
  ConsoleWindow& console = run.Start("@qbsp2.exe arena\r\n");
  // The console works through a flood at a low priority: a busy machine may
  // keep it waiting.
  ASSERT_TRUE(run.Finished(std::chrono::seconds(60)));
  const QString counts = run.Label("lblCounts");
  EXPECT_TRUE(counts.contains(QStringLiteral("2 errors"))) << counts.toStdString();
  EXPECT_TRUE(counts.contains(QStringLiteral("250000 warnings"))) << counts.toStdString();

  QPushButton* next = console.findChild<QPushButton*>(QStringLiteral("btnNextError"));
  QStringList visited;
  for (int i = 0; i < 3; ++i) {
    next->click();
    visited << run.view()->selectedText();
  }
  EXPECT_EQ(visited, (QStringList{QStringLiteral("Error: first"), QStringLiteral("Error: last"),
                                  QStringLiteral("Error: first")}));
  QScrollBar* bar = run.view()->verticalScrollBar();
  EXPECT_LT(bar->value(), 10);  // the first line is on screen

  ASSERT_TRUE(console.SaveOutput(QString::fromStdString(run.dir / "saved.txt")));
  const std::string saved = run.dir.Read("saved.txt");
  EXPECT_TRUE(saved.starts_with("Error: first\nWarning: brush 1\n"));
  EXPECT_TRUE(saved.ends_with("Warning: brush 250000\nError: last\n"));
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 250002);
}

TEST(ConsoleWindowSteps, ALeakNamesThePointfileAndHowToUseIt) {
  ConsoleRun run;
  run.Tool("qbsp2.exe",
           "echo 'Warning: === LEAK in hull 0 ==='\necho 'Warning: 2 brushes'\n"
           "echo 'Error: 1 brush'\necho leak > \"$1.pts\"\n");
  const std::string game = run.dir.path() + "game";
  run.dir.Write("game/arena.bsp", "the level last played\n");
  ConsoleWindow& console = run.Start("@qbsp2.exe arena\r\n@COPY arena.bsp \"" + game +
                                     "\"\r\n@COPY arena.pts \"" + game + "\"\r\n");
  ASSERT_TRUE(run.Finished());
  EXPECT_EQ(console.status(), QStringLiteral("Leak found in BSP: the level is not sealed; the "
                                             "steps after it did not run"));
  auto* leak = console.findChild<QLabel*>(QStringLiteral("lblLeak"));
  EXPECT_TRUE(leak->isVisible());
  EXPECT_TRUE(leak->text().contains(QStringLiteral("arena.pts"))) << leak->text().toStdString();
  EXPECT_TRUE(leak->text().contains(QStringLiteral("pointfile")));
  // The console's own button, and no copy that did not run.
  EXPECT_TRUE(leak->text().contains(QStringLiteral("Show Leak draws it")));
  EXPECT_FALSE(leak->text().contains(QStringLiteral("copied to")));
  EXPECT_FALSE(leak->text().contains(QStringLiteral("varnel-cli")));
  const QStringList words = console.game_folder_words().split(QLatin1Char('\n'));
  ASSERT_EQ(words.size(), 2) << console.game_folder_words().toStdString();
  EXPECT_EQ(words[0], QString::fromStdString("Nothing reached " + game +
                                             ": arena.bsp and arena.pts were not copied."));
  EXPECT_TRUE(
      words[1].startsWith(QString::fromStdString(game + " keeps the last good arena.bsp, of ")))
      << words[1].toStdString();
  EXPECT_EQ(run.StepState(1), QStringLiteral("skipped"));
  EXPECT_EQ(run.StepState(2), QStringLiteral("skipped"));
  EXPECT_TRUE(run.Label("lblCounts").contains(QStringLiteral("1 leak")));
  EXPECT_TRUE(console.windowTitle().contains(QStringLiteral("Leak")));
  // The leak line has a colour of its own, though it says "Warning" too.
  const QColor leak_colour = run.Colour(QStringLiteral("Warning: === LEAK in hull 0 ==="));
  EXPECT_TRUE(leak_colour.isValid());
  EXPECT_NE(leak_colour, run.Colour(QStringLiteral("Warning: 2 brushes")));
  EXPECT_NE(leak_colour, run.Colour(QStringLiteral("Error: 1 brush")));
}

// A fault CSG names by its brush: listed once with its explanation, its line
// selected in the output, and Show on Level outlines that brush of the level;
// the same when CSG prints it straight after its progress counter, as it mostly
// does, with or without the time estimate.
TEST(ConsoleWindowProblems, ListsEachFaultOnceAndShowsItsBrushOnTheLevel) {
  for (const char* counter :
       {"", "printf '\\r     0 /    39\\r     6 /    39'\n",
        "printf '\\r     6 /    39  (15%%: est. time to completion <1 sec)   '\n"}) {
    SCOPED_TRACE(counter);
    ConsoleRun run;
    run.dir.Write("rooms3.map", varnel::testing::TestData("rooms3.map"));
    const varnel::map::MapFile level =
        varnel::map::ReadMap(varnel::testing::TestData("rooms3.map"));
    const varnel::map::Brush& brush = level.entities[0].brushes[6];
    // The plane's point as CSG names it: a corner of the brush.
    const varnel::map::Vec3 at = brush.bounds.maxs;
    run.Tool("hlcsg", std::string(counter) +
                          "echo 'Error: Entity 0, Brush 6, Side 2: has a coplanar plane at (" +
                          std::to_string(int(at.x)) + ", " + std::to_string(int(at.y)) + ", " +
                          std::to_string(int(at.z)) +
                          "), texture VARNEL_GREY'\necho 'Error: brush with coplanar faces'\n"
                          "echo 'Description: The map has a problem which must be fixed'\n"
                          "echo '>> There was a problem compiling the map.'\nexit 1\n");
    run.Tool("hlbsp", "echo bsp ran\n");
    ConsoleWindow& console = run.Start("@hlcsg rooms3\r\n@hlbsp rooms3\r\n");
    ASSERT_TRUE(run.Finished());
    EXPECT_EQ(run.StepState(1), QStringLiteral("skipped"));  // stopped at the failure
    QTreeWidget* problems = console.problems();
    ASSERT_EQ(problems->topLevelItemCount(), 1);
    EXPECT_EQ(problems->topLevelItem(0)->text(0),
              QStringLiteral("Two faces of a brush lie in one plane"));
    EXPECT_EQ(problems->topLevelItem(0)->text(1), QStringLiteral("CSG"));
    EXPECT_EQ(problems->topLevelItem(0)->text(2), QStringLiteral("1"));
    EXPECT_TRUE(run.Label("lblCounts").contains(QStringLiteral("1 error")))
        << run.Label("lblCounts").toStdString();

    // Listed, not yet chosen: the panel below asks for a choice, not "no problems".
    EXPECT_EQ(run.Label("lblProblem"),
              QStringLiteral("Select a problem to read what it means and what to do."));
    problems->setCurrentItem(problems->topLevelItem(0));
    const QString text = run.Label("lblProblem");
    EXPECT_TRUE(text.contains(QStringLiteral("To do:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("The map has a problem which must be fixed")));
    EXPECT_TRUE(text.contains(QStringLiteral("entity 0, brush 6, side 2")));
    EXPECT_TRUE(run.view()->selectedText().contains(QStringLiteral("Error: Entity 0, Brush 6")));
    console.NextError();  // the problem's next line
    EXPECT_EQ(run.view()->selectedText(), QStringLiteral("Error: brush with coplanar faces"));

    ASSERT_TRUE(console.findChild<QPushButton*>(QStringLiteral("btnShowOnLevel"))->isEnabled());
    console.ShowOnLevel();
    LeakView* view = console.level_view();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(run.Until([&] { return view->loaded(); }));
    const LeakScene& scene = *view->scene();
    EXPECT_EQ(scene.error, "");
    EXPECT_EQ(scene.mark_note, "");
    EXPECT_EQ(scene.mark_box.mins, brush.bounds.mins);
    EXPECT_EQ(scene.mark_box.maxs, brush.bounds.maxs);
    for (const auto& edges : scene.mark_edges) EXPECT_GE(edges.size(), 12u);
    // The views open on the brush: its middle is the middle of the top view.
    const varnel::map::Frame& frame = view->pane(0)->frame();
    EXPECT_DOUBLE_EQ(frame.centre.x, (brush.bounds.mins.x + brush.bounds.maxs.x) / 2);
    EXPECT_DOUBLE_EQ(frame.centre.y, (brush.bounds.mins.y + brush.bounds.maxs.y) / 2);
  }
}

TEST(ConsoleWindowSteps, StopEndsTheToolAndSkipsTheRest) {
  ConsoleRun run;
  run.Tool("qbsp2.exe", "echo $$ > bsp.pid\nexec sleep 30\n");
  ConsoleWindow& console = run.Start("@qbsp2.exe arena\r\n@vis.exe arena\r\n");
  ASSERT_TRUE(run.Until([&] { return platform::FileExists(run.dir / "bsp.pid"); }));
  ASSERT_TRUE(run.Until([&] { return run.StepState(0).startsWith(QStringLiteral("running")); }));
  const long long pid = std::stoll(run.dir.Read("bsp.pid"));
  console.findChild<QPushButton*>(QStringLiteral("btnStop"))->click();
  ASSERT_TRUE(run.Finished());
  EXPECT_EQ(console.status(), QStringLiteral("Stopped"));
  EXPECT_TRUE(run.StepState(0).startsWith(QStringLiteral("stopped")));
  EXPECT_EQ(run.StepState(1), QStringLiteral("skipped"));
  EXPECT_TRUE(WaitFor([&] { return !varnel::testing::IsRunning(pid); }));
  // The bar stays where the run stopped and says so: full, it would read as done.
  auto* bar = console.findChild<QProgressBar*>(QStringLiteral("barProgress"));
  EXPECT_LT(bar->value(), 100);
  EXPECT_TRUE(bar->format().endsWith(QStringLiteral("stopped")));
}

TEST(ConsoleWindowSteps, ClosingDuringARunAsksWhetherToStop) {
  ConsoleRun run;
  run.Tool("qbsp2.exe", "exec sleep 30\n");
  ConsoleWindow& console = run.Start("@qbsp2.exe arena\r\n");
  int asked = 0;
  bool answer = false;
  console.SetStopQuestion([&] {
    ++asked;
    return answer;
  });
  EXPECT_FALSE(console.close());  // no: the window and the run stay
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(console.isVisible());
  EXPECT_TRUE(console.running());
  answer = true;
  EXPECT_TRUE(console.close());
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(console.running());
  EXPECT_EQ(console.status(), QStringLiteral("Stopped"));
}

// Play leads from a clean compile into the game: offered (Enter presses it) or,
// with "Play when done", started at once; never after a failed, leaking or
// stopped run.
TEST(ConsoleWindowPlay, OnlyACompileWhoseEveryStepSucceededStartsTheGame) {
  struct Case {
    const char* what;
    std::string script;  // the stand-in BSP tool
    bool play;
    const char* words;  // the step's state
  } const kCases[] = {
      {"every step done", "echo fine\n", true, "done in 0:00"},
      {"a failed step", "echo 'Error: no'\nexit 1\n", false, "failed: exit 1"},
      {"a leak", "echo 'Warning: === LEAK in hull 0 ==='\n", false, "leak found"},
      {"stopped", "exec sleep 30\n", false, "stopped"},
      {"crashed", "ulimit -c 0\nkill -ABRT $$\n", false, "crashed: SIGABRT"},
  };
  const varnel::GameStart game{"/games/hl.exe", "-dev +map arena", "/games/"};
  for (const Case& c : kCases) {
    for (const bool when_done : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (when_done ? ", play when done" : ""));
      ConsoleRun run;
      run.Tool("qbsp2.exe", c.script);
      varnel::testing::FakeShell shell;
      run.console =
          std::make_unique<ConsoleWindow>(run.dir.Write("varnel.bat", "@qbsp2.exe arena\r\n"));
      run.console->SetGame(game, when_done, &shell);
      run.console->show();
      run.console->Start();
      if (c.script.starts_with("exec sleep")) {
        ASSERT_TRUE(
            run.Until([&] { return run.StepState(0).startsWith(QStringLiteral("running")); }));
        run.console->Stop();
      }
      ASSERT_TRUE(run.Finished());
      EXPECT_EQ(run.StepState(0), QString::fromLatin1(c.words));
      // "So far" only while the run lasts.
      if (c.play) {
        EXPECT_EQ(run.Label("lblProblem"), QStringLiteral("No problems."));
      }
      EXPECT_FALSE(run.Label("lblProblem").contains(QStringLiteral("so far")));
      auto* play = run.console->findChild<QPushButton*>(QStringLiteral("btnPlay"));
      EXPECT_EQ(play->isVisible(), c.play);
      EXPECT_EQ(shell.launches.size(), c.play && when_done ? 1u : 0u);
      // Enter on the offered Play (it takes the focus) starts the game again.
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      if (c.play) QApplication::sendEvent(play, &enter);
      const std::vector<varnel::testing::FakeShell::Launch> started(
          c.play ? (when_done ? 2 : 1) : 0,
          varnel::testing::FakeShell::Launch{game.program, game.parameters, game.folder, 1});
      EXPECT_EQ(shell.launches, started);
    }
  }
}

}  // namespace

namespace {

// The console by keyboard and screen reader: Ctrl+F finds in the output and
// Enter goes on to the next line that holds the text; Escape leaves the find
// field, then closes the window once nothing runs.
TEST(ConsoleWindowKeys, FindAndEscape) {
  ConsoleRun run;
  run.Tool("qcsg.exe", "echo 'one texture'\necho plain\necho 'two TEXTURE'\n");
  ConsoleWindow& console = run.Start("@qcsg.exe arena\r\n");
  ASSERT_TRUE(run.Finished());
  ASSERT_TRUE(varnel::testing::ActivateWindow(&console));
  auto* find = console.findChild<QLineEdit*>(QStringLiteral("edFind"));
  ASSERT_NE(find, nullptr);
  EXPECT_FALSE(find->isVisible());
  varnel::testing::PressKey(&console, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(find->isVisible());
  EXPECT_TRUE(find->hasFocus());
  find->setText(QStringLiteral("texture"));
  QStringList found;
  for (int i = 0; i < 3; ++i) {
    varnel::testing::PressKey(&console, Qt::Key_Return);
    found << run.view()->selectedText();
  }
  EXPECT_EQ(found, (QStringList{QStringLiteral("one texture"), QStringLiteral("two TEXTURE"),
                                QStringLiteral("one texture")}));
  EXPECT_TRUE(console.isVisible());  // Enter found, it did not play or close

  varnel::testing::PressKey(&console, Qt::Key_Escape);
  EXPECT_FALSE(find->isVisible());
  EXPECT_TRUE(console.isVisible());
  varnel::testing::PressKey(&console, Qt::Key_Escape);
  EXPECT_FALSE(console.isVisible());
}

// At first the console is tall enough for 30 rows of output, where the screen
// has room; its problem text scrolls.
TEST(ConsoleWindowSize, OpensForThirtyRowsOfOutput) {
  varnel::testing::TempDir dir;
  ConsoleWindow console(dir.Write("varnel.bat", "@echo hi\r\n"));
  console.show();
  QApplication::processEvents();
  auto* output = console.findChild<OutputView*>(QStringLiteral("memoOutput"));
  const int rows = output->height() / output->fontMetrics().lineSpacing();
  const int room = console.screen()->availableGeometry().height() - 40;
  EXPECT_TRUE(rows >= 30 || console.height() >= room) << rows << " rows, " << console.height();
  EXPECT_NE(console.findChild<QScrollArea*>(QStringLiteral("scrollProblem")), nullptr);
  // The output is drawn by columns: its face has one width for every character.
  EXPECT_TRUE(QFontInfo(output->font()).fixedPitch())
      << QFontInfo(output->font()).family().toStdString();
}

}  // namespace
