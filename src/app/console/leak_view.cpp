/*
 * Draws a level's edges in three plan views, with either a leak's path and hole or one marked
 * brush or position over them. The reading is done on a worker thread, which fills one LeakScene
 * with the geometry, or with an error text in its place. That scene is posted to the window's
 * thread, where Show gives it to the panes and writes the facts and the colour key beside them.
 * The panes share the scene read-only, but each keeps its own centre and scale. Constructing the
 * window reads nothing: Load has to be called, and until Show runs a pane paints only its ground,
 * title and border.
 */
#include "app/console/leak_view.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <span>

#include "app/qt_text.h"
#include "map/leak_picture.h"
#include "platform/platform.h"

namespace {

namespace map = varnel::map;

// The painting and the colour key in Show both use these, so a colour changed here stays matched
// in both. Two have a second use: kStart also draws the marked brush and kHole the marked
// position.
const QColor kGround(0x17, 0x1a, 0x1f);
const QColor kWorld(0x8a, 0x93, 0xa0);
const QColor kEntityBrush(0x3f, 0x9b, 0xd6);
const QColor kPath(0xff, 0x3b, 0x30);
const QColor kPathOutside(0x9a, 0x30, 0x2c);  // the path past the hole: dimmer
const QColor kStart(0xff, 0xd6, 0x0a);
const QColor kHole(0x4c, 0xff, 0x6a);
const QColor kTitle(0xe6, 0xe6, 0xe6);

QPointF ToPoint(map::Point2 p) {
  return {p.x, p.y};
}

// The marked brush or position in each view; a mark that names nothing of the
// level is noted, and the views open on the whole world.
void PlaceMark(LeakScene& scene) {
  const LevelMark& mark = *scene.mark;
  // A negative brush number means that the mark names none. A negative entity number counts as
  // entity 0, so entity -1 with brush 12 looks up brush 12 of entity 0.
  if (mark.brush >= 0) {
    if (const map::Brush* brush =
            map::ToolBrush(scene.level, std::max(mark.entity, 0), mark.brush)) {
      for (std::size_t i = 0; i < map::kPlanViews.size(); ++i)
        scene.mark_edges[i] = map::BrushEdges(*brush, map::kPlanViews[i]);
      scene.mark_box = brush->bounds;
    } else {
      scene.mark_note = "The level has no brush " + std::to_string(mark.brush) + " in entity " +
                        std::to_string(std::max(mark.entity, 0)) +
                        ": it has changed since the compile.";
    }
  }
  // The box grows to hold the brush and the position when both are given. It is still empty only
  // when neither gave it an extent, and then the world's bounds give Fit something to frame.
  if (mark.position) scene.mark_box.Add(*mark.position);
  if (scene.mark_box.empty()) scene.mark_box = scene.level.WorldBounds();
}

// Runs on the reader thread, so it must not touch a widget. Unreadable files and malformed content
// come back as the scene's error text, which the callers must look at before they use the
// geometry.
std::shared_ptr<LeakScene> ReadScene(const std::string& level, const std::string& pointfile,
                                     std::optional<map::LeakEntity> entity,
                                     std::optional<LevelMark> mark) {
  auto scene = std::make_shared<LeakScene>();
  const auto fail = [&](const std::string& why) {
    scene->error = why;
    return scene;
  };
  try {
    scene->level = map::ReadMap(platform::ReadFileBytes(level));
  } catch (const platform::FileError&) {
    return fail("Cannot read the level " + level);
  } catch (const map::MapError& e) {
    return fail(level + ": " + e.what());
  }
  // A mark needs no pointfile, so the function returns before one is read, and the scene's leak
  // and cut stay as constructed. The painting relies on this: it then finds no path, hole or
  // entity to draw.
  if (mark) {
    scene->mark = std::move(mark);
    PlaceMark(*scene);
    for (std::size_t i = 0; i < map::kPlanViews.size(); ++i)
      scene->edges[i] = map::ViewEdges(scene->level, map::kPlanViews[i]);
    return scene;
  }
  std::vector<map::Vec3> path;
  try {
    path = map::ReadPointfile(platform::ReadFileBytes(pointfile));
  } catch (const platform::FileError&) {
    return fail("No pointfile " + pointfile + ": the level has no leak to show");
  } catch (const map::MapError& e) {
    return fail(pointfile + ": " + e.what());
  }
  // The path is moved into the leak here, so the next line has to take it from scene->leak. The
  // cut needs both the hole found by FindLeak and the end of the path that lies inside the level.
  scene->leak = map::FindLeak(scene->level, std::move(path), std::move(entity));
  scene->cut = map::CutAtHole(scene->leak, map::InsideEnd(scene->level, scene->leak.path));
  for (std::size_t i = 0; i < map::kPlanViews.size(); ++i)
    scene->edges[i] = map::ViewEdges(scene->level, map::kPlanViews[i]);
  return scene;
}

// A label on a plate of the ground colour, so it reads over the lines: right of
// `at`, or left of it by `shift` when it would run past the right edge.
void Label(QPainter& p, QPointF at, const QString& text, const QColor& colour, double shift = 0) {
  const QFontMetricsF metrics(p.font());
  QRectF box(at, QSizeF(metrics.horizontalAdvance(text) + 6, metrics.height() + 2));
  // The shift leaves the same gap on both sides of a mark. The entity's label starts 10 pixels
  // right of its mark with a shift of 20, so when flipped it ends 10 pixels left of it.
  if (box.right() > p.device()->width() - 4) box.moveRight(at.x() - shift);
  QColor plate = kGround;
  plate.setAlpha(210);
  p.fillRect(box, plate);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

// The object name is "pane" and the first word of the view's name. With WA_OpaquePaintEvent Qt
// does not clear the background first, so paintEvent has to cover the whole rectangle itself.
PlanPane::PlanPane(map::PlanView view, QWidget* parent) : QWidget(parent), view_(view) {
  setObjectName(QStringLiteral("pane") + ToQ(map::ViewName(view)).section(QLatin1Char(' '), 0, 0));
  setMinimumSize(200, 150);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::OpenHandCursor);
}

// A new scene drops the zoom and position the user had chosen, since Fit frames it afresh.
void PlanPane::SetScene(std::shared_ptr<const LeakScene> scene) {
  scene_ = std::move(scene);
  Fit();
}

void PlanPane::Fit() {
  if (!scene_) return;
  frame_ = scene_->mark ? map::FitToBox(scene_->mark_box, view_, width(), height())
                        : map::FitToLeak(scene_->leak, view_, width(), height());
  // Set here and cleared by the wheel and by a drag; while it is set, a resize fits the view
  // again.
  fitted_ = true;
  update();
}

// Keeps the level point under the cursor in place by moving the centre by the difference the new
// scale makes. For example, 100 pixels right of the middle is 200 units at scale 0.5 but 100 units
// at scale 1, so doubling the scale moves the centre 100 units right. When the clamp holds the
// scale at a limit, both points are equal and nothing moves.
void PlanPane::ZoomAt(QPointF at, double factor) {
  const map::Point2 before = frame_.ToLevel({at.x(), at.y()});
  frame_.scale = std::clamp(frame_.scale * factor, 1e-4, 1e3);
  const map::Point2 after = frame_.ToLevel({at.x(), at.y()});
  frame_.centre.x += before.x - after.x;
  frame_.centre.y += before.y - after.y;
  update();
}

// Moves the centre against the drag so that the level follows the cursor. The signs differ because
// y grows downwards on the screen and upwards in the level: at scale 0.5, a drag of 50 pixels
// right and 10 down changes the centre by -100 and +20 units.
void PlanPane::PanBy(QPointF pixels) {
  frame_.centre.x -= pixels.x() / frame_.scale;
  frame_.centre.y += pixels.y() / frame_.scale;
  update();
}

void PlanPane::resizeEvent(QResizeEvent*) {
  // The level point at the middle stays there; a view never zoomed refits.
  frame_.width = width();
  frame_.height = height();
  if (fitted_) Fit();
}

void PlanPane::wheelEvent(QWheelEvent* event) {
  // One notch of an ordinary wheel reports 120. Finer devices send parts of it, and the power
  // makes them add up: two events of 60 zoom by 1.25 together, and a notch back undoes a notch
  // forward.
  const double steps = event->angleDelta().y() / 120.0;
  // A purely sideways scroll has no vertical part and must not end the fitted state.
  if (steps != 0) {
    fitted_ = false;
    ZoomAt(event->position(), std::pow(1.25, steps));
  }
  event->accept();
}

void PlanPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
    drag_ = event->position();
    setCursor(Qt::ClosedHandCursor);
  }
}

void PlanPane::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_) return;
  fitted_ = false;
  PanBy(event->position() - *drag_);
  // The next move is measured from here. Without this, moves to 10 and then 20 pixels from the
  // press would pan by 30 in all, not 20.
  drag_ = event->position();
}

void PlanPane::mouseReleaseEvent(QMouseEvent*) {
  drag_.reset();
  setCursor(Qt::OpenHandCursor);
}

void PlanPane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kGround);
  if (scene_ && scene_->error.empty()) {
    const std::size_t index = static_cast<std::size_t>(view_);
    // The level in its own units, mapped by the painter.
    QTransform transform;
    // The calls apply to a point in reverse order: it is first taken relative to the centre, then
    // scaled with y turned upwards, then moved to the middle of the pane.
    transform.translate(frame_.width / 2, frame_.height / 2);
    transform.scale(frame_.scale, -frame_.scale);
    transform.translate(-frame_.centre.x, -frame_.centre.y);
    p.setTransform(transform);
    // The pane's rectangle in level units, used to skip edges that cannot be seen. mapRect returns
    // an upright rectangle despite the flipped y, so top() is the smallest level y and bottom()
    // the largest, as the tests below expect.
    const QRectF seen = transform.inverted().mapRect(QRectF(rect()));
    const auto draw_edges = [&](const std::vector<map::Edge2>& edges, const QColor& colour) {
      QPen pen(colour, 0);  // cosmetic: one pixel at any zoom
      p.setPen(pen);
      QList<QLineF> lines;
      lines.reserve(static_cast<qsizetype>(edges.size()));
      for (const map::Edge2& e : edges) {
        const QLineF line(ToPoint(e.a), ToPoint(e.b));
        if (std::max(e.a.x, e.b.x) < seen.left() || std::min(e.a.x, e.b.x) > seen.right() ||
            std::max(e.a.y, e.b.y) < seen.top() || std::min(e.a.y, e.b.y) > seen.bottom())
          continue;
        lines.push_back(line);
      }
      p.drawLines(lines);
    };
    draw_edges(scene_->edges[index].world, kWorld);
    draw_edges(scene_->edges[index].entities, kEntityBrush);
    // The brush a problem names, over the rest.
    p.setPen(QPen(kStart, 2.5 / frame_.scale));
    for (const map::Edge2& e : scene_->mark_edges[index]) p.drawLine(ToPoint(e.a), ToPoint(e.b));
    // From here on coordinates are pixels and points go through ToScreen, so rings, crosses and
    // labels keep their size at any zoom.
    p.resetTransform();
    if (scene_->mark && scene_->mark->position) {
      const QPointF at = ToPoint(frame_.ToScreen(map::Project(view_, *scene_->mark->position)));
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(kHole, 2));
      p.drawEllipse(at, 10, 10);
      p.drawLine(at - QPointF(16, 0), at + QPointF(16, 0));
      p.drawLine(at - QPointF(0, 16), at + QPointF(0, 16));
    }

    p.setRenderHint(QPainter::Antialiasing);
    // The path from the entity to the hole strongly, the rest of it (outside
    // the level) faintly; the hole joins the two, and a line joins the entity
    // to the path's inside end.
    const map::Leak& leak = scene_->leak;
    const auto screen = [&](map::Vec3 v) {
      return ToPoint(frame_.ToScreen(map::Project(view_, v)));
    };
    const auto polyline = [&](std::span<const map::Vec3> part) {
      const std::vector<map::Point2> points = map::ScreenPath(part, view_, frame_);
      QPolygonF line;
      line.reserve(static_cast<qsizetype>(points.size()));
      for (const map::Point2& s : points) line.push_back(ToPoint(s));
      p.drawPolyline(line);
    };
    // Tells which way the path runs, and so which points lie next to the hole. If points 0 to 3 of
    // ten are inside, the hole joins 3 and 4 and the entity joins 0. If the path runs the other
    // way and 6 to 9 are inside, the hole joins 5 and 6 and the entity joins 9.
    const bool forwards = scene_->cut.inside_end == 0;
    const std::span<const map::Vec3> inside = scene_->cut.Inside(leak.path);
    const std::span<const map::Vec3> outside = scene_->cut.Outside(leak.path);
    // The outside part is drawn first, so that the strong inside part lies over it where they
    // cross.
    p.setPen(QPen(kPathOutside, 1.5, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    polyline(outside);
    if (leak.hole && !outside.empty())
      p.drawLine(screen(*leak.hole), screen(forwards ? outside.front() : outside.back()));
    p.setPen(QPen(kPath, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    polyline(inside);
    if (!inside.empty()) {
      if (leak.hole)
        p.drawLine(screen(forwards ? inside.back() : inside.front()), screen(*leak.hole));
      if (leak.entity)
        p.drawLine(screen(leak.entity->origin), screen(forwards ? inside.front() : inside.back()));
    }
    // The entity and the hole are drawn after the path so that its lines do not cover them.
    if (const auto& entity = scene_->leak.entity) {
      const QPointF at = ToPoint(frame_.ToScreen(map::Project(view_, entity->origin)));
      p.setPen(QPen(kGround, 1.5));
      p.setBrush(kStart);
      p.drawEllipse(at, 6, 6);
      p.setBrush(Qt::NoBrush);
      Label(p, at + QPointF(10, -9), ToQ(entity->classname), kStart, 20);
    }
    if (const auto& hole = scene_->leak.hole) {
      const QPointF at = ToPoint(frame_.ToScreen(map::Project(view_, *hole)));
      p.setPen(QPen(kHole, 3));
      p.drawEllipse(at, 12, 12);
      Label(p, at + QPointF(14, 4), QStringLiteral("hole"), kHole, 28);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
  } else if (scene_) {
    p.setPen(kTitle);
    p.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
               ToQ(scene_->error));
  }
  Label(p, QPointF(6, 6), ToQ(map::ViewName(view_)), kTitle);
  p.setPen(QColor(0x3a, 0x40, 0x4a));
  // Drawn last, over everything else. An outline one pixel wide reaches one pixel past its
  // rectangle's right and bottom, so the rectangle is made smaller by one to stay within the pane.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Builds the widgets only. The panes take three cells of the grid and the facts the fourth, with
// equal stretch, an arrangement Picture repeats. Saving stays disabled until Show has a scene
// without an error.
LeakView::LeakView(std::string level, std::string pointfile, std::optional<map::LeakEntity> entity,
                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      level_(std::move(level)),
      pointfile_(std::move(pointfile)),
      entity_(std::move(entity)) {
  setObjectName(QStringLiteral("formLeak"));
  setWindowTitle(ToQ(platform::ExtractFileName(level_)) + QStringLiteral(" – Leak – VARNEL"));
  resize(1100, 800);
  // Escape closes the view, as it closes a dialog.
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
  auto* grid = new QGridLayout;
  grid->setSpacing(4);
  for (std::size_t i = 0; i < map::kPlanViews.size(); ++i) {
    panes_[i] = new PlanPane(map::kPlanViews[i], this);
  }
  facts_ = new QLabel(QStringLiteral("Reading the level and its pointfile…"), this);
  facts_->setObjectName(QStringLiteral("lblFacts"));
  facts_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  facts_->setWordWrap(true);
  facts_->setMargin(8);
  grid->addWidget(panes_[0], 0, 0);
  grid->addWidget(panes_[1], 0, 1);
  grid->addWidget(panes_[2], 1, 0);
  grid->addWidget(facts_, 1, 1);
  grid->setRowStretch(0, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);

  auto* fit = new QPushButton(QStringLiteral("Fit to Path"), this);
  fit->setObjectName(QStringLiteral("btnFit"));
  save_ = new QPushButton(QStringLiteral("Save Picture…"), this);
  save_->setObjectName(QStringLiteral("btnSavePicture"));
  save_->setEnabled(false);
  auto* close_button = new QPushButton(QStringLiteral("Close"), this);
  auto* hint = new QLabel(QStringLiteral("Wheel: zoom. Drag: move."), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(hint, 1);
  buttons->addWidget(fit);
  buttons->addWidget(save_);
  buttons->addWidget(close_button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addLayout(buttons);

  connect(fit, &QPushButton::clicked, this, &LeakView::FitToPath);
  connect(save_, &QPushButton::clicked, this, &LeakView::SavePictureAs);
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);
}

// The other constructor builds everything, and this one then changes the names and texts. The
// title is read from `mark` before it is moved away, and mark_ has to be set before Load, as the
// reader takes it from there.
LeakView::LeakView(std::string level, LevelMark mark, QWidget* parent)
    : LeakView(std::move(level), std::string(), std::nullopt, parent) {
  setObjectName(QStringLiteral("formProblem"));
  setWindowTitle(ToQ(platform::ExtractFileName(level_)) + QStringLiteral(" – ") + ToQ(mark.title) +
                 QStringLiteral(" – VARNEL"));
  mark_ = std::move(mark);
  facts_->setText(QStringLiteral("Reading the level…"));
  // The button is a local variable of the other constructor, so it is found by its object name.
  if (auto* fit = findChild<QPushButton*>(QStringLiteral("btnFit")))
    fit->setText(QStringLiteral("Fit to Place"));
}

// The reader uses this object's members, and destroying a std::thread that is still joinable would
// end the program. Closing down can therefore wait until the files have been read.
LeakView::~LeakView() {
  if (reader_.joinable()) reader_.join();
}

// Does nothing while a reading is under way or its result has not been shown. Show joins the
// thread, after which a further call reads the files again. The thread reads level_ and pointfile_
// by reference, so they must not change meanwhile.
void LeakView::Load() {
  if (reader_.joinable()) return;
  reader_ = std::thread([this] {
    std::shared_ptr<LeakScene> scene = ReadScene(level_, pointfile_, entity_, mark_);
    // Runs on the window's thread; dropped if the window is gone by then (its
    // destructor waits for this thread, so `this` is alive here).
    QMetaObject::invokeMethod(
        this, [this, scene] { Show(scene); }, Qt::QueuedConnection);
  });
}

void LeakView::Show(std::shared_ptr<LeakScene> scene) {
  // The wait is short, since posting this call is the last thing the thread does.
  if (reader_.joinable()) reader_.join();
  scene_ = std::move(scene);
  for (PlanPane* pane : panes_) pane->SetScene(scene_);
  QString text;
  if (!scene_->error.empty()) {
    text = ToQ(scene_->error);
  } else if (scene_->mark) {
    const LevelMark& mark = *scene_->mark;
    // The label shows this as rich text, so the tool's words are escaped to keep a "<" in them
    // from being read as a tag. Both go into one arg call, so a "%2" within the title is not taken
    // for a place to fill.
    text = QStringLiteral("<b>%1</b><br>%2<br><br>")
               .arg(ToQ(mark.title).toHtmlEscaped(), ToQ(mark.line).toHtmlEscaped());
    if (!scene_->mark_note.empty())
      text += ToQ(scene_->mark_note).toHtmlEscaped() + QStringLiteral("<br><br>");
    const auto key = [](const QColor& c, const QString& what) {
      return QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2<br>").arg(c.name(), what);
    };
    text += key(kWorld, QStringLiteral("world brushes")) +
            key(kEntityBrush, QStringLiteral("entity brushes"));
    if (mark.brush >= 0)
      text += key(kStart, QStringLiteral("entity %1, brush %2, as the tools count them")
                              .arg(std::max(mark.entity, 0))
                              .arg(mark.brush));
    if (mark.position) text += key(kHole, QStringLiteral("the position the tool names"));
    save_->setEnabled(true);
  } else {
    text = QStringLiteral("<b>Leak</b><br>");
    for (const std::string& fact : map::LeakFacts(scene_->leak))
      text += ToQ(fact).toHtmlEscaped() + QStringLiteral("<br>");
    // An entity that was only picked for being nearest to the path is marked as such, so that it
    // is not taken for BSP's own finding.
    if (scene_->leak.entity && !scene_->leak.entity->from_tool)
      text += QStringLiteral("<i>(BSP named no entity: the one nearest the path)</i><br>");
    const auto key = [](const QColor& c, const QString& what) {
      return QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2<br>").arg(c.name(), what);
    };
    text += QStringLiteral("<br>") + key(kWorld, QStringLiteral("world brushes")) +
            key(kEntityBrush, QStringLiteral("entity brushes")) +
            key(kPath, QStringLiteral("the leak's path from the entity to the hole")) +
            key(kPathOutside, QStringLiteral("its way on outside the level")) +
            key(kStart, QStringLiteral("the entity it starts from")) +
            key(kHole, QStringLiteral("the hole: where the path leaves the level"));
    // Brush problems do not stop the level from being shown: the count and the first one are told
    // below the key. The message is the last arg, so a "%" in it is not filled in.
    if (!scene_->level.problems.empty()) {
      const auto& first = scene_->level.problems.front();
      text += QStringLiteral("<br>%1 brush problem(s); the first, line %2: %3")
                  .arg(scene_->level.problems.size())
                  .arg(first.line)
                  .arg(ToQ(first.message).toHtmlEscaped());
    }
    save_->setEnabled(true);
  }
  facts_->setText(text);
}

void LeakView::FitToPath() {
  for (PlanPane* pane : panes_) pane->Fit();
}

// Puts the panes together as they look now, with the user's zoom, and writes the facts in the
// fourth cell. Panes of 500 by 350 give a picture of 1000 by 700, with the text at 516, 366 in a
// box of 468 by 318.
QImage LeakView::Picture() const {
  const QSize cell = panes_[0]->size();
  QImage image(cell.width() * 2, cell.height() * 2, QImage::Format_RGB32);
  image.fill(kGround);
  QPainter p(&image);
  const QPoint at[] = {{0, 0}, {cell.width(), 0}, {0, cell.height()}};
  for (int i = 0; i < 3; ++i) {
    const QImage pane = panes_[i]->grab().toImage();
    // Drawing into the cell's rectangle scales the grabbed image to it, so a pane whose size
    // differs from the first still fills its place.
    p.drawImage(QRect(at[i], cell), pane);
  }
  p.setPen(kTitle);
  QString facts;
  if (scene_ && scene_->error.empty())
    for (const std::string& fact : map::LeakFacts(scene_->leak)) facts += ToQ(fact) + u'\n';
  else if (scene_)
    facts = ToQ(scene_->error);
  p.drawText(QRect(QPoint(cell.width() + 16, cell.height() + 16), cell - QSize(32, 32)),
             Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, facts);
  return image;
}

bool LeakView::SavePicture(const QString& path) {
  // The format is named, so the file is a PNG whatever extension the user typed.
  if (Picture().save(path, "PNG")) return true;
  QMessageBox::warning(this, windowTitle(), QStringLiteral("Cannot write %1").arg(path));
  return false;
}

QString LeakView::SuggestedPicturePath() const {
  // The name is cut at its first dot: both "maze.map" and "maze.v2.map" suggest "maze-leak.png".
  const QString name = ToQ(platform::ExtractFileName(level_)).section(QLatin1Char('.'), 0, 0);
  return ToQ(platform::ExtractFilePath(level_)) + name + QStringLiteral("-leak.png");
}

void LeakView::SavePictureAs() {
  // Beside the level, not in the folder the console runs in (the tools folder).
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Save Picture"), SuggestedPicturePath(),
                                   QStringLiteral("PNG pictures (*.png)"));
  // The path is empty when the user cancels the dialog.
  if (!path.isEmpty()) SavePicture(path);
}
