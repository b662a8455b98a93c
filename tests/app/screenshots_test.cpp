// Pictures of the window's tabs and of the folder picker for the documentation.
// Runs only when VARNEL_SCREENSHOT_DIR names the folder to write them to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <filesystem>

#include "app/console/leak_view.h"
#include "app/dialogs/dir.h"
#include "console_run.h"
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
  problems->setCurrentItem(problems->topLevelItem(1));
  QApplication::processEvents();
  EXPECT_TRUE(run.console->grab().save(out + QStringLiteral("/console-problems.png")));
  run.console->ShowOnLevel();
  LeakView* view = run.console->level_view();
  ASSERT_TRUE(varnel::testing::WaitFor([&] {
    QApplication::processEvents();
    return view->loaded();
  }));
  view->resize(1200, 860);
  QApplication::processEvents();
  EXPECT_TRUE(view->grab().save(out + QStringLiteral("/show-on-level.png")));
}

namespace {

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
