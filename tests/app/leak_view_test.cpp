#include "app/console/leak_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <memory>

#include "app/keys.h"
#include "console_run.h"
#include "map/leak_picture.h"
#include "map/png_writer.h"
#include "support/stand_in_tools.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace {

namespace map = varnel::map;
using varnel::testing::TestData;
using varnel::testing::TestDataPath;

bool WaitLoaded(LeakView& view) {
  return varnel::testing::WaitFor([&] {
    QApplication::processEvents();
    return view.loaded();
  });
}

QPointF Screen(const PlanPane& pane, map::PlanView v, map::Vec3 p) {
  const map::Point2 s = pane.frame().ToScreen(map::Project(v, p));
  return {s.x, s.y};
}

// The view of rooms3-hole's leak with the entity BSP named, shown and reading.
std::unique_ptr<LeakView> Rooms3Leak() {
  auto view =
      std::make_unique<LeakView>(TestDataPath("rooms3-hole.map"), TestDataPath("rooms3-hole.pts"),
                                 map::ParseLeakEntity("Entity light @ (1344, 320, 208)"));
  view->resize(1000, 760);
  view->show();
  view->Load();
  return view;
}

TEST(LeakView, OpensFittedToThePathWithTheFactsAndZoomsAndPans) {
  const std::unique_ptr<LeakView> shown = Rooms3Leak();
  LeakView& view = *shown;
  ASSERT_TRUE(WaitLoaded(view));
  ASSERT_EQ(view.scene()->error, "");
  const QString facts = view.findChild<QLabel*>(QStringLiteral("lblFacts"))->text();
  for (const char* fact : {"entity: light 1344 320 208", "points: 3850", "hole: 1536 256 64"})
    EXPECT_TRUE(facts.contains(QString::fromLatin1(fact))) << facts.toStdString();
  EXPECT_TRUE(view.scene()->leak.entity->from_tool);

  for (int i = 0; i < 3; ++i) {
    PlanPane& pane = *view.pane(i);
    const map::PlanView v = map::kPlanViews[static_cast<std::size_t>(i)];
    const QRectF inside = QRectF(pane.rect()).adjusted(2, 2, -2, -2);
    for (const map::Vec3& p : view.scene()->leak.path)
      ASSERT_TRUE(inside.contains(Screen(pane, v, p))) << "view " << i;
    EXPECT_TRUE(inside.contains(Screen(pane, v, *view.scene()->leak.hole)));
  }

  // The wheel zooms about the mouse: the level point under it stays there.
  PlanPane& top = *view.pane(0);
  const map::Frame before = top.frame();
  const QPointF mouse(top.width() * 0.3, top.height() * 0.6);
  const map::Point2 under = before.ToLevel({mouse.x(), mouse.y()});
  QWheelEvent wheel(mouse, top.mapToGlobal(mouse), QPoint(), QPoint(0, 240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&top, &wheel);
  EXPECT_NEAR(top.frame().scale, before.scale * 1.5625, 1e-9);
  const map::Point2 still = top.frame().ToLevel({mouse.x(), mouse.y()});
  EXPECT_NEAR(still.x, under.x, 1e-6);
  EXPECT_NEAR(still.y, under.y, 1e-6);

  // Dragging moves the level with the mouse.
  const map::Point2 grabbed = top.frame().ToLevel({100, 100});
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), top.mapToGlobal(QPointF(100, 100)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent move(QEvent::MouseMove, QPointF(160, 70), top.mapToGlobal(QPointF(160, 70)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(160, 70),
                      top.mapToGlobal(QPointF(160, 70)), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(&top, &press);
  QApplication::sendEvent(&top, &move);
  QApplication::sendEvent(&top, &release);
  const map::Point2 now_at = top.frame().ToLevel({160, 70});
  EXPECT_NEAR(now_at.x, grabbed.x, 1e-6);
  EXPECT_NEAR(now_at.y, grabbed.y, 1e-6);

  // Fit to Path undoes both.
  view.findChild<QPushButton*>(QStringLiteral("btnFit"))->click();
  EXPECT_NEAR(top.frame().scale, before.scale, 1e-9);
}

// The part of the path that shows the way out, from the entity to the hole, is
// cut from the rest, which runs round the outside of the level, and drawn
// strongly, joined to the entity. BSP's path for rooms3-hole starts at the
// hole: inside the level only the line from the entity remains.
TEST(LeakView, DrawsThePathFromTheEntityToTheHoleStrongly) {
  const std::unique_ptr<LeakView> shown = Rooms3Leak();
  LeakView& view = *shown;
  ASSERT_TRUE(WaitLoaded(view));
  const LeakScene& scene = *view.scene();
  const std::vector<map::Vec3>& path = scene.leak.path;
  const std::span<const map::Vec3> inside = scene.cut.Inside(path);
  const std::span<const map::Vec3> outside = scene.cut.Outside(path);
  ASSERT_FALSE(inside.empty());
  ASSERT_FALSE(outside.empty());
  EXPECT_EQ(inside.size() + outside.size(), path.size());
  const bool forwards = scene.cut.inside_end == 0;
  const map::Vec3 start = forwards ? inside.front() : inside.back();
  const map::Vec3 last_in = forwards ? inside.back() : inside.front();
  const map::Vec3 first_out = forwards ? outside.front() : outside.back();
  const map::Vec3 hole = *scene.leak.hole;
  // The hole lies between the parts; the inside part stays west of the hole.
  EXPECT_NEAR(map::Length(last_in - hole) + map::Length(hole - first_out),
              map::Length(last_in - first_out), 1e-6);
  for (const map::Vec3& p : inside) EXPECT_LE(p.x, hole.x);
  EXPECT_LT(inside.size() * 10, outside.size());

  // A line in the path's full colour joins the entity to the path's inside end.
  PlanPane& front = *view.pane(1);
  const QImage picture = front.grab().toImage();
  const QPointF from = Screen(front, map::PlanView::kFront, scene.leak.entity->origin);
  const QPointF to = Screen(front, map::PlanView::kFront, start);
  int strong = 0;
  for (double t = 0.3; t <= 0.7; t += 0.05) {
    const QColor drawn = picture.pixelColor((from + (to - from) * t).toPoint());
    strong += drawn.red() > 200 && drawn.green() < 120 ? 1 : 0;
  }
  EXPECT_GE(strong, 6);
}

// Escape closes the view, as it closes a dialog.
TEST(LeakView, EscapeClosesIt) {
  LeakView view(TestDataPath("rooms3-hole.map"), TestDataPath("rooms3-hole.pts"), std::nullopt);
  ASSERT_TRUE(varnel::testing::ActivateWindow(&view));
  varnel::testing::PressKey(&view, Qt::Key_Escape);
  EXPECT_FALSE(view.isVisible());
}

TEST(LeakView, SavePictureWritesThePngOfTheThreeViews) {
  varnel::testing::TempDir dir;
  LeakView view(TestDataPath("rooms3-hole.map"), TestDataPath("rooms3-hole.pts"), std::nullopt);
  view.resize(900, 700);
  view.show();
  view.Load();
  ASSERT_TRUE(WaitLoaded(view));
  const QString path = QString::fromStdString(dir / "leak.png");
  ASSERT_TRUE(view.SavePicture(path));
  QImage picture(path);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), view.pane(0)->size() * 2);
  // The path's colour is in the top view, where the hole is.
  const QPointF hole = Screen(*view.pane(0), map::PlanView::kTop, *view.scene()->leak.hole);
  bool red = false;
  for (int dx = -20; dx <= 20 && !red; ++dx)
    for (int dy = -20; dy <= 20 && !red; ++dy) {
      const QColor c = picture.pixelColor(int(hole.x()) + dx, int(hole.y()) + dy);
      red = c.red() > 200 && c.green() < 100 && c.blue() < 100;
    }
  EXPECT_TRUE(red);
}

TEST(LeakView, SaysWhyWhenThereIsNothingToShow) {
  varnel::testing::TempDir dir;
  const std::string broken = dir.Write("broken.map", "{\n\"classname\" \"worldspawn\"\n{\n(\n");
  const struct {
    std::string level, pointfile;
    const char* says;
  } kCases[] = {
      {TestDataPath("rooms3.map"), dir / "rooms3.pts", "no leak to show"},
      {broken, TestDataPath("rooms3-hole.pts"), "broken.map: line 5"},
      {dir / "missing.map", TestDataPath("rooms3-hole.pts"), "Cannot read the level"},
  };
  for (const auto& c : kCases) {
    LeakView view(c.level, c.pointfile, std::nullopt);
    view.show();
    view.Load();
    ASSERT_TRUE(WaitLoaded(view));
    EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("lblFacts"))
                    ->text()
                    .contains(QString::fromLatin1(c.says)))
        << c.says;
    EXPECT_FALSE(view.findChild<QPushButton*>(QStringLiteral("btnSavePicture"))->isEnabled());
    view.grab();  // draws without a scene to show
  }
}

// varnel-cli's picture, read back by Qt: the deflate stream and the palette
// give the pixels drawn.
TEST(LeakPicture, QtReadsTheCoresPngPixelForPixel) {
  const map::MapFile level = map::ReadMap(TestData("rooms3-hole.map"));
  const map::Leak leak = map::FindLeak(level, map::ReadPointfile(TestData("rooms3-hole.pts")));
  const map::IndexedImage image = map::DrawLeakPicture(level, leak, 320, 240);
  const std::string png = map::EncodePng(image);
  QImage read;
  ASSERT_TRUE(
      read.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG"));
  ASSERT_EQ(read.width(), image.width);
  ASSERT_EQ(read.height(), image.height);
  int wrong = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const auto& rgb = image.palette[image.pixels[std::size_t(y) * image.width + x]];
      const QColor c = read.pixelColor(x, y);
      wrong += c.red() != rgb[0] || c.green() != rgb[1] || c.blue() != rgb[2];
    }
  EXPECT_EQ(wrong, 0);
}

TEST(ConsoleLeak, ShowLeakOpensTheViewOfTheLevelFromTheBannerAndTheStepRow) {
#ifdef _WIN32
  GTEST_SKIP() << "the stand-in BSP tool is a /bin/sh script";
#endif
  varnel::testing::ConsoleRun run;
  run.dir.Write("arena.map", TestData("rooms3-hole.map"));
  run.Tool("qbsp2.exe",
           "echo 'Warning: === LEAK in hull 0 ==='\necho 'Entity light @ (1344, 320, 208)'\n"
           "cp '" +
               TestDataPath("rooms3-hole.pts") + "' \"$1.pts\"\n");
  ConsoleWindow& console = run.Start("@qbsp2.exe arena\r\n");
  ASSERT_TRUE(run.Finished());
  // Show on Level for the leak opens the leak view, with its path and hole.
  ASSERT_EQ(console.problems()->topLevelItemCount(), 1);
  console.problems()->setCurrentItem(console.problems()->topLevelItem(0));
  ASSERT_TRUE(console.findChild<QPushButton*>(QStringLiteral("btnShowOnLevel"))->isEnabled());
  console.ShowOnLevel();
  EXPECT_EQ(console.level_view(), nullptr);
  ASSERT_NE(console.leak_view(), nullptr);
  auto* show = console.findChild<QPushButton*>(QStringLiteral("btnShowLeak"));
  ASSERT_TRUE(show->isVisible());
  auto* steps = console.findChild<QTreeWidget*>(QStringLiteral("listSteps"));
  auto* row_button = steps->itemWidget(steps->topLevelItem(1), 2);
  ASSERT_NE(row_button, nullptr);

  show->click();
  LeakView* view = console.leak_view();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitLoaded(*view));
  EXPECT_EQ(view->scene()->error, "");
  ASSERT_TRUE(view->scene()->leak.entity);
  EXPECT_TRUE(view->scene()->leak.entity->from_tool);
  EXPECT_EQ(view->scene()->leak.path.size(), 3850u);
  // The row's button brings the same view forward.
  static_cast<QAbstractButton*>(row_button)->click();
  EXPECT_EQ(console.leak_view(), view);
}

// Save Picture... starts beside the level, whatever the current folder (the
// console runs in the tools folder).
TEST(LeakView, SavePictureStartsBesideTheLevel) {
  const std::string level = varnel::testing::Native("/work/maps/rooms3.map");
  LeakView view(level, varnel::testing::Native("/work/maps/rooms3.pts"), std::nullopt);
  EXPECT_EQ(view.SuggestedPicturePath().toStdString(),
            varnel::testing::Native("/work/maps/rooms3-leak.png"));
}

}  // namespace
