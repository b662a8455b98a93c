/*
 * Flattens a level, a single brush or a leak's path into one view's plane, and chooses the frame
 * that fits a leak or a box into a picture. Edges stay in level units, while ScreenPath converts
 * through the Frame to pixels. ViewEdges and BrushEdges walk the polygons of the faces, so a map
 * read with Polygons::kSkip yields no edges.
 */
#include "map/plan_view.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_set>

namespace varnel::map {

namespace {

// Edges are the same when their ends are, to a sixteenth of a unit either way round.
struct EdgeKey {
  std::int64_t ax, ay, bx, by;
  friend bool operator==(const EdgeKey&, const EdgeKey&) = default;
};

struct EdgeKeyHash {
  std::size_t operator()(const EdgeKey& k) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int64_t v : {k.ax, k.ay, k.bx, k.by}) {
      h ^= static_cast<std::uint64_t>(v);
      h *= 1099511628211ull;
    }
    // Multiplication carries only upward, so the high bits are folded down to reach the low ones.
    // Both the hash and == depend on the order of the ends, hence the swap in ViewEdges.
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

std::int64_t Snap(double v) {
  return static_cast<std::int64_t>(std::llround(v * 16));
}

}  // namespace

std::string ViewName(PlanView view) {
  switch (view) {
    case PlanView::kTop:
      return "Top (X Y)";
    case PlanView::kFront:
      return "Front (X Z)";
    case PlanView::kSide:
      return "Side (Y Z)";
  }
  return {};
}

PlanEdges ViewEdges(const MapFile& map, PlanView view) {
  PlanEdges edges;
  // Shared by both lists, so an edge that world and entity brushes have in common goes to
  // whichever comes first in the file. An axis-aligned box has 24 polygon edges, but 4 remain from
  // above: the upright ones shrink to points, and top and bottom coincide.
  std::unordered_set<EdgeKey, EdgeKeyHash> seen;
  for (const Entity& e : map.entities) {
    std::vector<Edge2>& out = e.IsWorld() ? edges.world : edges.entities;
    for (const Brush& b : e.brushes)
      for (const Face& f : b.faces)
        for (std::size_t i = 0; i < f.polygon.size(); ++i) {
          const Point2 a = Project(view, f.polygon[i]);
          const Point2 c = Project(view, f.polygon[(i + 1) % f.polygon.size()]);
          EdgeKey key{Snap(a.x), Snap(a.y), Snap(c.x), Snap(c.y)};
          if (key.ax == key.bx && key.ay == key.by) continue;  // seen end on
          if (std::tie(key.ax, key.ay) > std::tie(key.bx, key.by)) {
            std::swap(key.ax, key.bx);
            std::swap(key.ay, key.by);
          }
          if (seen.insert(key).second) out.push_back({a, c});
        }
  }
  return edges;
}

Frame FitToLeak(const Leak& leak, PlanView view, double width, double height) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  const auto add = [&](Vec3 v) {
    const Point2 p = Project(view, v);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  };
  for (const Vec3& p : leak.path) add(p);
  if (leak.hole) add(*leak.hole);
  if (leak.entity) add(leak.entity->origin);
  Frame frame;
  frame.width = std::max(width, 1.0);
  frame.height = std::max(height, 1.0);
  if (x0 > x1) return frame;
  frame.centre = {(x0 + x1) / 2, (y0 + y1) / 2};
  // The smaller scale lets both directions fit. For 100 by 1000 units in 800 by 600 pixels they
  // are 800 / (256 * 1.15) = 2.72 and 600 / (1000 * 1.15) = 0.52, so 0.52 is used.
  frame.scale = std::min(frame.width / (std::max(x1 - x0, 256.0) * 1.15),
                         frame.height / (std::max(y1 - y0, 256.0) * 1.15));
  return frame;
}

Frame FitToBox(const Box3& box, PlanView view, double width, double height) {
  Leak corners;
  if (!box.empty()) corners.path = {box.mins, box.maxs};
  return FitToLeak(corners, view, width, height);
}

std::vector<Edge2> BrushEdges(const Brush& brush, PlanView view) {
  std::vector<Edge2> edges;
  for (const Face& face : brush.faces) {
    const std::size_t n = face.polygon.size();
    for (std::size_t i = 0; i < n; ++i)
      edges.push_back({Project(view, face.polygon[i]), Project(view, face.polygon[(i + 1) % n])});
  }
  return edges;
}

std::vector<Point2> ScreenPath(std::span<const Vec3> path, PlanView view, const Frame& frame,
                               double pixels) {
  std::vector<Point2> out;
  ForEachScreenPoint(
      path, view, frame, [&](Point2 s) { out.push_back(s); }, pixels);
  return out;
}

PathCut CutAtHole(const Leak& leak, std::size_t inside_end) {
  const std::vector<Vec3>& path = leak.path;
  PathCut cut;
  cut.inside_end = path.empty() || inside_end == 0 ? 0 : path.size() - 1;
  // Until a hole is found, split gives Inside the whole path: its size when Inside is the first
  // part, 0 when it is the second.
  cut.split = cut.inside_end == 0 ? path.size() : 0;
  if (!leak.hole || path.size() < 2) return cut;
  const Vec3 hole = *leak.hole;
  // The squared distance from the hole to segment k (path[k] to path[k + 1]).
  const auto distance2 = [&](std::size_t k) {
    const Vec3 a = path[k];
    const Vec3 d = path[k + 1] - a;
    const double length2 = Dot(d, d);
    const double t = length2 > 0 ? std::clamp(Dot(hole - a, d) / length2, 0.0, 1.0) : 0.0;
    const Vec3 off = hole - (a + d * t);
    return Dot(off, off);
  };
  const std::size_t segments = path.size() - 1;
  double best = 0;
  for (std::size_t i = 0; i < segments; ++i) {
    // Walking from the inside end lets the strict < below keep the first of equals. With 5 points
    // and the inside end at 4, k runs 3, 2, 1, 0; if k = 1 is nearest, split is 2, Inside holds
    // points 2 to 4 and Outside 0 and 1.
    const std::size_t k = cut.inside_end == 0 ? i : segments - 1 - i;
    const double d2 = distance2(k);
    if (i == 0 || d2 < best) {
      best = d2;
      cut.split = k + 1;
    }
  }
  return cut;
}

}  // namespace varnel::map
