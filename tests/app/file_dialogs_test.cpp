// The shared open and save dialogs on the real Qt file dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "app/desktop.h"

namespace {

// Answers the next modal file dialog: records what it shows, then chooses a file
// (or cancels with an empty name).
struct Answer {
  // What the dialog showed just before it was answered; each answered dialog overwrites these.
  QString title, filter;
  QStringList offered;
  bool confirm_overwrite = true;
  QString default_suffix;
  void Next(const QString& file) {
    // Call Next before opening the dialog: the opening call blocks, and the zero timer fires
    // inside the dialog's own event loop. The lambda keeps this object's address, so the object
    // must outlive the dialog.
    QTimer::singleShot(0, [this, file] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      title = d->windowTitle();
      filter = d->selectedNameFilter();
      // Read before selectFile below, which would replace the dialog's own offer with the test's
      // choice.
      offered = d->selectedFiles();
      confirm_overwrite = !d->testOption(QFileDialog::DontConfirmOverwrite);
      default_suffix = d->defaultSuffix();
      if (file.isEmpty()) {
        d->reject();
      } else {
        d->selectFile(file);
        // QFileDialog::accept is protected, so the slot is invoked by name.
        QMetaObject::invokeMethod(d, "accept");
      }
    });
  }
};

TEST(FileDialogs, SharedOpenDialogSetsTitleAndFilterAndOffersTheLastFile) {
  QTemporaryDir tmp;
  const QString map = tmp.filePath(QStringLiteral("castle.map"));
  // The file has to exist, since the dialog's ExistingFile mode accepts no other name.
  QFile(map).open(QIODevice::WriteOnly);
  QWidget owner;
  QtDialogs dialogs(&owner);
  Answer answer;

  answer.Next(map);
  // The path with the system's separators ("\\" on Windows), as the folder picker's.
  EXPECT_EQ(dialogs.OpenFile("Select MAP File", varnel::kFilterMap, ""),
            QDir::toNativeSeparators(map).toStdString());
  EXPECT_EQ(answer.title, QStringLiteral("Select MAP File"));
  EXPECT_EQ(answer.filter, QStringLiteral("MAP Files (*.map)"));

  // Cancelling returns nullopt, and the file chosen in the first round is still offered under the
  // new title and filter, which shows that the state carries over between openings.
  answer.Next(QString());
  EXPECT_EQ(dialogs.OpenFile("Select WAD File", varnel::kFilterWad, ""), std::nullopt);
  EXPECT_EQ(answer.title, QStringLiteral("Select WAD File"));
  EXPECT_EQ(answer.filter, QStringLiteral("WAD Files (*.wad)"));
  EXPECT_TRUE(answer.offered.contains(map));
  EXPECT_EQ(dialogs.dlgOpen()->objectName(), QStringLiteral("dlgOpen"));
  EXPECT_EQ(dialogs.dlgOpen()->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dialogs.dlgOpen()->nameFilters().size(), 6);
}

TEST(FileDialogs, SaveDialogAddsNoExtensionAndAsksNothing) {
  QTemporaryDir tmp;
  // A name without an extension: the returned path must equal it exactly, so an added ".bat" would
  // fail the comparison. The file does not exist, so the overwrite question is checked through the
  // dialog's option.
  const QString target = tmp.filePath(QStringLiteral("compile"));
  QWidget owner;
  QtDialogs dialogs(&owner);
  Answer answer;
  answer.Next(target);
  EXPECT_EQ(dialogs.SaveFile("Save BAT File", varnel::kFilterBat),
            QDir::toNativeSeparators(target).toStdString());
  EXPECT_EQ(answer.filter, QStringLiteral("BAT Files (*.bat)"));
  EXPECT_FALSE(answer.confirm_overwrite);
  EXPECT_TRUE(answer.default_suffix.isEmpty());
}

}  // namespace
