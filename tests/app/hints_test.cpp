// What the window tells on hover: every option explains itself, and a stage
// toggle shows its stage's command line as COMPILE would write it at that moment.
// And no one-line field cuts a long value.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolTip>
#include <string>

#include "app/dialogs/setname.h"
#include "app/option_names.h"
#include "app/widget_style.h"
#include "core/option_catalogue.h"
#include "platform/platform.h"
#include "test_window.h"

namespace {

QString Q(std::string_view s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// The tooltip a hover over the widget brings up.
QString HoverHint(QWidget* w) {
  QToolTip::hideText();
  QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(w, &hover);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(HintsTest, EveryOptionExplainsItselfAndEveryStageToggleShowsItsLine) {
  TestWindow window;
  window.form->show();
  window.form->BuildLaterPages();
  for (const varnel::OptionRow& row : varnel::OptionCatalogue()) {
    if (row.kind == varnel::OptionKind::StageToggle) continue;
    const OptionWidgetNames names = OptionWidgetName(row);
    SCOPED_TRACE(std::string(names.widget));
    for (std::string_view name : {names.widget, names.label}) {
      if (name.empty()) continue;
      QWidget* w = window.form->findChild<QWidget*>(Q(name));
      ASSERT_NE(w, nullptr) << name;
      EXPECT_FALSE(HoverHint(w).isEmpty()) << name;
    }
  }

  // Each case changes the window, then every stage toggle is hovered: the hint
  // follows the change without any other event in between.
  struct Case {
    const char* what;
    void (*change)(const TestWindow&);
  };
  const Case kCases[] = {
      {"level and tools named",
       [](const TestWindow& w) {
         w.Type("edMAP", "/maps/my castle.map");
         w.Type("edTools", "/tools");
       }},
      {"options set in every stage",
       [](const TestWindow& w) {
         for (const char* name : {"btnOnlyents", "btnNotjunc", "btnFast", "btnExtra"})
           w.W<QAbstractButton>(name)->setChecked(true);
         w.Type("edLights", "/maps/<lights> & more.rad");
       }},
      {"ZHLT on, logs on",
       [](const TestWindow& w) {
         for (const char* name : {"btnZHLT", "btnQCSGChart", "btnQBSPLow", "btnQVISNolog",
                                  "btnQRADVerbose", "btnCSGLog", "btnRADLog"})
           w.W<QAbstractButton>(name)->setChecked(true);
       }},
  };
  const auto toggle = [&window](varnel::Stage stage) {
    return window.W(OptionWidgetName(varnel::StageToggle(stage)).widget);
  };
  for (const Case& c : kCases) {
    c.change(window);
    for (varnel::Stage stage : varnel::kStages) {
      SCOPED_TRACE(std::string(c.what) + ", " +
                   std::string(OptionWidgetName(varnel::StageToggle(stage)).widget));
      const std::string line = window.doc().CommandLine(stage);
      ASSERT_FALSE(line.empty());
      EXPECT_EQ(HoverHint(toggle(stage)), HintText(ToQ(line)));
    }
  }

  // A stage that is off still shows its line, and says COMPILE leaves it out.
  window.W<QAbstractButton>("btnVIS")->setChecked(false);
  const QString off = HoverHint(toggle(varnel::Stage::Vis));
  EXPECT_TRUE(off.startsWith(HintText(ToQ(window.doc().CommandLine(varnel::Stage::Vis)))
                                 .chopped(4)));  // less the closing "</p>"
  EXPECT_TRUE(off.contains(QStringLiteral("off"))) << off.toStdString();
  // Without a level the toggle still has something to say.
  window.Type("edMAP", "");
  EXPECT_FALSE(HoverHint(toggle(varnel::Stage::Csg)).isEmpty());

  // The Tools dir field names the tools that will run, found or not, as they
  // stand at the hover.
  window.Type("edTools", "/no such tools");
  EXPECT_TRUE(HoverHint(window.W("edTools")).contains(QStringLiteral("VIS: vis.exe, not found")));
  window.Type("edTools", "");
  EXPECT_FALSE(HoverHint(window.W("edTools")).contains(QStringLiteral("VIS:")));

  // An empty threads field says what it stands for, in the longest form it
  // shows whole once its page is laid out; the hint says it in full.
  const QString n = QString::number(platform::LogicalProcessors());
  const QStringList forms = {QStringLiteral("empty: all %1 cores").arg(n),
                             QStringLiteral("all %1 cores").arg(n),
                             QStringLiteral("%1 cores").arg(n), QStringLiteral("all")};
  auto* pages = window.form->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
  int checked = 0;
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    QCoreApplication::processEvents();
    for (const char* name : {"edQCSGThreads", "edQBSPThreads", "edVISThreads", "edQRADThreads"}) {
      auto* edit = window.form->findChild<QLineEdit*>(QString::fromLatin1(name));
      if (!edit->isVisible()) continue;
      ++checked;
      const QString shown = edit->placeholderText();
      EXPECT_TRUE(forms.contains(shown)) << name << ": " << shown.toStdString();
      EXPECT_LE(edit->fontMetrics().horizontalAdvance(shown), edit->width() - 6)
          << name << ": " << shown.toStdString() << " in " << edit->width();
      EXPECT_TRUE(HoverHint(edit).contains(forms.front())) << name;
    }
  }
  EXPECT_EQ(checked, 4);
  pages->setCurrentIndex(0);
  QToolTip::hideText();
}

// Qt cuts a one-line field at 32,767 characters unless told otherwise.
TEST(HintsTest, OneLineFieldsHoldValuesOfAnyLength) {
  const std::string long_value = "/maps/" + std::string(40000, 'x') + ".map";
  TestWindow window;
  // Typed into every field of the window and the name dialog.
  PresetNameDialog dialog(nullptr);
  window.form->BuildLaterPages();
  QList<QLineEdit*> edits = window.form->findChildren<QLineEdit*>();
  edits.append(dialog.nameEdit());
  for (QLineEdit* edit : edits) {
    SCOPED_TRACE(edit->objectName().toStdString());
    edit->setText(Q(long_value));
    edit->end(false);
    edit->insert(QStringLiteral("y"));
    EXPECT_EQ(edit->text().size(), qsizetype(long_value.size() + 1));
  }

  // Loaded from the settings file and saved back on close.
  TestWindow loaded;
  const std::string loaded_settings = loaded.ProgramDir() + "varnel.ini";
  platform::WriteFileBytes(loaded_settings, "[files]\r\nmap=" + long_value + "\r\n");
  loaded.form->show();
  EXPECT_EQ(loaded.Text("edMAP"), long_value);
  loaded.form->close();
  EXPECT_NE(platform::ReadFileBytes(loaded_settings).find("map=" + long_value + "\r\n"),
            std::string::npos);
}

// At the window's first size every placeholder shows whole, and each "..."
// button's hint says what it opens.
TEST(HintsTest, PlaceholdersShowWholeAndBrowseButtonsSayWhatTheyOpen) {
  TestWindow window;
  window.form->show();
  window.form->BuildLaterPages();
  int placeholders = 0;
  for (QLineEdit* edit : window.form->findChildren<QLineEdit*>()) {
    if (edit->placeholderText().isEmpty()) continue;
    SCOPED_TRACE(edit->objectName().toStdString());
    ++placeholders;
    const QMargins margins = edit->textMargins();
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const int room = edit->width() - 2 * frame - 4 - margins.left() - margins.right();
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->placeholderText()), room)
        << edit->placeholderText().toStdString();
  }
  EXPECT_GE(placeholders, 5);
  for (const char* name : {"btnMAP", "btnBSPDir", "btnToolsDir", "btnHalfLifeExe", "btnLights"}) {
    auto* button = window.form->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->toolTip().startsWith(QStringLiteral("Pick")) ||
                button->toolTip().startsWith(QStringLiteral("Choose")))
        << name << ": " << button->toolTip().toStdString();
  }
}

}  // namespace
