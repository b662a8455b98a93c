// The "Stored Settings Name" dialog as built, its keys, and the desktop call
// that runs it.
#include "app/dialogs/setname.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/desktop.h"

namespace {

template <class T>
T* Child(QWidget& parent, const char* name) {
  T* w = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

TEST(SetNameDialog, FormAsDescribed) {
  PresetNameDialog dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Stored Settings Name"));
  EXPECT_EQ(dialog.size(), QSize(313, 132));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);

  auto* label1 = Child<QLabel>(dialog, "Label1");
  auto* label2 = Child<QLabel>(dialog, "Label2");
  ASSERT_TRUE(label1 && label2);
  EXPECT_EQ(label1->text(), QStringLiteral("Enter a name for the stored settings file."));
  EXPECT_EQ(label1->pos(), QPoint(6, 12));
  EXPECT_EQ(label2->text(), QStringLiteral("It is not necessary to enter the .STG extension"));
  EXPECT_EQ(label2->pos(), QPoint(6, 36));

  auto* edit = Child<QLineEdit>(dialog, "edName");
  auto* ok = Child<QPushButton>(dialog, "BitBtn1");
  auto* cancel = Child<QPushButton>(dialog, "BitBtn2");
  ASSERT_TRUE(edit && ok && cancel);
  EXPECT_EQ(edit->geometry(), QRect(6, 60, 301, 21));
  EXPECT_TRUE(edit->text().isEmpty());
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_EQ(ok->geometry(), QRect(152, 100, 75, 25));
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(cancel->geometry(), QRect(232, 100, 75, 25));
  EXPECT_EQ(edit->nextInFocusChain(), ok);
}

TEST(SetNameDialog, EnterAcceptsEscAndTheCloseBoxCancel) {
  struct Case {
    const char* what;
    int key;  // 0: the close box
    QDialog::DialogCode result;
  } const kCases[] = {
      {"Enter", Qt::Key_Return, QDialog::Accepted},
      {"Esc", Qt::Key_Escape, QDialog::Rejected},
      {"close box", 0, QDialog::Rejected},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PresetNameDialog dialog(nullptr);
    dialog.show();
    dialog.nameEdit()->setText(QStringLiteral("castle"));
    if (c.key) {
      QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
      QApplication::sendEvent(dialog.nameEdit(), &press);
    } else {
      dialog.close();
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), c.result);
  }
}

// The desktop runs the dialog modally and hands back the typed text on OK only.
TEST(SetNameDialog, AskStoredSettingsNameAnswersWithTheTypedText) {
  QWidget owner;
  QtDialogs dialogs(&owner);
  for (const char* button : {"BitBtn1", "BitBtn2"}) {
    SCOPED_TRACE(button);
    QTimer::singleShot(0, [button, &owner] {
      auto* dialog = qobject_cast<PresetNameDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->parentWidget(), &owner);
      dialog->nameEdit()->setText(QStringLiteral("my castle"));
      dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
    const auto answer = dialogs.AskStoredSettingsName();
    if (button == std::string("BitBtn1")) {
      EXPECT_EQ(answer, "my castle");
    } else {
      EXPECT_EQ(answer, std::nullopt);
    }
    // The dialog is gone after its one use.
    EXPECT_TRUE(owner.findChildren<PresetNameDialog*>().isEmpty());
  }
}

}  // namespace
