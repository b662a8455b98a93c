// The folder picker: the chain of folders from the root down to the open folder
// and the open folder's subfolders; a double-click opens an entry, OK returns the
// open folder.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

class FolderPicker : public QDialog {
  Q_OBJECT
 public:
  explicit FolderPicker(QWidget* owner);

  // The open folder: a full path without a trailing separator, except for a root.
  QString directory() const { return directory_; }
  void setDirectory(const QString& path);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void openItem(QListWidgetItem* item);
  void driveChosen(int index);
  void updateLabel();

  QLabel* folder_label_;
  QListWidget* folders_;
  QComboBox* drives_;
  QString directory_;
};
