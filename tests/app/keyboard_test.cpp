// The window without the mouse: Tab walks each page in reading order and
// reaches every control, Ctrl+Tab turns the pages, F9 and Ctrl+Enter compile
// from any page, mnemonics do not clash, and a screen reader finds a name and
// a plain description on every control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <map>
#include <set>

#include "app/keyboard_access.h"
#include "app/keys.h"
#include "app/updown.h"
#include "platform/platform.h"
#include "support/temp_dir.h"
#include "test_window.h"

namespace {

using varnel::LevelField;
using varnel::testing::PressKey;

class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() {
    EXPECT_TRUE(varnel::testing::ActivateWindow(window.form.get()));
    window.form->BuildLaterPages();
    pages = window.W<QTabWidget>("PageControl1");
  }
  // The page's controls a user works with, as they stand now.
  std::vector<QWidget*> Controls(int page) const {
    std::vector<QWidget*> controls;
    for (QWidget* w : pages->widget(page)->findChildren<QWidget*>()) {
      if (!w->isVisible() || qobject_cast<UpDown*>(w->parentWidget())) continue;
      if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
          qobject_cast<QAbstractItemView*>(w) || qobject_cast<QPlainTextEdit*>(w))
        controls.push_back(w);
    }
    return controls;
  }
  // The controls Tab reaches from the page's first, in turn, until it comes round.
  std::vector<std::string> TabWalk(int page) {
    pages->setCurrentIndex(page);
    QApplication::processEvents();
    QWidget* first = QApplication::focusWidget();
    EXPECT_TRUE(first && pages->widget(page)->isAncestorOf(first)) << "the page has the focus";
    std::vector<std::string> walk;
    for (QWidget* w = first; w && walk.size() < 200;) {
      walk.push_back(w->objectName().toStdString());
      PressKey(w, Qt::Key_Tab);
      w = QApplication::focusWidget();
      if (w == first) break;
    }
    return walk;
  }

  TestWindow window;
  QTabWidget* pages = nullptr;
};

TEST_F(KeyboardTest, TabWalksEachPageInReadingOrderAndReachesEveryEnabledControl) {
  window.doc().SetFlag(LevelField::VersionControl, true);
  window.W<QLineEdit>("edMAP")->setFocus();
  const std::vector<std::string> files = TabWalk(0);
  EXPECT_EQ(files, (std::vector<std::string>{
                       "edMAP",         "btnBSPDir",      "edBSP",           "btnToolsDir",
                       "edTools",       "btnHalfLifeExe", "edHalfLife",      "btnPlayWhenDone",
                       "edCLine",       "btnQCSG",        "btnQBSP2",        "btnVIS",
                       "btnQRAD",       "btnCompile",     "btnHalfLife",     "btnWorldcraft",
                       "btnGenBAT",     "btnVC",          "btnZHLT",         "btnVCUpdate",
                       "btnVCRollback", "btnVCDelete",    "listFile",        "btnVCAuto",
                       "edVCTimer",     "btnVCOverwrite", "btnVCRefresh",    "btnVCClear",
                       "listSettings",  "btnStore",       "btnRetrieve",     "btnSetDel",
                       "btnClose",      "btnMAP",         "btnCompileOnSave"}));
  for (int page = 0; page < pages->count(); ++page) {
    SCOPED_TRACE(page);
    const std::vector<std::string> walk = page == 0 ? files : TabWalk(page);
    const std::set<std::string> reached(walk.begin(), walk.end());
    EXPECT_EQ(reached.size(), walk.size()) << "each once";
    for (QWidget* w : Controls(page)) {
      if (w->isEnabled()) {
        EXPECT_TRUE(reached.count(w->objectName().toStdString())) << w->objectName().toStdString();
      }
    }
  }
}

TEST_F(KeyboardTest, CtrlTabTurnsThePagesAndTheUpAndDownKeysStepTheMinutes) {
  window.W<QLineEdit>("edMAP")->setFocus();
  for (int expected : {1, 2, 3, 0}) {
    PressKey(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->currentIndex(), expected);
  }
  PressKey(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(pages->currentIndex(), 3);

  pages->setCurrentIndex(0);
  window.doc().SetFlag(LevelField::VersionControl, true);
  auto* minutes = window.W<QLineEdit>("edVCTimer");
  minutes->setText(QStringLiteral("5"));
  minutes->setFocus();
  PressKey(minutes, Qt::Key_Up);
  PressKey(minutes, Qt::Key_Up);
  PressKey(minutes, Qt::Key_Down);
  EXPECT_EQ(window.doc().settings().versions.minutes, 6);
}

TEST_F(KeyboardTest, F9AndCtrlEnterCompileFromAnyPage) {
  varnel::testing::TempDir dir;
  platform::CreateDir(dir.path() + "tools");
  window.doc().SetText(LevelField::ToolsFolder, dir.path() + "tools");
  window.doc().SetText(LevelField::Map,
                       dir.Write("arena.map", "{\n\"classname\" \"worldspawn\"\n}\n"));
  const char* kFocus[] = {"edMAP", "edQCSGThreads", "memoRAD", "memoBAT"};
  std::size_t launches = 0;
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    QWidget* focus = window.W(kFocus[page]);
    focus->setFocus();
    for (auto [key, modifiers] :
         {std::pair{Qt::Key_F9, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_Enter,
                    Qt::KeyboardModifiers(Qt::ControlModifier | Qt::KeypadModifier)}}) {
      SCOPED_TRACE(std::string(kFocus[page]) + " " + std::to_string(key));
      const std::vector<std::string> batch = window.doc().settings().batch;
      PressKey(focus, key, modifiers);
      EXPECT_EQ(window.shell.launches.size(), ++launches);
      if (page == 3) {
        EXPECT_EQ(window.doc().settings().batch, batch) << "no line break typed";
      }
    }
  }
}

// The letter a caption underlines, or none.
QChar Mnemonic(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toUpper();
    ++i;
  }
  return {};
}

TEST_F(KeyboardTest, MnemonicsDoNotClashOnAPageAndAltTakesToTheField) {
  for (int page = 0; page < pages->count(); ++page) {
    SCOPED_TRACE(page);
    std::map<QChar, QString> used;
    for (int tab = 0; tab < pages->count(); ++tab)
      used[Mnemonic(pages->tabText(tab))] = pages->tabText(tab);
    std::vector<QString> captions;
    for (QWidget* w : pages->widget(page)->findChildren<QWidget*>()) {
      if (auto* b = qobject_cast<QAbstractButton*>(w)) captions.push_back(b->text());
      if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) captions.push_back(l->text());
    }
    int marked = 0;
    for (const QString& caption : captions) {
      const QChar letter = Mnemonic(caption);
      if (letter.isNull()) continue;
      ++marked;
      EXPECT_FALSE(used.count(letter))
          << caption.toStdString() << " and " << used[letter].toStdString();
      used[letter] = caption;
    }
    if (page < 3) {
      EXPECT_GT(marked, 0) << "the .BAT page's buttons show pictures only";
    }
  }
  EXPECT_EQ(window.W<QLabel>("Label25")->text(), QStringLiteral("&MAP"));
  EXPECT_EQ(window.W<QAbstractButton>("btnCompile")->text(), QStringLiteral("&COMPILE"));
  pages->setCurrentIndex(0);
  window.W<QAbstractButton>("btnCompile")->setFocus();
  PressKey(window.form.get(), Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), window.W("edMAP"));
  PressKey(window.form.get(), Qt::Key_T, Qt::AltModifier);
  EXPECT_EQ(pages->currentIndex(), 3);
}

// Read as a screen reader reads it: every control of every page has a name
// and a description, the description without markup.
TEST_F(KeyboardTest, AScreenReaderFindsANameAndAPlainDescriptionOnEveryControl) {
  window.doc().SetFlag(LevelField::VersionControl, true);
  const std::map<std::string, std::string> kNamed = {{"edMAP", "MAP"},
                                                     {"edBSP", "BSP dir"},
                                                     {"edTools", "Tools dir"},
                                                     {"edHalfLife", "Half-Life"},
                                                     {"edCLine", "Command Line"},
                                                     {"btnClose", "CLOSE"},
                                                     {"edQCSGThreads", "threads"}};
  // Tags and entities of a hint's rich text; "<map>.log" is a hint's own text.
  const QRegularExpression kMarkup(
      QStringLiteral("</?(p|br|qt|b|i|span|div|html|body|nobr)\\b|&(lt|gt|amp|nbsp);"));
  int controls = 0;
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    std::vector<QWidget*> all = Controls(page);
    if (page == 0)
      for (QObject* arrow : window.W("udVCTimer")->children())
        if (auto* w = qobject_cast<QWidget*>(arrow)) all.push_back(w);
    for (QWidget* w : all) {
      ++controls;
      const std::string id = w->objectName().toStdString();
      SCOPED_TRACE(id);
      QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(w);
      ASSERT_NE(reader, nullptr);
      const QString name = reader->text(QAccessible::Name);
      const QString description = reader->text(QAccessible::Description);
      EXPECT_FALSE(name.trimmed().isEmpty());
      EXPECT_FALSE(description.trimmed().isEmpty());
      EXPECT_FALSE(description.contains(kMarkup)) << description.toStdString();
      EXPECT_FALSE(name.contains(QLatin1Char('&'))) << name.toStdString();
      if (kNamed.count(id)) {
        EXPECT_EQ(name.toStdString(), kNamed.at(id));
      }
    }
  }
  EXPECT_GT(controls, 100);
}

// For the documentation: each page's Tab order and how many of its controls
// Tab or a screen reader's name miss. Runs only when VARNEL_SCREENSHOT_DIR is set.
TEST_F(KeyboardTest, TabOrderAndMissesForTheDocumentation) {
  const QString out = qEnvironmentVariable("VARNEL_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "VARNEL_SCREENSHOT_DIR not set";
  window.doc().SetFlag(LevelField::VersionControl, true);
  QFile report(out + QStringLiteral("/keyboard.txt"));
  ASSERT_TRUE(report.open(QIODevice::WriteOnly | QIODevice::Truncate));
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    if (page == 0) window.W<QLineEdit>("edMAP")->setFocus();
    const std::vector<std::string> walk = TabWalk(page);
    int no_tab = 0, no_name = 0, total = 0;
    for (QWidget* w : Controls(page)) {
      ++total;
      if (!(w->focusPolicy() & Qt::TabFocus)) ++no_tab;
      if (QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).trimmed().isEmpty())
        ++no_name;
    }
    QString line = WithoutMnemonic(pages->tabText(page)) + QStringLiteral(": ") +
                   QString::number(total) + QStringLiteral(" controls, ") +
                   QString::number(no_tab) + QStringLiteral(" not reached by Tab, ") +
                   QString::number(no_name) + QStringLiteral(" without a name\n  ");
    for (const std::string& name : walk) line += QString::fromStdString(name) + QLatin1Char(' ');
    report.write(line.toUtf8() + "\n");
  }
}

}  // namespace
