// The folder picker and the editors' clipboard buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "app/dialogs/dir.h"
#include "test_window.h"

namespace {

QListWidget* List(FolderPicker& picker) {
  return picker.findChild<QListWidget*>(QStringLiteral("listDir"));
}

TEST(FolderPicker, ReturnsTheOpenFolderAsAFullPath) {
#ifdef _WIN32
  GTEST_SKIP() << "the cases are folders of a POSIX tree, from its root \"/\"";
#endif
  QTemporaryDir tmp;
  ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("maps/sub")));
  const QString base = QDir(tmp.path()).canonicalPath();
  struct Case {
    QString set;
    QString expected;
  } const kCases[] = {
      {QStringLiteral("/"), QStringLiteral("/")},
      {base + QStringLiteral("/maps/"), base + QStringLiteral("/maps")},
      {base + QStringLiteral("//maps/sub/.."), base + QStringLiteral("/maps")},
      {base + QStringLiteral("/maps/sub"), base + QStringLiteral("/maps/sub")},
  };
  FolderPicker picker(nullptr);
  for (const auto& c : kCases) {
    picker.setDirectory(c.set);
    EXPECT_EQ(picker.directory(), c.expected) << c.set.toStdString();
  }
  picker.setDirectory(base + QStringLiteral("/no such folder"));  // ignored
  EXPECT_EQ(picker.directory(), base + QStringLiteral("/maps/sub"));
}

TEST(FolderPicker, OpensOnTheCurrentFolderAndListsTheChainAndSubfolders) {
#ifdef _WIN32
  GTEST_SKIP() << "the chain starts at the POSIX root \"/\"";
#endif
  QTemporaryDir tmp;
  const QString base = QDir(tmp.path()).canonicalPath();
  QDir(base).mkpath(QStringLiteral("b"));
  QDir(base).mkpath(QStringLiteral("a"));
  const QString before = QDir::currentPath();
  QDir::setCurrent(base);
  FolderPicker picker(nullptr);
  QDir::setCurrent(before);

  EXPECT_EQ(picker.directory(), base);
  EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select Directory"));
  EXPECT_EQ(picker.size(), QSize(369, 326));
  QListWidget* list = List(picker);
  const int depth = static_cast<int>(base.count(QLatin1Char('/')));  // root + each folder
  ASSERT_EQ(list->count(), depth + 1 + 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("/"));
  EXPECT_EQ(list->item(depth)->text().trimmed(), QFileInfo(base).fileName());
  EXPECT_EQ(list->item(depth + 1)->text().trimmed(), QStringLiteral("a"));
  EXPECT_EQ(list->item(depth + 2)->text().trimmed(), QStringLiteral("b"));
  EXPECT_NE(picker.findChild<QComboBox*>(QStringLiteral("DriveComboBox1")), nullptr);
  EXPECT_TRUE(
      picker.findChild<QLabel*>(QStringLiteral("lblDir"))->text().contains(QStringLiteral("/")));
}

// The drive box names drives as the system writes them, and the folders come in
// the system's order: Windows lists them without regard to case.
TEST(FolderPicker, DrivesAndFolderOrderFollowTheSystem) {
  QTemporaryDir tmp;
  const QString base = QDir(tmp.path()).canonicalPath();
  for (const char* name : {"b", "C", "a"}) QDir(base).mkpath(QString::fromLatin1(name));
  FolderPicker picker(nullptr);
  picker.setDirectory(base);
  QListWidget* list = List(picker);
  QStringList listed;
  for (int i = list->count() - 3; i < list->count(); ++i) listed << list->item(i)->text().trimmed();
#ifdef _WIN32
  EXPECT_EQ(listed, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C")}));
#else
  EXPECT_EQ(listed, (QStringList{QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("b")}));
#endif
  auto* drives = picker.findChild<QComboBox*>(QStringLiteral("DriveComboBox1"));
  ASSERT_GT(drives->count(), 0);
  for (int i = 0; i < drives->count(); ++i)
    EXPECT_EQ(drives->itemText(i), QDir::toNativeSeparators(drives->itemText(i)));
  // The box shows the drive of the open folder.
  EXPECT_TRUE(
      QDir::toNativeSeparators(base).startsWith(drives->currentText(), Qt::CaseInsensitive));
}

TEST(FolderPicker, OkReturnsTheOpenFolderNotTheHighlightedOne) {
  QTemporaryDir tmp;
  const QString base = QDir(tmp.path()).canonicalPath();
  QDir(base).mkpath(QStringLiteral("maps"));
  FolderPicker picker(nullptr);
  picker.setDirectory(base);
  QListWidget* list = List(picker);
  QListWidgetItem* maps = list->item(list->count() - 1);
  list->setCurrentItem(maps);  // a single click only highlights
  QTimer::singleShot(0, &picker,
                     [&] { picker.findChild<QPushButton*>(QStringLiteral("btnOkay"))->click(); });
  ASSERT_EQ(picker.exec(), QDialog::Accepted);
  EXPECT_EQ(picker.directory(), base);

  emit list->itemDoubleClicked(maps);  // a double-click opens it
  EXPECT_EQ(picker.directory(), base + QStringLiteral("/maps"));
  QTimer::singleShot(0, &picker,
                     [&] { picker.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click(); });
  EXPECT_EQ(picker.exec(), QDialog::Rejected);
}

TEST(EditorClipboard, CutCopyAndPasteWorkOnTheSelection) {
  TestWindow window;
  MainWindow& form = *window.form;
  form.BuildLaterPages();
  struct Editor {
    const char* memo;
    const char* cut;
    const char* copy;
    const char* paste;
  } const kEditors[] = {{"memoBAT", "btnCut", "btnCopy", "SpeedButton10"},
                        {"memoRAD", "btnRADCut", "btnRADCopy", "btnRADPaste"}};
  auto button = [&](const char* name) {
    return form.findChild<QToolButton*>(QString::fromLatin1(name));
  };
  for (const Editor& e : kEditors) {
    SCOPED_TRACE(e.memo);
    auto* memo = form.findChild<QPlainTextEdit*>(QString::fromLatin1(e.memo));
    memo->setPlainText(QStringLiteral("alpha beta"));
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    button(e.cut)->click();  // nothing selected: nothing happens
    button(e.copy)->click();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("alpha beta"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));

    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    button(e.copy)->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha"));
    button(e.cut)->click();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral(" beta"));
    cursor = memo->textCursor();
    cursor.movePosition(QTextCursor::End);
    memo->setTextCursor(cursor);
    button(e.paste)->click();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral(" betaalpha"));
  }
}

TEST(EditorLines, LinesAndBytesSurviveTheWindow) {
  TestWindow window;
  window.form->BuildLaterPages();
  varnel::LevelDocument& doc = window.doc();
  // An empty line before the end, 8-bit code-page bytes, UTF-8 text, a no-break
  // space and a line separator character.
  const std::vector<std::string> lines = {"a",
                                          "",
                                          "caf\xE9 \x81\xFF",
                                          "gr\xC3\xBC\xC3\x9F",
                                          "no\xC2\xA0"
                                          "break \xE2\x80\xA8",
                                          ""};
  // From the document to the widget and back, unchanged.
  doc.SetBatch(lines);
  EXPECT_EQ(window.Items("memoBAT"), lines);
  EXPECT_EQ(doc.settings().batch, lines);
  doc.SetBatch({});
  EXPECT_TRUE(window.Items("memoBAT").empty());
  doc.SetText(varnel::LevelField::Map, "C:\\cart\xE9s\\castle.map");
  EXPECT_EQ(window.Text("edMAP"), "C:\\cart\xE9s\\castle.map");
  EXPECT_EQ(doc.settings().map, "C:\\cart\xE9s\\castle.map");
  doc.SetWads(
      {"d\xE9"
       "cor.wad"});
  EXPECT_EQ(window.Items("listWAD"), std::vector<std::string>{"d\xE9"
                                                              "cor.wad"});

  // Typed text ending in a line break is one line, as it would be in the file.
  window.W<QPlainTextEdit>("memoBAT")->setPlainText(QStringLiteral("echo\n"));
  EXPECT_EQ(doc.settings().batch, std::vector<std::string>{"echo"});
  window.W<QPlainTextEdit>("memoRAD")->setPlainText(QStringLiteral("light 1\nlight 2"));
  EXPECT_EQ(doc.settings().rad, (std::vector<std::string>{"light 1", "light 2"}));
}

TEST(EditFields, APasteKeepsItsFirstLineOnly) {
  TestWindow window;
  auto* edit = window.W<QLineEdit>("edMAP");
  QApplication::clipboard()->setText(QStringLiteral("C:\\x.map\r\n[buttons]\r\nZHLT=1"));
  edit->paste();
  EXPECT_EQ(edit->text(), QStringLiteral("C:\\x.map"));
}

}  // namespace
