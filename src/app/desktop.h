// The desktop side of the logic's interfaces: message boxes, file dialogs and the
// version timer, on Qt.
#pragma once

#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QIcon>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "core/interfaces.h"
#include "platform/file_watch.h"

class QtPrompts : public varnel::Prompts {
 public:
  explicit QtPrompts(QWidget* owner) : owner_(owner) {}
  void ShowMessage(const std::string& text) override;
  bool ConfirmOkCancel(const std::string& text, const std::string& caption) override;
  bool Choose(const std::string& text, const std::string& yes, const std::string& no) override;
  Answer Ask(const std::string& text, const std::string& yes, const std::string& no) override;
  void ShowError(const std::string& text) override;

 private:
  QWidget* owner_;
};

// The shared dlgOpen and dlgSave: one object each, kept for the whole run, so each
// offers the last chosen file again. The folder picker is created for one use.
class QtDialogs : public varnel::Dialogs {
 public:
  explicit QtDialogs(QWidget* owner) : owner_(owner) {}
  std::optional<std::string> OpenFile(const std::string& title, int filter_index,
                                      const std::string& start) override;
  std::optional<std::string> SaveFile(const std::string& title, int filter_index) override;
  std::optional<std::string> PickFolder(const std::string& start) override;
  std::optional<std::string> AskStoredSettingsName() override;

  QFileDialog* dlgOpen();
  QFileDialog* dlgSave();

 private:
  std::optional<std::string> Run(QFileDialog* dialog, const std::string& title, int filter_index);
  QWidget* owner_;
  QFileDialog* open_ = nullptr;
  QFileDialog* save_ = nullptr;
};

// The dialogs' filter as Qt name filters, in the order of the filter entries.
QStringList DialogNameFilters();

// "Compile on save" on Qt's file watcher: the level's file and its folder, so
// a file an editor replaces or removes and writes again is still seen; a
// change in the folder counts when the file looks different. Tells `changed`
// and `wait_over`.
class QtSaveWatcher : public QObject, public varnel::SaveWatcher {
 public:
  QtSaveWatcher(std::function<void()> changed, std::function<void()> wait_over);
  void Watch(const std::string& path) override;
  void WaitFor(int milliseconds) override { wait_->start(milliseconds); }
  std::chrono::steady_clock::time_point Now() const override {
    return std::chrono::steady_clock::now();
  }

 private:
  void FolderChanged();
  std::string path_;
  platform::FileLook look_;
  QFileSystemWatcher* watcher_;
  QTimer* wait_;
  std::function<void()> changed_;
};

// timerVC on a QTimer, or another timer of the same kind named `name`. Starts
// with the platform default of one second.
class QtVersionTimer : public varnel::VersionTimer {
 public:
  explicit QtVersionTimer(QObject* parent, const char* name = "timerVC");
  bool Enabled() const override { return timer_->isActive(); }
  void SetEnabled(bool on) override;
  int Interval() const override { return timer_->interval(); }
  void SetInterval(int milliseconds) override;
  QTimer* timer() const { return timer_; }

 private:
  QTimer* timer_;
};
