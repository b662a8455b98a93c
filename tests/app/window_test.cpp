// The main window as built: every control with its name, caption, hint and form
// default; the latching buttons; the fixed frame.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/files_layout.h"
#include "app/files_page.h"
#include "app/keyboard_access.h"
#include "app/option_names.h"
#include "app/updown.h"
#include "core/option_catalogue.h"
#include "settings/settings_keys.h"
#include "test_window.h"

namespace {

QString Q(std::string_view s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

class WindowTest : public ::testing::Test {
 protected:
  template <class T = QWidget>
  T* W(std::string_view name) {
    return window.W<T>(name);
  }
  TestWindow window;
  QTemporaryDir& dir = window.dir;
  std::unique_ptr<MainWindow>& form = window.form;
};

// The first size is the smallest; the window grows (window_size_test.cpp).
TEST_F(WindowTest, FrameOpensAtItsFirstSizeWithMinimiseAndMaximiseBoxes) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VARNEL"));
  EXPECT_EQ(form->size(), QSize(632, 453));
  EXPECT_EQ(form->minimumSize(), QSize(632, 453));
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  auto* pages = W<QTabWidget>("PageControl1");
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
  const QStringList tabs = {QStringLiteral("Files"), QStringLiteral("Params A"),
                            QStringLiteral("Params B"), QStringLiteral(".BAT")};
  ASSERT_EQ(pages->count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(WithoutMnemonic(pages->tabText(i)), tabs[i]);
  EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(WindowTest, FilesTabControlsHaveTheirCaptionHintAndPlace) {
  for (const FormControl& c : FilesTabControls()) {
    SCOPED_TRACE(c.name);
    QWidget* w = W(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->toolTip(), QString::fromLatin1(c.hint));
    EXPECT_EQ(w->pos(), QPoint(c.x, c.y));
    if (c.w > 0) {
      EXPECT_EQ(w->size(), QSize(c.w, c.h));
    }
    QString caption;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) caption = WithoutMnemonic(b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) caption = WithoutMnemonic(l->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) caption = g->title();
    if (*c.caption) {
      EXPECT_EQ(caption, QString::fromLatin1(c.caption));
    }
    if (c.parent != FilesWidget::None) {
      const char* parent = FilesTabControls()[static_cast<std::size_t>(c.parent)].name;
      EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(parent));
    }
  }
  // The captions keep their spaces.
  EXPECT_EQ(W<QGroupBox>("GroupBox5")->title(), QStringLiteral(" Stored Settings"));
  EXPECT_EQ(WithoutMnemonic(W<QAbstractButton>("btnClose")->text()), QStringLiteral("C L O S E"));
  // The R U N switch is kept in the settings file and shown nowhere.
  EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("btnRUN")), nullptr);
}

TEST_F(WindowTest, EveryCatalogueOptionExistsWithCaptionColourAndInitialValue) {
  for (const varnel::OptionRow& row : varnel::OptionCatalogue()) {
    const OptionWidgetNames names = OptionWidgetName(row);
    SCOPED_TRACE(std::string(names.widget));
    QWidget* w = W(names.widget);
    ASSERT_NE(w, nullptr);
    const bool blue = row.zhlt_only && row.kind != varnel::OptionKind::List;
    switch (row.kind) {
      case varnel::OptionKind::Switch:
      case varnel::OptionKind::WadInclude:
      case varnel::OptionKind::LogSwitch: {
        auto* box = qobject_cast<QCheckBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(WithoutMnemonic(box->text()), Q(row.caption));
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(box->palette().color(QPalette::WindowText) == QColor(Qt::blue), blue);
        break;
      }
      case varnel::OptionKind::Value:
      case varnel::OptionKind::Lights:
      case varnel::OptionKind::Ambient:
      case varnel::OptionKind::AmbientPart: {
        EXPECT_EQ(window.Text(names.widget), "");
        auto* label = W<QLabel>(names.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(WithoutMnemonic(label->text()), Q(row.caption));
        EXPECT_EQ(label->palette().color(QPalette::WindowText) == QColor(Qt::blue), blue);
        break;
      }
      case varnel::OptionKind::StageToggle:
        EXPECT_TRUE(window.Checked(names.widget));
        EXPECT_EQ(WithoutMnemonic(W<QAbstractButton>(names.widget)->text()), Q(row.caption));
        break;
      case varnel::OptionKind::List:
        EXPECT_TRUE(window.Items(names.widget).empty());
        break;
    }
  }
  EXPECT_EQ(W<QLabel>("Label5")->text(), QStringLiteral("Ambient"));
  for (auto [name, caption] : {std::pair{"GroupBox1", " CSG "},
                               {"gbWADFiles", " WAD Files "},
                               {"GroupBox2", " BSP "},
                               {"GroupBox3", " VIS "},
                               {"GroupBox4", " RAD "},
                               {"GroupBox7", " .RAD File Editor "}}) {
    EXPECT_EQ(W<QGroupBox>(name)->title(), QString::fromLatin1(caption));
  }
  EXPECT_EQ(WithoutMnemonic(W<QAbstractButton>("btnWADAdd")->text()), QStringLiteral(" ADD"));
  EXPECT_EQ(WithoutMnemonic(W<QAbstractButton>("btnWADDel")->text()), QStringLiteral(" RMV"));
}

TEST_F(WindowTest, FormDefaults) {
  // Every switch shows a fresh level's value.
  const varnel::LevelSettings fresh;
  form->BuildLaterPages();
  for (const varnel::SettingsKey& key : varnel::SettingsKeys()) {
    if (key.kind != varnel::KeyKind::Boolean || key.field == varnel::LevelField::Run) continue;
    SCOPED_TRACE(std::string(key.key));
    const bool on = key.field == varnel::LevelField::Option
                        ? fresh.Option(varnel::KeyOption(key)).on
                        : varnel::FlagField(fresh, key.field);
    auto* box = key.field == varnel::LevelField::Option
                    ? W<QAbstractButton>(OptionWidgetName(varnel::KeyOption(key)).widget)
                    : qobject_cast<QAbstractButton*>(form->filesPage().fieldWidget(key.field));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isChecked(), on);
  }
  EXPECT_TRUE(window.Checked("btnVC"));
  EXPECT_FALSE(window.Checked("btnZHLT"));
  EXPECT_FALSE(window.Checked("btnVCOverwrite"));
  EXPECT_EQ(window.Text("edVCTimer"), "5");
  EXPECT_EQ(W<UpDown>("udVCTimer")->position(), 5);
  for (auto name : {"edMAP", "edBSP", "edTools", "edHalfLife", "edCLine"})
    EXPECT_EQ(window.Text(name), "") << name;
  for (auto name : {"memoBAT", "memoRAD", "listFile", "listSettings"})
    EXPECT_TRUE(window.Items(name).empty()) << name;
}

TEST_F(WindowTest, LatchingButtonsFlipIndependently) {
  const char* kLatching[] = {"btnQCSG", "btnQBSP2", "btnVIS", "btnQRAD", "btnVCAuto"};
  for (const char* pressed : kLatching) {
    W<QToolButton>(pressed)->click();
    for (const char* other : kLatching)
      EXPECT_EQ(window.Checked(other), other != pressed) << pressed;
    W<QToolButton>(pressed)->click();
  }
  for (const char* name : kLatching) W<QToolButton>(name)->click();
  for (const char* name : kLatching) EXPECT_FALSE(window.Checked(name));
  // What the buttons show is what the document holds.
  for (varnel::Stage stage : varnel::kStages) EXPECT_FALSE(window.doc().settings().StageOn(stage));
  EXPECT_FALSE(window.doc().settings().versions.automatic);
}

TEST_F(WindowTest, UpDownStepsWithinItsRange) {
  W<UpDown>("udVCTimer")->setPosition(99);
  EXPECT_EQ(window.Text("edVCTimer"), "60");
  window.Type("edVCTimer", "12");
  EXPECT_EQ(W<UpDown>("udVCTimer")->position(), 12);
  EXPECT_EQ(window.doc().settings().versions.minutes, 12);
}

TEST_F(WindowTest, CloseButtonClosesTheWindowAndStartUpRunsOnce) {
  form->show();
  EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("vc"))).exists());  // start-up ran on show
  QDir(dir.path()).rmdir(QStringLiteral("vc"));
  form->showMinimized();
  form->showNormal();
  EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("vc"))).exists());  // and only once
  W<QToolButton>("btnClose")->click();
  EXPECT_FALSE(form->isVisible());
}

// The pages behind the first are built once the window is on screen: they
// show what the document holds by then, and their buttons work.
TEST(LaterPages, FollowTheFirstPictureWithTheValuesSetBefore) {
  const varnel::OptionRow* value = nullptr;
  const varnel::OptionRow* check = nullptr;
  for (const varnel::OptionRow& row : varnel::OptionCatalogue()) {
    if (!value && row.kind == varnel::OptionKind::Value) value = &row;
    if (!check && row.kind == varnel::OptionKind::Switch) check = &row;
  }
  ASSERT_TRUE(value && check);
  const QString value_name = Q(OptionWidgetName(*value).widget);
  TestWindow window;
  MainWindow& form = *window.form;
  varnel::LevelDocument& doc = window.doc();
  form.show();
  ASSERT_EQ(form.findChild<QWidget*>(QStringLiteral("listWAD")), nullptr);
  doc.SetOptionText(*value, "7");
  doc.SetOptionOn(*check, true);
  doc.SetWads({"a.wad", "b.wad"});
  doc.SetRad({"light"});

  const QDeadlineTimer deadline(10000);
  while (!form.findChild<QWidget*>(QStringLiteral("listWAD")) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  auto* list = form.findChild<QListWidget*>(QStringLiteral("listWAD"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(form.findChild<QLineEdit*>(value_name)->text(), QStringLiteral("7"));
  EXPECT_TRUE(form.findChild<QCheckBox*>(Q(OptionWidgetName(*check).widget))->isChecked());
  EXPECT_EQ(window.Items("memoRAD"), std::vector<std::string>{"light"});
  EXPECT_EQ(list->count(), 2);
  list->setCurrentRow(1);
  form.findChild<QToolButton*>(QStringLiteral("btnWADDel"))->click();
  EXPECT_EQ(window.Items("listWAD"), std::vector<std::string>{"a.wad"});
  EXPECT_EQ(doc.settings().wads, std::vector<std::string>{"a.wad"});
  EXPECT_TRUE(window.prompts.errors.empty());

  // Turned to before the window built it, a page shows its controls.
  TestWindow turned;
  turned.form->show();
  turned.form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
  ASSERT_NE(turned.form->findChild<QWidget*>(value_name), nullptr);
  EXPECT_TRUE(turned.form->findChild<QWidget*>(value_name)->isVisible());

  TestWindow asked;
  EXPECT_NE(asked.W<QPlainTextEdit>("memoRAD"), nullptr);
  EXPECT_NE(asked.form->findChild<QWidget*>(QStringLiteral("memoBAT")), nullptr);
}

// The program's start: the window goes on screen with no text set up, and its
// first page comes right after, once the fonts are ready, then the settings.
TEST(FirstPage, ComesAfterTheWindowIsShownWithTheFontsAndThenTheSettings) {
  QTemporaryDir dir;
  const std::string program = dir.filePath(QStringLiteral("varnel")).toStdString();
  {
    QFile ini(dir.filePath(QStringLiteral("varnel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[files]\r\nmap=/maps/arena.map\r\n");
  }
  varnel::testing::FakePrompts prompts;
  varnel::testing::FakeDialogs dialogs;
  varnel::testing::FakeShell shell;
  int fonts_ready = 0;
  MainWindow form({program}, DesktopHosts{&prompts, &dialogs, &shell},
                  MainWindow::FirstPage::AfterShow, [&fonts_ready] { ++fonts_ready; });
  form.document().SetGamePlaces({});
  EXPECT_EQ(form.findChild<QTabWidget*>(QStringLiteral("PageControl1")), nullptr);
  form.show();
  EXPECT_EQ(fonts_ready, 0) << "nothing waits on the fonts before the window is shown";
  EXPECT_EQ(form.findChild<QTabWidget*>(QStringLiteral("PageControl1")), nullptr);

  const QDeadlineTimer deadline(10000);
  while (!form.findChild<QWidget*>(QStringLiteral("memoBAT")) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(fonts_ready, 1);
  auto* map = form.findChild<QLineEdit*>(QStringLiteral("edMAP"));
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->isVisible());
  EXPECT_EQ(map->text(), QStringLiteral("/maps/arena.map"));
  EXPECT_NE(form.findChild<QWidget*>(QStringLiteral("memoBAT")), nullptr);
  EXPECT_TRUE(prompts.errors.empty());
}

}  // namespace
