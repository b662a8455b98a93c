/*
 * Paints one indexed picture in which a pixel's value is a Colour. DrawLeakPicture sizes the image
 * and fills it with the ground colour, then lays a Canvas over each quarter in turn, so drawing
 * code works in its panel's own coordinates. DrawView runs once per plan view, projecting level,
 * path and markers through one frame. The last quarter gets the lines of LeakFacts and a colour
 * key.
 */
#include "map/leak_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "map/picture_font.h"
#include "map/plan_view.h"
#include "map/raster.h"

namespace varnel::map {

namespace {

// The values are indices into kPalette, so both lists must keep the same order and length.
enum Colour : std::uint8_t { kGround, kBorder, kWorld, kEntityBrush, kPath, kStart, kHole, kText };

const std::vector<std::array<std::uint8_t, 3>> kPalette = {
    {0x17, 0x1a, 0x1f},  // ground
    {0x3a, 0x40, 0x4a},  // panel border
    {0x8a, 0x93, 0xa0},  // world brushes
    {0x3f, 0x9b, 0xd6},  // entity brushes
    {0xff, 0x3b, 0x30},  // the path
    {0xff, 0xd6, 0x0a},  // the entity it starts from
    {0x4c, 0xff, 0x6a},  // the hole
    {0xe6, 0xe6, 0xe6},  // text
};

// A whole number, or for one too large for that, the shortest form that reads
// back as the same number ("1e+308").
std::string Number(double v) {
  char text[32];
  if (std::fabs(v) < 1e15) {
    std::snprintf(text, sizeof text, "%.0f", std::fabs(v) < 0.5 ? 0.0 : v);
    return text;
  }
  // to_chars writes no closing zero, so the string ends at the pointer it returns.
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string Point(Vec3 p) {
  return Number(p.x) + " " + Number(p.y) + " " + Number(p.z);
}

// `path_box`: the box around the leak's path.
void DrawView(Canvas& canvas, const MapFile& map, const Leak& leak, const Box3& path_box,
              PlanView view) {
  // Everything in the panel must go through this one frame, or the markers would not line up with
  // the walls.
  const Frame frame = FitToLeak(leak, view, canvas.width(), canvas.height());
  const PlanEdges edges = ViewEdges(map, view);
  for (const Edge2& e : edges.world) canvas.Line(frame.ToScreen(e.a), frame.ToScreen(e.b), kWorld);
  for (const Edge2& e : edges.entities)
    canvas.Line(frame.ToScreen(e.a), frame.ToScreen(e.b), kEntityBrush);
  // The path's box on the screen, whose y grows downwards.
  const Point2 low = frame.ToScreen(Project(view, path_box.mins));
  const Point2 high = frame.ToScreen(Project(view, path_box.maxs));
  // Mins and maxs project to the lower left and upper right, so the corners swap their y: low (10,
  // 90) and high (70, 20) give (10, 20) and (70, 90).
  PathPainter path(canvas, kPath, {low.x, high.y}, {high.x, low.y});
  std::optional<Point2> last;
  // The first point only sets `last`; each later one draws a line from the point before it.
  ForEachScreenPoint(leak.path, view, frame, [&](Point2 s) {
    if (last) path.Line(*last, s);
    last = s;
  });
  // A label's place in whole pixels, however far off the picture a point lies.
  const auto place = [](double v, int offset) {
    // Converting a double beyond int's range is undefined, so the clamp comes before the cast; 1e9
    // also leaves room to add the offset.
    return static_cast<int>(std::clamp(v, -1e9, 1e9)) + offset;
  };
  if (leak.entity) {
    const Point2 at = frame.ToScreen(Project(view, leak.entity->origin));
    canvas.Disc(at, 5, kStart);
    canvas.Label(place(at.x, 9), place(at.y, -6), leak.entity->classname, kStart, kGround, 18);
  }
  if (leak.hole) {
    const Point2 at = frame.ToScreen(Project(view, *leak.hole));
    canvas.Ring(at, 11, 3, kHole);
    canvas.Label(place(at.x, 14), place(at.y, 6), "hole", kHole, kGround, 28);
  }
  canvas.Label(8, 8, ViewName(view), kText, kGround);
  canvas.Border(kBorder);
}

}  // namespace

// Points and length are listed even for an empty path; the entity and hole lines are left out when
// the leak has none.
std::vector<std::string> LeakFacts(const Leak& leak) {
  std::vector<std::string> facts;
  if (leak.entity)
    facts.push_back("entity: " + leak.entity->classname + " " + Point(leak.entity->origin));
  facts.push_back("points: " + std::to_string(leak.path.size()));
  facts.push_back("length: " + Number(leak.length));
  if (leak.hole) facts.push_back("hole: " + Point(*leak.hole));
  return facts;
}

IndexedImage DrawLeakPicture(const MapFile& map, const Leak& leak, int panel_width,
                             int panel_height) {
  // A zero or negative size becomes 64, so the picture can be larger than asked for; at most it is
  // 16384 pixels a side.
  panel_width = std::clamp(panel_width, 64, 8192);
  panel_height = std::clamp(panel_height, 64, 8192);
  IndexedImage image;
  image.width = 2 * panel_width;
  image.height = 2 * panel_height;
  image.palette = kPalette;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, kGround);
  // Corners by view index, so kPlanViews may hold no more than three. At 640 x 480 the views start
  // at (0, 0), (640, 0) and (0, 480), leaving (640, 480) to the facts.
  const int left[] = {0, panel_width, 0};
  const int top[] = {0, 0, panel_height};
  Box3 path_box;
  for (const Vec3& p : leak.path) path_box.Add(p);
  for (std::size_t i = 0; i < kPlanViews.size(); ++i) {
    Canvas canvas(image, left[i], top[i], panel_width, panel_height);
    DrawView(canvas, map, leak, path_box, kPlanViews[i]);
  }
  Canvas facts(image, panel_width, panel_height, panel_width, panel_height);
  int y = 12;
  facts.Text(12, y, "Leak", kText);
  y += 2 * kGlyphHeight;
  for (const std::string& line : LeakFacts(leak)) {
    facts.Text(12, y, line, kText);
    y += kGlyphHeight + 4;
  }
  y += kGlyphHeight;
  // The key lists all five colours even when no entity or hole was drawn. leak.entity is tested
  // before from_tool, which can be read only when there is an entity.
  const struct {
    std::uint8_t colour;
    const char* text;
  } kKey[] = {{kWorld, "world brushes"},
              {kEntityBrush, "entity brushes"},
              {kPath, "the leak's path"},
              {kStart, leak.entity && leak.entity->from_tool ? "the entity BSP named"
                                                             : "the entity nearest the path"},
              {kHole, "the hole"}};
  for (const auto& key : kKey) {
    // Four lines one pixel apart make a thick sample of the colour: for y = 100 they lie at 104 to
    // 107.
    for (int t = 0; t < 4; ++t) facts.Line({12, y + 4.0 + t}, {36, y + 4.0 + t}, key.colour);
    facts.Text(44, y, key.text, kText);
    y += kGlyphHeight + 4;
  }
  facts.Border(kBorder);
  return image;
}

}  // namespace varnel::map
