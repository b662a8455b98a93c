// The real main window in a temporary program folder, with the desktop's boxes,
// dialogs and launches answered by fakes. Tests find its widgets by their
// object names, and read what they show.
#pragma once

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/fake_env.h"
#include "app/lines_editor.h"
#include "app/main_window.h"
#include "app/qt_text.h"

struct TestWindow {
  // extra_args follow the program file on the command line.
  explicit TestWindow(std::vector<std::string> extra_args = {}) {
    std::vector<std::string> args{ProgramFile()};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    form = std::make_unique<MainWindow>(std::move(args), DesktopHosts{&prompts, &dialogs, &shell});
    // Games and editors are looked for nowhere unless a test says where.
    form->document().SetGamePlaces({});
    form->document().SetEditorPrograms({});
  }
  std::string ProgramFile() const { return dir.filePath(QStringLiteral("varnel")).toStdString(); }
  std::string ProgramDir() const { return dir.path().toStdString() + "/"; }
  varnel::LevelDocument& doc() const { return form->document(); }
  // A widget of the window; the pages the window builds once it is on screen
  // are built first.
  template <class T = QWidget>
  T* W(std::string_view name) const {
    form->BuildLaterPages();
    T* w =
        form->findChild<T*>(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    if (!w) throw std::logic_error("no widget " + std::string(name));
    return w;
  }
  // What a widget shows: an edit's text, a switch's state, a list's or an
  // editor's lines.
  std::string Text(std::string_view name) const { return FromQ(W<QLineEdit>(name)->text()); }
  bool Checked(std::string_view name) const { return W<QAbstractButton>(name)->isChecked(); }
  std::vector<std::string> Items(std::string_view name) const {
    QWidget* w = W(name);
    if (auto* editor = qobject_cast<QPlainTextEdit*>(w)) return EditorLines(*editor);
    std::vector<std::string> items;
    auto* list = qobject_cast<QListWidget*>(w);
    for (int i = 0; i < list->count(); ++i) items.push_back(FromQ(list->item(i)->text()));
    return items;
  }
  // The selected row of a list, -1 for none.
  int ItemIndex(std::string_view name) const {
    auto* list = W<QListWidget>(name);
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
  }
  // Types into an edit, as the user does.
  void Type(std::string_view name, const std::string& text) const {
    W<QLineEdit>(name)->setText(ToQ(text));
  }
  void Click(std::string_view name) const { W<QAbstractButton>(name)->click(); }

  QTemporaryDir dir;
  varnel::testing::FakePrompts prompts;
  varnel::testing::FakeDialogs dialogs;
  varnel::testing::FakeShell shell;
  std::unique_ptr<MainWindow> form;
};
