// A compile console running a batch in a test's folder, with shell scripts as
// its tools, and what the tests read from its window.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/console/console_window.h"
#include "app/console/output_view.h"
#include "platform/platform.h"
#include "support/stand_in_tools.h"
#include "support/temp_dir.h"

namespace varnel::testing {

// A folder of tools (shell scripts) that a batch runs in, as the tools folder.
struct ConsoleRun {
  varnel::testing::TempDir dir;
  std::unique_ptr<ConsoleWindow> console;

  ConsoleRun() { platform::SetCurrentDir(dir.path()); }
  void Tool(const std::string& name, const std::string& script) {
    const std::string path = dir.Write(name, "#!/bin/sh\n" + script);
    ::chmod(path.c_str(), 0755);
  }
  // The console on the batch, shown but not started yet.
  ConsoleWindow& Open(const std::string& batch) {
    console = std::make_unique<ConsoleWindow>(dir.Write("varnel.bat", batch));
    console->resize(900, 500);
    console->show();
    return *console;
  }
  ConsoleWindow& Start(const std::string& batch) {
    Open(batch).Start();
    return *console;
  }
  bool Until(const std::function<bool()>& condition,
             std::chrono::seconds limit = std::chrono::seconds(5)) {
    return WaitFor(
        [&] {
          QApplication::processEvents();
          console->Refresh();
          return condition();
        },
        limit);
  }
  bool Finished(std::chrono::seconds limit = std::chrono::seconds(5)) {
    return Until([&] { return !console->running(); }, limit);
  }
  OutputView* view() { return console->findChild<OutputView*>(QStringLiteral("memoOutput")); }
  QString Label(const char* name) {
    return console->findChild<QLabel*>(QString::fromLatin1(name))->text();
  }
  QString StepState(int step) {
    return console->findChild<QTreeWidget*>(QStringLiteral("listSteps"))
        ->topLevelItem(step + 1)
        ->text(1);
  }
  void Release(const std::string& name) { dir.Write(name, ""); }
  // The colour the view gives a line; invalid for a line shown plain.
  QColor Colour(const QString& line) {
    const QStringList rows = view()->toPlainText().split(QLatin1Char('\n'));
    for (qsizetype row = 0; row < rows.size(); ++row) {
      if (rows[row] == line) return view()->RowColour(std::uint64_t(row));
    }
    ADD_FAILURE() << line.toStdString() << " not shown";
    return QColor();
  }
};

}  // namespace varnel::testing
