// Pictures of the window's tabs and of the folder picker for the documentation.
// Runs only when VARNEL_SCREENSHOT_DIR names the folder to write them to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/console/leak_view.h"
#include "app/dialogs/dir.h"
#include "compile/step_times.h"
#include "console_run.h"
#include "fake_env.h"
#include "support/test_data.h"
#include "test_window.h"

namespace {

TEST(Screenshots, WindowTabsAndFolderPicker) {
  const QString out = qEnvironmentVariable("VARNEL_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "VARNEL_SCREENSHOT_DIR not set";
  TestWindow window;
  MainWindow& form = *window.form;
  form.show();
  auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
  const char* kNames[] = {"files", "params-a", "params-b", "bat"};
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    EXPECT_TRUE(form.grab().save(out + QStringLiteral("/tab-") + QString::fromLatin1(kNames[i]) +
                                 QStringLiteral(".png")));
  }
  // The window made larger: the fields and lists grow.
  form.resize(1280, 900);
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    EXPECT_TRUE(form.grab().save(out + QStringLiteral("/large-tab-") +
                                 QString::fromLatin1(kNames[i]) + QStringLiteral(".png")));
  }
  form.resize(632, 453);
  FolderPicker picker(&form);
  picker.setDirectory(QStringLiteral("/usr/share"));
  picker.show();
  EXPECT_TRUE(picker.grab().save(out + QStringLiteral("/folder-picker.png")));
}

// The game picker open over the Files page, and the first run's line in the
// banner's place, with Half-Life and two mods in a Steam library.
TEST(Screenshots, GamePickerAndFirstRunLine) {
  const QString out = qEnvironmentVariable("VARNEL_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "VARNEL_SCREENSHOT_DIR not set";
  QTemporaryDir home;
  const QString game =
      home.filePath(QStringLiteral(".local/share/Steam/steamapps/common/Half-Life"));
  for (const char* mod : {"valve", "gearbox", "mymod"}) QDir(game).mkpath(QString::fromLatin1(mod));
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  write(game + QStringLiteral("/hl_linux"), "");
  write(game + QStringLiteral("/hl.exe"), "MZ");
  write(game + QStringLiteral("/valve/liblist.gam"), "game \"Half-Life\"\n");
  write(game + QStringLiteral("/gearbox/liblist.gam"), "game \"Opposing Force\"\n");
  write(game + QStringLiteral("/mymod/liblist.gam"), "game \"My Mod\"\n");

  TestWindow window;
  window.doc().SetGamePlaces(
      {{home.filePath(QStringLiteral(".local/share/Steam")).toStdString()}, {}});
  MainWindow& form = *window.form;
  form.show();
  EXPECT_TRUE(form.grab().save(out + QStringLiteral("/files-first-run.png")));

  form.findChild<QToolButton*>(QStringLiteral("btnHalfLifeExe"))->click();
  auto* menu = form.findChild<QMenu*>(QStringLiteral("menuGames"));
  QApplication::processEvents();
  QPixmap picture = form.grab();
  QPainter painter(&picture);
  painter.drawPixmap(form.mapFromGlobal(menu->pos()), menu->grab());
  painter.end();
  menu->hide();
  EXPECT_TRUE(picture.save(out + QStringLiteral("/game-picker.png")));
}

// Stand-in tools that print the kind of output the compile tools print: a
// banner, counters redrawn with "\r", a warning now and then. BSP reports a leak
// and writes the pointfile when the file "leak" exists.
void WriteTalkingTools(varnel::testing::ConsoleRun& run) {
  const std::string counter =
      "count() { i=0; while [ $i -le $2 ]; do printf '\\r%s: %d / %d' \"$1\" $i $2; "
      "i=$((i+1)); done; echo; }\n";
  run.Tool("qcsg.exe", counter +
                           "echo \"qcsg: building brushes of $1.map\"\n"
                           "count CreateBrush 51\n"
                           "echo 'Warning: texture axis perpendicular to face (brush 17, side 3)'\n"
                           "count SetModelCenters 3\necho \"Writing $1.bsp\"\n"
                           "echo csg > \"$1.bsp\"\n");
  run.Tool("qbsp2.exe", counter +
                            "echo \"qbsp: splitting $1\"\ncount SolidBSP 430\n"
                            "if [ -e leak ]; then\n"
                            "  echo 'Warning: === LEAK in hull 0 ==='\n"
                            "  echo 'Entity info_player_start @ (-128, 64, 24) reaches the void'\n"
                            "  echo \"Writing pointfile $1.pts\"\n"
                            "  echo leak > \"$1.pts\"\n"
                            "fi\n"
                            "count FloodEntities 12\necho \"Writing $1.bsp\"\n");
  run.Tool("vis.exe", counter +
                          "if [ ! -e leak ]; then count BasePortalVis 220; "
                          "count LeafThread 220; echo 'Average clusters visible: 38'; exit 0; fi\n"
                          "echo \"Error: cannot open $1.prt: the level leaks\"; exit 1\n");
  run.Tool("qrad.exe",
           counter +
               "if [ ! -e leak ]; then count BuildFacelights 512; "
               "echo 'Warning: 2 faces have no light'; count BounceLight 8; exit 0; fi\n"
               "echo \"Error: $1.bsp has no vis data\"; exit 1\n");
}

TEST(Screenshots, CompileConsoleFinishedAndLeak) {
  const QString out = qEnvironmentVariable("VARNEL_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "VARNEL_SCREENSHOT_DIR not set";
  const std::string batch =
      "qcsg.exe arena\r\nqbsp2.exe arena\r\nvis.exe arena\r\nqrad.exe arena\r\n"
      "COPY arena.bsp \"game maps\"\r\nCOPY arena.pts \"game maps\"\r\n";
  for (const char* name : {"console-finished", "console-leak"}) {
    varnel::testing::ConsoleRun run;
    WriteTalkingTools(run);
    std::filesystem::create_directories(run.dir / "game maps");
    if (QString::fromLatin1(name).endsWith(QStringLiteral("leak"))) run.Release("leak");
    run.Start(batch);
    run.console->resize(1000, 600);
    ASSERT_TRUE(run.Finished());
    EXPECT_TRUE(run.console->grab().save(out + QStringLiteral("/") + QString::fromLatin1(name) +
                                         QStringLiteral(".png")));
  }
}

// The console part way through the first of three levels, with the queue, the
// progress bar and the time left from two earlier compiles; then the word the
// desktop is given when the queue has ended behind another window.
TEST(Screenshots, ConsoleQueueProgressAndNotification) {
  const QString out = qEnvironmentVariable("VARNEL_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "VARNEL_SCREENSHOT_DIR not set";
  varnel::testing::ConsoleRun run;
  WriteTalkingTools(run);
  // The level a real compile made, which this CSG leaves alone, for the report after BSP.
  run.dir.Write("arena.bsp", varnel::testing::TestData("rooms3.bsp"));
  run.dir.Write("varnel.wad", varnel::testing::TestData("varnel.wad"));
  run.Tool("qcsg.exe",
           "echo 'qcsg: building brushes of arena.map'\n"
           "echo 'Warning: texture axis perpendicular to face (brush 17, side 3)'\n");
  run.Tool("vis.exe",
           "echo 'BasePortalVis: 220 portals'\nprintf 'LeafThread: 10%%...20%%...30%%...'\n"
           "while [ ! -e go ]; do sleep 0.05; done\necho '40%...100%'\n");
  std::filesystem::create_directories(run.dir / "game maps");
  const std::string batch =
      "qcsg.exe arena\r\nqbsp2.exe arena\r\nvis.exe arena\r\nqrad.exe arena\r\n"
      "COPY arena.bsp \"game maps\"\r\nCOPY arena.pts \"game maps\"\r\n";
  // Two earlier compiles of the same batch: about two and a half minutes, most of it VIS and RAD.
  const std::string files = run.dir / "files";
  const std::int64_t key = varnel::BatchKey(varnel::PlanBatch(batch, varnel::EnvironmentVariable));
  for (int compile = 0; compile < 2; ++compile) {
    varnel::map::Compile line{"2026-12-15 10:00:00", {{"batch", key}, {"steps", 6}}};
    const std::int64_t ms[] = {4000, 9000, 62000, 71000, 20, 20};
    for (int i = 0; i < 6; ++i)
      line.figures["step" + std::to_string(i + 1)] = ms[i] + compile * 500;
    ASSERT_EQ(varnel::KeepStepTimes(varnel::StepTimesPath(files, "arena"), line), "");
  }
  varnel::testing::FakeDesktop desktop;
  run.console = std::make_unique<ConsoleWindow>(run.dir.Write("varnel.bat", batch));
  run.console->SetDesktop(&desktop, [] { return false; });
  run.console->SetReport(files, 80);
  run.console->resize(1000, 600);
  run.console->show();
  run.console->Start();
  for (const char* level : {"castle", "docks"})
    run.console->Queue({run.dir.path(),
                        run.dir / (std::string(level) + ".bat"),
                        std::string("qcsg.exe ") + level + "\r\nqbsp2.exe " + level + "\r\n",
                        {}});
  ASSERT_TRUE(run.Until([&] { return run.console->output().contains(QStringLiteral("30%")); }));
  // The report after BSP lays itself out first.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_TRUE(run.console->grab().save(out + QStringLiteral("/console-queue.png")));

  run.Release("go");
  ASSERT_TRUE(run.Until([&] { return !desktop.notes.empty(); }, std::chrono::seconds(20)));
  // The notification as the desktop shows it: the program's icon, the title and the text.
  const std::string& note = desktop.notes.front();
  const std::size_t colon = note.find(": ", note.find("levels"));
  QFrame bubble;
  bubble.setStyleSheet(
      QStringLiteral("QFrame { background: #2b2e33; border-radius: 8px; } "
                     "QLabel { color: #f0f0f0; }"));
  auto* icon = new QLabel(&bubble);
  icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
  auto* title = new QLabel(QString::fromStdString(note.substr(0, colon)), &bubble);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  auto* text = new QLabel(QString::fromStdString(note.substr(colon + 2)), &bubble);
  auto* words = new QVBoxLayout;
  words->addWidget(title);
  words->addWidget(text);
  auto* layout = new QHBoxLayout(&bubble);
  layout->addWidget(icon, 0, Qt::AlignTop);
  layout->addLayout(words, 1);
  bubble.resize(420, bubble.sizeHint().height());
  bubble.show();
  EXPECT_TRUE(bubble.grab().save(out + QStringLiteral("/console-notification.png")));
  EXPECT_TRUE(run.console->grab().save(out + QStringLiteral("/console-queue-done.png")));
}

}  // namespace

TEST(Screenshots, LeakView) {
  const QString out = qEnvironmentVariable("VARNEL_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "VARNEL_SCREENSHOT_DIR not set";
  varnel::testing::ConsoleRun run;
  run.dir.Write("rooms3-hole.map", varnel::testing::TestData("rooms3-hole.map"));
  run.Tool("hlbsp", "cat '" + varnel::testing::TestDataPath("rooms3-hole.bsp-output.txt") +
                        "'\ncp '" + varnel::testing::TestDataPath("rooms3-hole.pts") +
                        "' \"$1.pts\"\n");
  run.Start("hlbsp rooms3-hole\r\n");
  run.console->resize(1000, 600);
  ASSERT_TRUE(run.Finished());
  run.console->ShowLeak();
  LeakView* view = run.console->leak_view();
  ASSERT_TRUE(varnel::testing::WaitFor([&] {
    QApplication::processEvents();
    return view->loaded();
  }));
  view->resize(1200, 860);
  QApplication::processEvents();
  EXPECT_TRUE(view->grab().save(out + QStringLiteral("/leak-view.png")));
  EXPECT_TRUE(run.console->grab().save(out + QStringLiteral("/console-leak-show.png")));
}

namespace {

// The console with problem `row` chosen, and Show on Level's view of it.
void SaveProblemOnLevel(ConsoleWindow& console, int row, const QString& console_png,
                        const QString& view_png) {
  QTreeWidget* problems = console.problems();
  ASSERT_LT(row, problems->topLevelItemCount());
  problems->setCurrentItem(problems->topLevelItem(row));
  QApplication::processEvents();
  EXPECT_TRUE(console.grab().save(console_png));
  console.ShowOnLevel();
  LeakView* view = console.level_view();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(varnel::testing::WaitFor([&] {
    QApplication::processEvents();
    return view->loaded();
  }));
  view->resize(1200, 860);
  QApplication::processEvents();
  EXPECT_TRUE(view->grab().save(view_png));
}

}  // namespace

// The Problems list after CSG named a brush, and Show on Level on that brush.
TEST(Screenshots, ProblemsAndShowOnLevel) {
  const QString out = qEnvironmentVariable("VARNEL_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "VARNEL_SCREENSHOT_DIR not set";
  varnel::testing::ConsoleRun run;
  run.dir.Write("rooms3.map", varnel::testing::TestData("rooms3.map"));
  run.Tool("hlcsg",
           "echo 'Warning: ::FindTexture() texture MISSING_TEX not found!'\n"
           "echo 'Error: Entity 0, Brush 6, Side 2: has a coplanar plane at (0, 0, 256), "
           "texture VARNEL_GREY'\necho 'Error: brush with coplanar faces'\n"
           "echo 'Description: The map has a problem which must be fixed'\n"
           "echo '>> There was a problem compiling the map.'\nexit 1\n");
  run.Start("hlcsg rooms3\r\nhlbsp rooms3\r\nhlvis rooms3\r\nhlrad rooms3\r\n");
  run.console->resize(1100, 640);
  ASSERT_TRUE(run.Finished());
  QTreeWidget* problems = run.console->problems();
  ASSERT_EQ(problems->topLevelItemCount(), 2);
  SaveProblemOnLevel(*run.console, 1, out + QStringLiteral("/console-problems.png"),
                     out + QStringLiteral("/show-on-level.png"));
}

namespace {

// Show on Level for a brush the real CSG names straight after its progress
// counter: the tools in VARNEL_TOOLS compile the 4 x 4 rooms with one face of
// brush 7 written twice.
TEST(Screenshots, ShowOnLevelForABrushOnACounterLine) {
  const QString out = qEnvironmentVariable("VARNEL_SCREENSHOT_DIR");
  const std::string tools = qEnvironmentVariable("VARNEL_TOOLS").toStdString();
  if (out.isEmpty() || tools.empty())
    GTEST_SKIP() << "VARNEL_SCREENSHOT_DIR or VARNEL_TOOLS not set";
  varnel::testing::ConsoleRun run;
  std::filesystem::copy_file(tools + "/hlcsg", run.dir / "hlcsg");
  std::vector<std::string> lines =
      platform::SplitLines(varnel::testing::TestData("rooms4-hole.map"));
  int brushes = -1;  // the worldspawn's brushes, counted by their opening lines
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i] == "{" && ++brushes == 7) {
      lines.insert(lines.begin() + std::ptrdiff_t(i) + 2, lines[i + 1]);
      break;
    }
  }
  run.dir.Write("rooms4.map", platform::JoinLines(lines));
  run.dir.Write("varnel.wad", varnel::testing::TestData("varnel.wad"));
  run.Start("hlcsg rooms4\r\nhlbsp rooms4\r\n");
  run.console->resize(1100, 640);
  ASSERT_TRUE(run.Finished(std::chrono::seconds(60)));
  ASSERT_GE(run.console->problems()->topLevelItemCount(), 1);
  SaveProblemOnLevel(*run.console, 0, out + QStringLiteral("/console-counter-line.png"),
                     out + QStringLiteral("/show-on-level-counter-line.png"));
}

// The Report panel after a real compile: the tools in VARNEL_TOOLS (hlcsg,
// hlbsp, hlvis, hlrad) compile the 3 x 3 rooms twice, the first time with BSP
// cutting faces smaller, so the second shows the change.
TEST(Screenshots, ConsoleReportAfterARealCompile) {
  const QString out = qEnvironmentVariable("VARNEL_SCREENSHOT_DIR");
  const std::string tools = qEnvironmentVariable("VARNEL_TOOLS").toStdString();
  if (out.isEmpty() || tools.empty())
    GTEST_SKIP() << "VARNEL_SCREENSHOT_DIR or VARNEL_TOOLS not set";
  varnel::testing::ConsoleRun run;
  for (const char* tool : {"hlcsg", "hlbsp", "hlvis", "hlrad"})
    std::filesystem::copy_file(tools + "/" + tool, run.dir / tool);
  run.dir.Write("rooms3.map", varnel::testing::TestData("rooms3.map"));
  run.dir.Write("varnel.wad", varnel::testing::TestData("varnel.wad"));
  for (const char* subdivide : {"128", "240"}) {
    run.Start(std::string("hlcsg rooms3\r\nhlbsp -subdivide ") + subdivide +
              " rooms3\r\nhlvis rooms3\r\nhlrad rooms3\r\n");
    run.console->SetReport(run.dir / "files", 80);
    ASSERT_TRUE(run.Finished(std::chrono::seconds(120)));
  }
  run.console->resize(1000, 760);
  EXPECT_TRUE(run.console->grab().save(out + QStringLiteral("/console-report.png")));
}

}  // namespace
