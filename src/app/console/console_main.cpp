// varnel-console: the compile console that COMPILE starts, detached, for the
// batch file it wrote. Runs in the folder it is started in.
//
//   varnel-console [--exit-when-done] BATCHFILE
//
// --exit-when-done ends the program when the run ends instead of leaving the
// window open for reading.
#include <QApplication>
#include <cstdio>
#include <string>

#include "app_icon.h"
#include "app_style.h"
#include "console/console_window.h"
#include "first_picture.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VARNEL"));
  SetApplicationStyle();
  SetApplicationIcon();
  bool exit_when_done = false;
  std::string batch;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--exit-when-done")
      exit_when_done = true;
    else
      batch = arg;
  }
  if (batch.empty()) {
    std::fprintf(stderr, "usage: varnel-console [--exit-when-done] BATCHFILE\n");
    return 2;
  }
  ConsoleWindow window(batch);
  if (exit_when_done)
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
