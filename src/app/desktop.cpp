#include "app/desktop.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>

#include "app/dialogs/dir.h"
#include "app/dialogs/setname.h"
#include "app/qt_text.h"
#include "platform/platform.h"

void QtPrompts::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::Information, QStringLiteral("VARNEL"), ToQ(text), QMessageBox::Ok,
                  owner_);
  box.exec();
}

bool QtPrompts::ConfirmOkCancel(const std::string& text, const std::string& caption) {
  // What it confirms cannot be undone (a rollback, clearing the versions).
  QMessageBox box(QMessageBox::Warning, ToQ(caption), ToQ(text),
                  QMessageBox::Ok | QMessageBox::Cancel, owner_);
  box.setDefaultButton(QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok;
}

bool QtPrompts::Choose(const std::string& text, const std::string& yes, const std::string& no) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("VARNEL"), ToQ(text), QMessageBox::NoButton,
                  owner_);
  QPushButton* accept = box.addButton(ToQ(yes), QMessageBox::AcceptRole);
  QPushButton* reject = box.addButton(ToQ(no), QMessageBox::RejectRole);
  box.setDefaultButton(accept);
  box.setEscapeButton(reject);
  box.exec();
  return box.clickedButton() == accept;
}

varnel::Prompts::Answer QtPrompts::Ask(const std::string& text, const std::string& yes,
                                       const std::string& no) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("VARNEL"), ToQ(text), QMessageBox::NoButton,
                  owner_);
  QPushButton* first = box.addButton(ToQ(yes), QMessageBox::AcceptRole);
  QPushButton* second = box.addButton(ToQ(no), QMessageBox::NoRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(first);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == first) return Answer::kYes;
  if (box.clickedButton() == second) return Answer::kNo;
  return Answer::kCancel;
}

void QtPrompts::ShowError(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("VARNEL"), ToQ(text), QMessageBox::Ok,
                  owner_);
  box.exec();
}

namespace {

// Where a picker opens when nothing names a folder: the user's documents, or
// home where there is no such folder.
QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QDir(documents).exists() ? documents : QDir::homePath();
}

}  // namespace

QStringList DialogNameFilters() {
  // "MAP Files|*.map|..." becomes "MAP Files (*.map)", ...
  const QStringList parts = QString::fromLatin1(varnel::kDialogFilter).split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1];
#ifndef Q_OS_WIN
    // "All Files" means every file, also those without a dot in their name.
    if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
#endif
    filters << parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')');
  }
  return filters;
}

namespace {
QFileDialog* MakeFileDialog(QWidget* owner, const char* name, bool save) {
  auto* dialog = new QFileDialog(owner);
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setNameFilters(DialogNameFilters());
  dialog->setOption(QFileDialog::ReadOnly, false);
  if (save) {
    // No extension is added and an existing file is overwritten without a question.
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
  }
  return dialog;
}
}  // namespace

QFileDialog* QtDialogs::dlgOpen() {
  if (!open_) {
    open_ = MakeFileDialog(owner_, "dlgOpen", false);
    open_->setDirectory(DocumentsFolder());
  }
  return open_;
}

QFileDialog* QtDialogs::dlgSave() {
  if (!save_) save_ = MakeFileDialog(owner_, "dlgSave", true);
  return save_;
}

std::optional<std::string> QtDialogs::Run(QFileDialog* dialog, const std::string& title,
                                          int filter_index) {
  dialog->setWindowTitle(ToQ(title));
  const QStringList filters = dialog->nameFilters();
  if (filter_index >= 1 && filter_index <= filters.size())
    dialog->selectNameFilter(filters[filter_index - 1]);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog->selectedFiles().front();
  dialog->selectFile(chosen);  // offered again next time
  // The system's separators, as the folder picker gives them: the batch and
  // the settings file never mix the two.
  return FromQ(QDir::toNativeSeparators(chosen));
}

std::optional<std::string> QtDialogs::OpenFile(const std::string& title, int filter_index,
                                               const std::string& start) {
  if (!start.empty()) dlgOpen()->setDirectory(ToQ(start));
  return Run(dlgOpen(), title, filter_index);
}

std::optional<std::string> QtDialogs::SaveFile(const std::string& title, int filter_index) {
  return Run(dlgSave(), title, filter_index);
}

std::optional<std::string> QtDialogs::PickFolder(const std::string& start) {
  FolderPicker picker(owner_);
  picker.setDirectory(start.empty() ? DocumentsFolder() : ToQ(start));
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  return FromQ(QDir::toNativeSeparators(picker.directory()));
}

std::optional<std::string> QtDialogs::AskStoredSettingsName() {
  PresetNameDialog dialog(owner_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return FromQ(dialog.Name());
}

QtSaveWatcher::QtSaveWatcher(std::function<void()> changed, std::function<void()> wait_over)
    : watcher_(new QFileSystemWatcher(this)),
      wait_(new QTimer(this)),
      changed_(std::move(changed)) {
  wait_->setSingleShot(true);
  connect(wait_, &QTimer::timeout, this, [over = std::move(wait_over)] { over(); });
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
    look_ = platform::LookAt(path_);
    // An editor that replaces the file ends the watch on it: it is watched anew.
    if (look_.exists && !watcher_->files().contains(ToQ(path_))) watcher_->addPath(ToQ(path_));
    changed_();
  });
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &QtSaveWatcher::FolderChanged);
}

void QtSaveWatcher::Watch(const std::string& path) {
  if (path == path_) return;
  if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
  if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
  path_ = path;
  look_ = platform::LookAt(path_);
  if (path_.empty()) return;
  const std::string folder = platform::ExtractFilePath(path_);
  if (!folder.empty()) watcher_->addPath(ToQ(folder));
  if (look_.exists) watcher_->addPath(ToQ(path_));
}

void QtSaveWatcher::FolderChanged() {
  // The compile's own files are written beside the level: only the level counts.
  const platform::FileLook now = platform::LookAt(path_);
  if (now == look_) return;
  look_ = now;
  if (now.exists && !watcher_->files().contains(ToQ(path_))) watcher_->addPath(ToQ(path_));
  changed_();
}

QtVersionTimer::QtVersionTimer(QObject* parent, const char* name) : timer_(new QTimer(parent)) {
  timer_->setObjectName(QString::fromLatin1(name));
  timer_->setInterval(1000);
}

void QtVersionTimer::SetEnabled(bool on) {
  if (on == timer_->isActive()) return;
  if (on)
    timer_->start();
  else
    timer_->stop();
}

void QtVersionTimer::SetInterval(int milliseconds) {
  if (milliseconds == timer_->interval()) return;
  // QTimer restarts a running count when its interval changes; the count goes on
  // only while enabled, so the restart matches a stopped-then-started timer.
  timer_->setInterval(milliseconds);
}
