// The version group in the real window, used as a new user would: choose a level,
// take versions, edit the level, roll back; and the version timer on Qt.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "app/desktop.h"
#include "app/fake_env.h"
#include "app/main_window.h"
#include "app/updown.h"
#include "platform/platform.h"
#include "support/temp_dir.h"
#include "test_window.h"

namespace {

using varnel::testing::FakeShell;
using varnel::testing::TempDir;

// The window in a temporary program folder, shown (which runs the start-up
// sequence), and a maps folder beside it.
class VersionsWindowTest : public ::testing::Test {
 protected:
  VersionsWindowTest() { window.form->show(); }

  template <class T>
  T* W(const char* name) {
    return window.W<T>(name);
  }
  // The versions' names, without when each was taken.
  QStringList Entries() {
    QStringList entries;
    auto* list = W<QListWidget>("listFile");
    for (int i = 0; i < list->count(); ++i)
      entries << list->item(i)->text().section(QStringLiteral("  "), 0, 0);
    return entries;
  }
  // The user types a path into the MAP field and leaves it for the next field.
  void ChooseMap(const std::string& path) {
    auto* edit = W<QLineEdit>("edMAP");
    edit->setText(QString::fromStdString(path));
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &leave);
  }

  TestWindow window;
  TempDir dir;
};

// Each version shows when it was taken beside its name, with the year when it
// is not this year's.
TEST_F(VersionsWindowTest, VersionsShowWhenTheyWereTaken) {
  ChooseMap(dir.Write("maps/castle.map", "// castle\n"));
  W<QAbstractButton>("btnVCUpdate")->click();
  W<QAbstractButton>("btnVCUpdate")->click();
  const int year = QDate::currentDate().year();
  const struct {
    const char* file;
    QDateTime taken;
  } kTaken[] = {{"castle002.map", QDateTime(QDate(year, 1, 2), QTime(3, 4))},
                {"castle001.map", QDateTime(QDate(2021, 3, 5), QTime(9, 7))}};
  for (const auto& t : kTaken) {
    QFile stored(QString::fromStdString(window.ProgramDir() + "vc/castle/" + t.file));
    ASSERT_TRUE(stored.open(QIODevice::ReadWrite));
    ASSERT_TRUE(stored.setFileTime(t.taken, QFileDevice::FileModificationTime));
  }
  W<QAbstractButton>("btnVCRefresh")->click();
  auto* list = W<QListWidget>("listFile");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("castle002  2 Jan 03:04"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("castle001  5 Mar 2021"));
}

// WORLDCRAFT's and the versions' hints say what they open for the level's
// own kind of file, for the pointer and the screen reader alike.
TEST_F(VersionsWindowTest, HintsFollowTheLevelsKindOfFile) {
  const struct {
    bool rmf;
    const char* worldcraft;
    const char* versions;
  } kCases[] = {
      {true, "Launch .RMF file", "DBL CLICK to launch RMF file"},
      {false, "Open the .map file in the desktop's program for it",
       "DBL CLICK to open the version's .map file"},
  };
  for (const auto& c : kCases) {
    TempDir level;
    if (c.rmf) level.Write("castle.rmf", "rmf");
    ChooseMap(level.Write("castle.map", "// castle\n"));
    for (auto [name, hint] :
         {std::pair{"btnWorldcraft", c.worldcraft}, std::pair{"listFile", c.versions}}) {
      EXPECT_EQ(W<QWidget>(name)->toolTip(), QString::fromLatin1(hint));
      EXPECT_EQ(W<QWidget>(name)->accessibleDescription(), QString::fromLatin1(hint));
    }
  }
}

TEST_F(VersionsWindowTest, NewUserTakesTwoVersionsAndRollsBackToTheFirst) {
  ASSERT_TRUE(platform::DirectoryExists(window.ProgramDir() + "vc")) << "made at start-up";
  const std::string map = dir.Write("maps/castle.map", "// castle, as first saved\n");
  dir.Write("maps/castle.rmf", "rmf as first saved");
  ChooseMap(map);
  EXPECT_TRUE(Entries().isEmpty());

  W<QAbstractButton>("btnVCUpdate")->click();
  dir.Write("maps/castle.map", "// castle, second save\n");
  W<QAbstractButton>("btnVCUpdate")->click();
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("castle002"), QStringLiteral("castle001")}));

  dir.Write("maps/castle.map", "// castle, a change the user regrets\n");
  W<QListWidget>("listFile")->setCurrentRow(1);
  W<QAbstractButton>("btnVCRollback")->click();
  ASSERT_EQ(window.prompts.questions.size(), 1u);
  EXPECT_EQ(
      window.prompts.questions[0],
      "Roll-Back Files: ROLL-BACK will overwrite your\nMAP and RMF files\nAre you damn sure?");
  EXPECT_EQ(platform::ReadFileBytes(map), "// castle, as first saved\n");
  EXPECT_EQ(Entries().size(), 2);
  EXPECT_TRUE(W<QListWidget>("listFile")->selectedItems().isEmpty());
  EXPECT_TRUE(window.prompts.messages.empty());
  EXPECT_TRUE(window.prompts.errors.empty());

  // A double-click on a version opens its .rmf where it is stored.
  auto* list = W<QListWidget>("listFile");
  list->setCurrentRow(0);
  emit list->itemDoubleClicked(list->item(0));
  using varnel::testing::Native;
  const std::string folder =
      platform::IncludeTrailingDelimiter(window.ProgramDir()) + Native("vc/castle");
  EXPECT_EQ(window.shell.launches,
            (std::vector<FakeShell::Launch>{
                {folder + Native("/castle002.rmf"), "", folder, varnel::kShow}}));
}

TEST_F(VersionsWindowTest, VersionControlOnSwitchesTheGroupAndTheTimer) {
  QTimer* timer = window.form->versionTimer().timer();
  const char* kGroup[] = {"listFile",  "btnVCRefresh",  "btnVCUpdate", "btnVCRollback",
                          "btnVCAuto", "btnVCDelete",   "btnVCClear",  "edVCTimer",
                          "udVCTimer", "btnVCOverwrite"};
  W<QAbstractButton>("btnVC")->click();  // off
  for (const char* name : kGroup) EXPECT_FALSE(W<QWidget>(name)->isEnabled()) << name;
  EXPECT_FALSE(timer->isActive());
  EXPECT_TRUE(W<QAbstractButton>("btnWorldcraft")->isEnabled());

  W<QAbstractButton>("btnVC")->click();  // on, AUTO down
  for (const char* name : kGroup) EXPECT_TRUE(W<QWidget>(name)->isEnabled()) << name;
  EXPECT_TRUE(timer->isActive());

  // The minutes field's change sets the interval.
  W<QLineEdit>("edVCTimer")->setText(QStringLiteral("10"));
  EXPECT_EQ(timer->interval(), 600000);
  EXPECT_TRUE(timer->isActive());

  W<QAbstractButton>("btnVCAuto")->click();  // up
  EXPECT_FALSE(timer->isActive());
}

// A version is handed over by the list's selection: with none, the buttons do
// nothing; a new list has none; a question answered Cancel keeps it.
TEST_F(VersionsWindowTest, TheButtonsActOnTheSelectedVersionOnly) {
  const std::string map = dir.Write("maps/castle.map", "working");
  dir.Write("maps/castle.rmf", "rmf");
  ChooseMap(map);
  W<QAbstractButton>("btnVCUpdate")->click();
  dir.Write("maps/castle.map", "working, changed");
  W<QAbstractButton>("btnVCUpdate")->click();
  auto* list = W<QListWidget>("listFile");
  ASSERT_EQ(Entries().size(), 2);
  EXPECT_TRUE(list->selectedItems().isEmpty());

  // Nothing selected: no question, nothing deleted, nothing opened.
  W<QAbstractButton>("btnVCRollback")->click();
  W<QAbstractButton>("btnVCDelete")->click();
  emit list->itemDoubleClicked(list->item(0));
  EXPECT_TRUE(window.prompts.questions.empty());
  EXPECT_EQ(Entries().size(), 2);
  EXPECT_TRUE(window.shell.launches.empty());

  // Cancel keeps the selection; Refresh and a cancelled Clear list anew.
  list->setCurrentRow(0);
  window.prompts.answers = {false};
  W<QAbstractButton>("btnVCRollback")->click();
  EXPECT_EQ(platform::ReadFileBytes(map), "working, changed");
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_FALSE(list->selectedItems().isEmpty());
  W<QAbstractButton>("btnVCRefresh")->click();
  EXPECT_TRUE(list->selectedItems().isEmpty());
  list->setCurrentRow(1);
  window.prompts.answers = {false};
  W<QAbstractButton>("btnVCClear")->click();
  EXPECT_EQ(Entries().size(), 2);
  EXPECT_TRUE(list->selectedItems().isEmpty());

  // The selected one is the one deleted.
  list->setCurrentRow(1);
  W<QAbstractButton>("btnVCDelete")->click();
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("castle002")});
  EXPECT_TRUE(list->selectedItems().isEmpty());
}

// With the real boxes: the confirmation takes the focus from the MAP field, which
// is no exit from the field, so the list keeps the selection the roll-back needs.
TEST(VersionsWindow, TheConfirmationBoxDoesNotRefreshTheList) {
  TempDir dir;
  std::filesystem::create_directories(dir / "prog");
  FakeShell shell;
  DesktopHosts hosts;
  hosts.shell = &shell;
  MainWindow form(std::vector<std::string>{dir / "prog/varnel"}, hosts);
  form.show();
  const std::string map = dir.Write("maps/castle.map", "working");
  dir.Write("prog/vc/castle/castle001.map", "version one");
  form.document().SetText(varnel::LevelField::Map, map);
  form.document().RefreshVersionList();

  form.activateWindow();
  form.findChild<QLineEdit*>(QStringLiteral("edMAP"))->setFocus();
  QApplication::processEvents();
  form.findChild<QListWidget*>(QStringLiteral("listFile"))->setCurrentRow(0);
  bool asked = false;
  QTimer::singleShot(0, [&asked] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      asked = true;
      box->button(QMessageBox::Ok)->click();
    }
  });
  form.findChild<QAbstractButton*>(QStringLiteral("btnVCRollback"))->click();
  EXPECT_TRUE(asked);
  EXPECT_EQ(platform::ReadFileBytes(map), "version one");
}

TEST(QtVersionTimer, SettingTheSameValueLeavesTheCountAlone) {
  QObject owner;
  QtVersionTimer timer(&owner);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000);
  timer.SetEnabled(true);
  const int id = timer.timer()->timerId();
  timer.SetEnabled(true);
  timer.SetInterval(1000);
  EXPECT_EQ(timer.timer()->timerId(), id);
  // Stopping and starting again begins a new count.
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Enabled());
  timer.SetInterval(300000);
  EXPECT_FALSE(timer.Enabled()) << "a new interval does not start a stopped timer";
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 300000);
}

}  // namespace
