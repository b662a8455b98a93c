// The main window as built: every control with its name, caption, hint and form
// default; the latching buttons; the fixed frame.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/form_binding.h"
#include "app/form_layout.h"
#include "core/option_catalogue.h"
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
  std::unique_ptr<TformMain>& form = window.form;
};

TEST_F(WindowTest, FrameIsFixedWithMinimiseBoxOnly) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("VARNEL"));
  EXPECT_EQ(form->size(), QSize(632, 453));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  auto* pages = W<QTabWidget>("PageControl1");
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
  const QStringList tabs = {QStringLiteral("Files"), QStringLiteral("Params A"),
                            QStringLiteral("Params B"), QStringLiteral(".BAT")};
  ASSERT_EQ(pages->count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pages->tabText(i), tabs[i]);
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
    if (auto* b = qobject_cast<QAbstractButton*>(w)) caption = b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) caption = l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) caption = g->title();
    if (*c.caption) {
      EXPECT_EQ(caption, QString::fromLatin1(c.caption));
    }
    if (*c.parent) {
      EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c.parent));
    }
  }
  // The captions keep their spaces.
  EXPECT_EQ(W<QGroupBox>("GroupBox5")->title(), QStringLiteral(" Stored Settings"));
  EXPECT_EQ(W<QAbstractButton>("btnClose")->text(), QStringLiteral("C L O S E"));
  EXPECT_FALSE(W("btnRUN")->isVisibleTo(form.get()));
}

TEST_F(WindowTest, EveryCatalogueOptionExistsWithCaptionColourAndInitialValue) {
  auto& ui = form->controls();
  for (const varnel::OptionRow& row : varnel::OptionCatalogue()) {
    SCOPED_TRACE(std::string(row.widget));
    QWidget* w = W(row.widget);
    ASSERT_NE(w, nullptr);
    const bool blue = row.zhlt_only && row.kind != varnel::OptionKind::List;
    switch (row.kind) {
      case varnel::OptionKind::Switch:
      case varnel::OptionKind::WadInclude:
      case varnel::OptionKind::LogSwitch: {
        auto* box = qobject_cast<QCheckBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), Q(row.caption));
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(box->palette().color(QPalette::WindowText) == QColor(Qt::blue), blue);
        break;
      }
      case varnel::OptionKind::Value:
      case varnel::OptionKind::Lights:
      case varnel::OptionKind::Ambient:
      case varnel::OptionKind::AmbientPart: {
        EXPECT_EQ(ui.Text(row.widget), "");
        auto* label = W<QLabel>(row.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), Q(row.caption));
        EXPECT_EQ(label->palette().color(QPalette::WindowText) == QColor(Qt::blue), blue);
        break;
      }
      case varnel::OptionKind::StageToggle:
        EXPECT_TRUE(ui.Down(row.widget));
        EXPECT_EQ(W<QAbstractButton>(row.widget)->text(), Q(row.caption));
        break;
      case varnel::OptionKind::List:
        EXPECT_TRUE(ui.Items(row.widget).empty());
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
  EXPECT_EQ(W<QAbstractButton>("btnWADAdd")->text(), QStringLiteral(" ADD"));
  EXPECT_EQ(W<QAbstractButton>("btnWADDel")->text(), QStringLiteral(" RMV"));
}

TEST_F(WindowTest, FormDefaults) {
  auto& ui = form->controls();
  for (auto name : varnel::ControlsOnByDefault()) EXPECT_TRUE(ui.Checked(name)) << name;
  EXPECT_FALSE(ui.Checked("btnZHLT"));
  EXPECT_FALSE(ui.Checked("btnVCOverwrite"));
  EXPECT_EQ(ui.Text("edVCTimer"), "5");
  EXPECT_EQ(ui.Position("udVCTimer"), 5);
  for (auto name : {"edMAP", "edBSP", "edTools", "edHalfLife", "edCLine"})
    EXPECT_EQ(ui.Text(name), "") << name;
  for (auto name : {"memoBAT", "memoRAD", "listFile", "listSettings"})
    EXPECT_TRUE(ui.Items(name).empty()) << name;
}

TEST_F(WindowTest, LatchingButtonsFlipIndependently) {
  auto& ui = form->controls();
  const char* kLatching[] = {"btnQCSG", "btnQBSP2", "btnVIS", "btnQRAD", "btnVCAuto"};
  for (const char* pressed : kLatching) {
    W<QToolButton>(pressed)->click();
    for (const char* other : kLatching) EXPECT_EQ(ui.Down(other), other != pressed) << pressed;
    W<QToolButton>(pressed)->click();
  }
  for (const char* name : kLatching) W<QToolButton>(name)->click();
  for (const char* name : kLatching) EXPECT_FALSE(ui.Down(name));
}

TEST_F(WindowTest, UpDownStepsWithinItsRange) {
  auto& ui = form->controls();
  ui.SetPosition("udVCTimer", 99);
  EXPECT_EQ(ui.Text("edVCTimer"), "60");
  ui.SetText("edVCTimer", "12");
  EXPECT_EQ(ui.Position("udVCTimer"), 12);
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

// The pages behind the first are built once the window is on screen: what is
// set for their controls before then is kept and reaches the widgets, their
// buttons work, and a control of theirs asked for by name builds them at once.
TEST(LaterPages, FollowTheFirstPictureWithTheValuesSetBefore) {
  const varnel::OptionRow* value = nullptr;
  const varnel::OptionRow* check = nullptr;
  for (const varnel::OptionRow& row : varnel::OptionCatalogue()) {
    if (!value && row.kind == varnel::OptionKind::Value) value = &row;
    if (!check && row.kind == varnel::OptionKind::Switch) check = &row;
  }
  ASSERT_TRUE(value && check);
  TestWindow window;
  TformMain& form = *window.form;
  auto& ui = window.ui();
  form.show();
  ASSERT_EQ(form.findChild<QWidget*>(QStringLiteral("listWAD")), nullptr);
  ui.SetText(value->widget, "7");
  ui.SetChecked(check->widget, true);
  ui.SetItems("listWAD", {"a.wad", "b.wad"});
  ui.SetItemIndex("listWAD", 1);
  EXPECT_EQ(ui.Text(value->widget), "7");
  EXPECT_EQ(ui.ItemIndex("listWAD"), 1);

  const QDeadlineTimer deadline(10000);
  while (!form.findChild<QWidget*>(QStringLiteral("listWAD")) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  auto* list = form.findChild<QListWidget*>(QStringLiteral("listWAD"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(form.findChild<QLineEdit*>(Q(value->widget))->text(), QStringLiteral("7"));
  EXPECT_TRUE(form.findChild<QCheckBox*>(Q(check->widget))->isChecked());
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentRow(), 1);
  form.findChild<QToolButton*>(QStringLiteral("btnWADDel"))->click();
  EXPECT_EQ(ui.Items("listWAD"), std::vector<std::string>{"a.wad"});
  EXPECT_TRUE(window.prompts.errors.empty());

  // Turned to before the window built it, a page shows its controls.
  TestWindow turned;
  turned.form->show();
  turned.form->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
  ASSERT_NE(turned.form->findChild<QWidget*>(Q(value->widget)), nullptr);
  EXPECT_TRUE(turned.form->findChild<QWidget*>(Q(value->widget))->isVisible());

  TestWindow asked;
  EXPECT_NE(qobject_cast<QPlainTextEdit*>(asked.ui().widget("memoRAD")), nullptr);
  EXPECT_NE(asked.form->findChild<QWidget*>(QStringLiteral("memoBAT")), nullptr);

  // A value kept under a name no control has is reported, and costs nothing
  // else: the other values are handed over and the buttons work.
  TestWindow mistaken;
  mistaken.ui().SetText("edNoSuchField", "x");
  mistaken.ui().SetItems("listWAD", {"a.wad"});
  EXPECT_THROW(mistaken.form->BuildLaterPages(), std::logic_error);
  EXPECT_EQ(mistaken.form->findChild<QListWidget*>(QStringLiteral("listWAD"))->count(), 1);
  mistaken.ui().SetItemIndex("listWAD", 0);
  mistaken.form->findChild<QToolButton*>(QStringLiteral("btnWADDel"))->click();
  EXPECT_TRUE(mistaken.ui().Items("listWAD").empty());
}

}  // namespace
