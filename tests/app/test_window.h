// The real main window in a temporary program folder, with the desktop's boxes,
// dialogs and launches answered by fakes.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/fake_env.h"
#include "app/formmain.h"
#include "app/widget_controls.h"

struct TestWindow {
  // extra_args follow the program file on the command line.
  explicit TestWindow(std::vector<std::string> extra_args = {}) {
    std::vector<std::string> args{ProgramFile()};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    form = std::make_unique<TformMain>(std::move(args), FormHosts{&prompts, &dialogs, &shell});
  }
  std::string ProgramFile() const { return dir.filePath(QStringLiteral("varnel")).toStdString(); }
  std::string ProgramDir() const { return dir.path().toStdString() + "/"; }
  // A widget of the window; the pages the window builds once it is on screen
  // are built first.
  template <class T = QWidget>
  T* W(std::string_view name) const {
    form->BuildLaterPages();
    return form->findChild<T*>(
        QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  }
  WidgetControls& ui() const { return form->controls(); }

  QTemporaryDir dir;
  varnel::testing::FakePrompts prompts;
  varnel::testing::FakeDialogs dialogs;
  varnel::testing::FakeShell shell;
  std::unique_ptr<TformMain> form;
};
