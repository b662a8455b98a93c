// varnel-console: the compile console that COMPILE starts, detached, for the
// batch file it wrote. Runs in the folder it is started in. Its command line is
// described in compile/console_args.h: --exit-when-done ends the program when
// the run ends instead of leaving the window open for reading; the game options
// say what Play starts after a clean run.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_icon.h"
#include "app/app_style.h"
#include "app/console/console_window.h"
#include "app/first_picture.h"
#include "compile/console_args.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VARNEL"));
  SetApplicationStyle();
  SetApplicationIcon();
  const std::optional<varnel::ConsoleArgs> args =
      varnel::ParseConsoleArgs(std::vector<std::string>(argv + 1, argv + argc));
  if (!args) {
    std::fprintf(stderr, "%s\n", varnel::kConsoleUsage);
    return 2;
  }
  ConsoleWindow window(args->batch);
  if (args->game) window.SetGame(*args->game, args->play_when_done);
  window.SetReport(args->files, args->warn_percent);
  // Which compile this is, and what it was made from for the level's record.
  window.SetCompile(args->why, args->compiling);
  if (args->exit_when_done)
    QObject::connect(&window, &ConsoleWindow::finished, &app, &QApplication::quit,
                     Qt::QueuedConnection);
  // The run starts once the window has drawn itself: setting up and drawing
  // the window first keeps that work out of the first tool's way. A window that
  // is never drawn (started minimised, say) starts it after a second.
  AfterFirstPicture(
      &window, [&window] { window.Start(); }, std::chrono::seconds(1));
  window.show();
  return app.exec();
}
