// The level's three views: from above, from the front and from the side. For a
// leak they show the leak's path, the entity it starts from and the hole where
// it leaves the level; for a problem a tool named a place for, that brush
// outlined or that position marked. Each view opens fitted to the path; the wheel zooms about the
// mouse, dragging pans. The level and pointfile are read on a thread of their own, so a large level
// or a pointfile of a million points never holds up the window.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "map/leak.h"
#include "map/map_file.h"
#include "map/plan_view.h"

class QLabel;
class QPushButton;
class PlanPane;

// A place a tool's message names: a brush (numbered as the tools number them,
// see map::ToolBrush) or a position.
struct LevelMark {
  int entity = -1;
  int brush = -1;
  std::optional<varnel::map::Vec3> position;
  std::string title;  // what the problem is
  std::string line;   // the tool's line
};

// What the view shows, read away from the window's thread.
struct LeakScene {
  varnel::map::MapFile level;
  varnel::map::Leak leak;
  varnel::map::PathCut cut;         // the path from the entity to the hole, and the rest
  varnel::map::PlanEdges edges[3];  // in the order of kPlanViews
  std::string error;                // why there is nothing to show
  std::optional<LevelMark> mark;
  std::vector<varnel::map::Edge2> mark_edges[3];  // the marked brush, per view
  varnel::map::Box3 mark_box;                     // what the views open on
  std::string mark_note;                          // why the mark is not drawn
};

class LeakView : public QWidget {
  Q_OBJECT
 public:
  // The level's .map, its pointfile and the entity BSP named, if any.
  LeakView(std::string level, std::string pointfile, std::optional<varnel::map::LeakEntity> entity,
           QWidget* parent = nullptr);
  // The level's .map with a problem's place outlined; no leak.
  LeakView(std::string level, LevelMark mark, QWidget* parent = nullptr);
  ~LeakView() override;

  // Reads the level and pointfile on a thread; loaded() follows.
  void Load();
  bool loaded() const { return scene_ != nullptr; }
  const LeakScene* scene() const { return scene_.get(); }
  // The three views and the facts in one picture, as the panes show them now.
  QImage Picture() const;
  // Writes Picture() as a PNG; false (after saying why) when it cannot.
  bool SavePicture(const QString& path);
  // Where Save Picture... starts: LEVEL-leak.png beside the level.
  QString SuggestedPicturePath() const;
  // Fits every view to the path again.
  void FitToPath();
  PlanPane* pane(int i) const { return panes_[i]; }

 private:
  void Show(std::shared_ptr<LeakScene> scene);
  void SavePictureAs();

  std::string level_;
  std::string pointfile_;
  std::optional<varnel::map::LeakEntity> entity_;
  std::optional<LevelMark> mark_;
  std::shared_ptr<LeakScene> scene_;
  std::thread reader_;
  PlanPane* panes_[3] = {};
  QLabel* facts_;
  QPushButton* save_;
};

// One of the three views.
class PlanPane : public QWidget {
  Q_OBJECT
 public:
  PlanPane(varnel::map::PlanView view, QWidget* parent = nullptr);
  void SetScene(std::shared_ptr<const LeakScene> scene);
  void Fit();
  const varnel::map::Frame& frame() const { return frame_; }
  // Zooms by `factor` keeping the level point under `at` where it is.
  void ZoomAt(QPointF at, double factor);
  void PanBy(QPointF pixels);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  varnel::map::PlanView view_;
  std::shared_ptr<const LeakScene> scene_;
  varnel::map::Frame frame_;
  bool fitted_ = false;
  std::optional<QPointF> drag_;
};
