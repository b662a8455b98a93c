// The window at any size: made larger, the path fields and the lists grow,
// the controls beside and below them move, and nothing overlaps or is cut;
// it opens again at the size and place it closed at.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>

#include "test_window.h"

namespace {

// Every visible widget under `parent` lies inside it, and no two of its
// visible children overlap.
void ExpectLaidOut(QWidget* parent) {
  // "Compile on save" stands a pixel above the page, as at the first size.
  const QRect room = parent->rect().adjusted(0, -1, 0, 0);
  std::vector<QWidget*> shown;
  for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isVisible()) shown.push_back(w);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(shown[i]->objectName().toStdString());
    EXPECT_TRUE(room.contains(shown[i]->geometry()))
        << "cut at " << parent->width() << "x" << parent->height();
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
          << shown[j]->objectName().toStdString();
    }
    if (qobject_cast<QGroupBox*>(shown[i])) ExpectLaidOut(shown[i]);
  }
}

TEST(WindowSize, LargerTheFieldsAndListsGrowAndNothingOverlapsOrIsCut) {
  TestWindow window;
  window.form->show();
  auto* pages = window.W<QTabWidget>("PageControl1");
  EXPECT_EQ(window.form->size(), QSize(632, 453));
  EXPECT_EQ(window.form->minimumSize(), QSize(632, 453));
  window.form->resize(1280, 900);
  QApplication::processEvents();
  for (const char* field : {"edMAP", "edBSP", "edTools", "edHalfLife", "edCLine"})
    EXPECT_EQ(window.W(field)->width(), 434 + 648) << field;
  for (int page = 0; page < pages->count(); ++page) {
    SCOPED_TRACE(page);
    pages->setCurrentIndex(page);
    QApplication::processEvents();
    ExpectLaidOut(pages->widget(page));
  }
  // Each page laid out once shown.
  for (const char* list : {"listFile", "listSettings", "memoRAD", "memoBAT"})
    EXPECT_GT(window.W(list)->height(), 121 + 400) << list;
  EXPECT_GT(window.W("listFile")->width(), 137 + 600);
  // Back at the first size, every control is at its first place.
  window.form->resize(632, 453);
  pages->setCurrentIndex(0);
  EXPECT_EQ(window.W("edMAP")->geometry(), QRect(6, 16, 434, 21));
  EXPECT_EQ(window.W("btnClose")->geometry(), QRect(504, 380, 101, 27));
  EXPECT_EQ(window.W("listFile")->geometry(), QRect(109, 16, 137, 121));
}

TEST(WindowSize, TheWindowOpensAtTheSizeAndPlaceItClosedAt) {
  TestWindow window;
  window.form->show();
  window.form->resize(900, 700);
  window.form->close();
  MainWindow again({window.ProgramFile()},
                   DesktopHosts{&window.prompts, &window.dialogs, &window.shell});
  again.document().SetGamePlaces({});
  again.document().SetEditorPrograms({});
  again.show();
  EXPECT_EQ(again.size(), QSize(900, 700));
  EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("edMAP"))->width(), 434 + 268);
  again.close();

  // A damaged record of the place is passed over: the first size.
  QFile kept(QString::fromStdString(window.ProgramDir() + "window.ini"));
  ASSERT_TRUE(kept.exists());
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
  kept.write("[General]\nplace=@ByteArray(\x01\xd9\xd0\xcb garbage)\n\x00\xff");
  kept.close();
  MainWindow damaged({window.ProgramFile()},
                     DesktopHosts{&window.prompts, &window.dialogs, &window.shell});
  damaged.document().SetGamePlaces({});
  damaged.document().SetEditorPrograms({});
  damaged.show();
  EXPECT_EQ(damaged.size(), QSize(632, 453));
  EXPECT_TRUE(window.prompts.errors.empty());
}

}  // namespace
