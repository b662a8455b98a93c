// The level seen from above, from the front and from the side, as flat
// drawings: the edges of its brushes and the leak's path in the plane of one
// view, and the frame that maps the level's units to a picture's pixels. The
// console's leak view and varnel-cli's picture draw from these.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "map/leak.h"
#include "map/map_file.h"

namespace varnel::map {

// Top: x right, y up. Front (looking north): x right, z up. Side (looking
// west): y right, z up.
enum class PlanView { kTop, kFront, kSide };
inline constexpr std::array<PlanView, 3> kPlanViews = {PlanView::kTop, PlanView::kFront,
                                                       PlanView::kSide};
// "Top (X Y)", "Front (X Z)", "Side (Y Z)".
std::string ViewName(PlanView view);

struct Point2 {
  double x = 0;
  double y = 0;
};
inline Point2 Project(PlanView view, Vec3 p) {
  switch (view) {
    case PlanView::kTop:
      return {p.x, p.y};
    case PlanView::kFront:
      return {p.x, p.z};
    case PlanView::kSide:
      return {p.y, p.z};
  }
  return {};
}

struct Edge2 {
  Point2 a;
  Point2 b;
};

// Each brush edge once as the view sees it; edges seen end on are left out.
struct PlanEdges {
  std::vector<Edge2> world;
  std::vector<Edge2> entities;  // brushes of other entities (doors, triggers, ...)
};
PlanEdges ViewEdges(const MapFile& map, PlanView view);

// Level units to pixels: x grows right, y grows down on the screen.
struct Frame {
  Point2 centre;     // the level point at the middle of the picture
  double scale = 1;  // pixels per unit
  double width = 1;  // the picture's size in pixels
  double height = 1;
  Point2 ToScreen(Point2 p) const {
    return {width / 2 + (p.x - centre.x) * scale, height / 2 - (p.y - centre.y) * scale};
  }
  Point2 ToLevel(Point2 s) const {
    return {centre.x + (s.x - width / 2) / scale, centre.y - (s.y - height / 2) / scale};
  }
};

// A frame showing the leak's path, its hole and its entity whole, with a
// margin; at least 256 units across, so a short path still shows its room.
Frame FitToLeak(const Leak& leak, PlanView view, double width, double height);

// A frame showing the box whole, with the same margin and least size.
Frame FitToBox(const Box3& box, PlanView view, double width, double height);

// The edges of one brush's faces as the view sees them.
std::vector<Edge2> BrushEdges(const Brush& brush, PlanView view);

// The path in screen pixels, thinned: a point closer than `pixels` to the last
// one kept is dropped, so a path of a million points draws as a few thousand
// lines at any zoom. The first and last points are always kept.
std::vector<Point2> ScreenPath(std::span<const Vec3> path, PlanView view, const Frame& frame,
                               double pixels = 1.0);
// The points of ScreenPath handed to `visit` one by one, none of them kept.
template <typename Visit>
void ForEachScreenPoint(std::span<const Vec3> path, PlanView view, const Frame& frame,
                        Visit&& visit, double pixels = 1.0) {
  const double min2 = pixels * pixels;
  Point2 last;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Point2 s = frame.ToScreen(Project(view, path[i]));
    if (i > 0 && i + 1 < path.size()) {
      const double dx = s.x - last.x;
      const double dy = s.y - last.y;
      if (dx * dx + dy * dy < min2) continue;
    }
    visit(s);
    last = s;
  }
}

// The leak's path cut at its hole. The part from the path's end inside the
// level (by the entity) to the hole shows the way out; the part after the hole
// runs outside the level. In the path's order the parts are [0, split) and
// [split, size): the first is the inside part when the inside end is the first
// point. Without a hole the whole path is the inside part.
struct PathCut {
  std::size_t inside_end = 0;  // 0 or path.size() - 1 (see InsideEnd)
  std::size_t split = 0;
  std::span<const Vec3> Inside(const std::vector<Vec3>& path) const {
    return inside_end == 0 ? std::span(path).first(split) : std::span(path).subspan(split);
  }
  std::span<const Vec3> Outside(const std::vector<Vec3>& path) const {
    return inside_end == 0 ? std::span(path).subspan(split) : std::span(path).first(split);
  }
};
// The cut at the path's segment nearest the hole, the first from the inside end
// of those equally near.
PathCut CutAtHole(const Leak& leak, std::size_t inside_end);

}  // namespace varnel::map
