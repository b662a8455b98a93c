#include "app/dialogs/dir.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>

#include "app/button_icon.h"
#include "app/dialogs/dialog_frame.h"

namespace {
constexpr int kPathRole = Qt::UserRole;

// The folders from the root down to path, each as a full path.
QStringList FolderChain(const QString& path) {
  QStringList chain;
  QDir dir(path);
  chain.prepend(dir.absolutePath());
  while (dir.cdUp()) chain.prepend(dir.absolutePath());
  return chain;
}

// Folders listed as the system's own file windows list them: on Windows
// without regard to case, elsewhere by name as the file system tells them apart.
QDir::SortFlags FolderOrder() {
#ifdef Q_OS_WIN
  return QDir::Name | QDir::IgnoreCase;
#else
  return QDir::Name;
#endif
}
Qt::CaseSensitivity FolderCase() {
#ifdef Q_OS_WIN
  return Qt::CaseInsensitive;
#else
  return Qt::CaseSensitive;
#endif
}

QString DisplayName(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  return name.isEmpty() ? QDir::toNativeSeparators(path) : name;
}
}  // namespace

FolderPicker::FolderPicker(QWidget* owner) : QDialog(owner) {
  SetUpDialogFrame(this, "formDir", QStringLiteral("Select Directory"), 369, 326);

  folder_label_ = new QLabel(this);
  folder_label_->setObjectName(QStringLiteral("lblDir"));
  folder_label_->setGeometry(8, 12, 355, 13);

  folders_ = new QListWidget(this);
  folders_->setObjectName(QStringLiteral("listDir"));
  folders_->setGeometry(8, 32, 351, 253);
  connect(folders_, &QListWidget::itemDoubleClicked, this, &FolderPicker::openItem);

  drives_ = new QComboBox(this);
  drives_->setObjectName(QStringLiteral("DriveComboBox1"));
  drives_->setGeometry(8, 297, 145, drives_->sizeHint().height());
  // Each drive as the system writes it ("C:\\"), its Qt path kept beside.
#ifdef Q_OS_WIN
  for (const QFileInfo& drive : QDir::drives())
    drives_->addItem(QDir::toNativeSeparators(drive.absoluteFilePath()), drive.absoluteFilePath());
#else
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (volume.isValid() && volume.isReady())
      drives_->addItem(volume.rootPath(), volume.rootPath());
  }
#endif
  connect(drives_, &QComboBox::activated, this, &FolderPicker::driveChosen);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("btnOkay"));
  ok->setGeometry(202, 294, 75, 25);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  cancel->setGeometry(284, 294, 75, 25);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  setTabOrder(folders_, drives_);
  setTabOrder(drives_, ok);
  setTabOrder(ok, cancel);
  // The current folder, or the root when that folder is gone.
  setDirectory(QDir::currentPath());
  if (directory_.isEmpty()) setDirectory(QDir::rootPath());
}

void FolderPicker::setDirectory(const QString& path) {
  QFileInfo info(path);
  if (!info.isDir()) return;
  directory_ = QDir::cleanPath(info.absoluteFilePath());
  folders_->clear();
  const QIcon open_icon = ButtonIcon("folder-open");
  const QIcon closed_icon = ButtonIcon("folder-closed");
  const QStringList chain = FolderChain(directory_);
  int depth = 0;
  for (const QString& folder : chain) {
    auto* item =
        new QListWidgetItem(open_icon, QString(depth * 2, QLatin1Char(' ')) + DisplayName(folder));
    item->setData(kPathRole, folder);
    folders_->addItem(item);
    ++depth;
  }
  const QDir dir(directory_);
  for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, FolderOrder())) {
    auto* item = new QListWidgetItem(closed_icon, QString(depth * 2, QLatin1Char(' ')) + sub);
    item->setData(kPathRole, dir.absoluteFilePath(sub));
    folders_->addItem(item);
  }
  folders_->setCurrentRow(static_cast<int>(chain.size()) - 1);
  // Show the folder's drive in the drive box when it is listed there.
  int best = -1;
  for (int i = 0; i < drives_->count(); ++i) {
    const QString root = drives_->itemData(i).toString();
    if (directory_.startsWith(root, FolderCase()) &&
        (best < 0 || root.size() > drives_->itemData(best).toString().size()))
      best = i;
  }
  if (best >= 0) drives_->setCurrentIndex(best);
  updateLabel();
}

void FolderPicker::openItem(QListWidgetItem* item) {
  if (item) setDirectory(item->data(kPathRole).toString());
}

void FolderPicker::driveChosen(int index) {
  setDirectory(drives_->itemData(index).toString());
}

void FolderPicker::updateLabel() {
  const QString text = QDir::toNativeSeparators(directory_);
  folder_label_->setText(
      folder_label_->fontMetrics().elidedText(text, Qt::ElideMiddle, folder_label_->width()));
  folder_label_->setToolTip(text);
}

void FolderPicker::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  updateLabel();
}
