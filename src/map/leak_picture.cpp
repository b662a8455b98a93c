#include "map/leak_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "map/picture_font.h"
#include "map/plan_view.h"

namespace varnel::map {

namespace {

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

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", std::fabs(v) < 0.5 ? 0.0 : v);
  return text;
}

std::string Point(Vec3 p) {
  return Number(p.x) + " " + Number(p.y) + " " + Number(p.z);
}

// A rectangle of the picture to draw in; nothing is drawn outside it.
class Canvas {
 public:
  Canvas(IndexedImage& image, int left, int top, int width, int height)
      : image_(image), left_(left), top_(top), width_(width), height_(height) {}

  int width() const { return width_; }
  int height() const { return height_; }

  void Pixel(int x, int y, std::uint8_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    image_.pixels[static_cast<std::size_t>(top_ + y) * static_cast<std::size_t>(image_.width) +
                  static_cast<std::size_t>(left_ + x)] = colour;
  }

  // A line of `thickness` pixels, cut to the rectangle first so that far-off
  // ends cost nothing.
  void Line(Point2 a, Point2 b, std::uint8_t colour, int thickness = 1) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x + 1, width_ - a.x, a.y + 1, height_ - a.y};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return;
        continue;
      }
      const double r = q[i] / p[i];
      if (p[i] < 0)
        t0 = std::max(t0, r);
      else
        t1 = std::min(t1, r);
      if (t0 > t1) return;
    }
    int x0 = static_cast<int>(std::lround(a.x + t0 * dx));
    int y0 = static_cast<int>(std::lround(a.y + t0 * dy));
    const int x1 = static_cast<int>(std::lround(a.x + t1 * dx));
    const int y1 = static_cast<int>(std::lround(a.y + t1 * dy));
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const int ex = std::abs(x1 - x0), ey = -std::abs(y1 - y0);
    int err = ex + ey;
    for (;;) {
      for (int ox = 0; ox < thickness; ++ox)
        for (int oy = 0; oy < thickness; ++oy) Pixel(x0 + ox, y0 + oy, colour);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= ey) {
        err += ey;
        x0 += sx;
      }
      if (e2 <= ex) {
        err += ex;
        y0 += sy;
      }
    }
  }

  void Disc(Point2 c, double radius, std::uint8_t colour) {
    const int r = static_cast<int>(std::ceil(radius));
    const int cx = static_cast<int>(std::lround(c.x)), cy = static_cast<int>(std::lround(c.y));
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= radius * radius) Pixel(cx + x, cy + y, colour);
  }

  void Ring(Point2 c, double radius, double thickness, std::uint8_t colour) {
    const int r = static_cast<int>(std::ceil(radius));
    const int cx = static_cast<int>(std::lround(c.x)), cy = static_cast<int>(std::lround(c.y));
    const double inner = (radius - thickness) * (radius - thickness);
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x) {
        const double d = x * x + y * y;
        if (d <= radius * radius && d >= inner) Pixel(cx + x, cy + y, colour);
      }
  }

  void Text(int x, int y, const std::string& text, std::uint8_t colour) {
    for (char c : text) {
      const std::uint8_t* rows = Glyph(c);
      for (int row = 0; row < kGlyphHeight; ++row)
        for (int bit = 0; bit < kGlyphWidth; ++bit)
          if (rows[row] & (1 << (kGlyphWidth - 1 - bit))) Pixel(x + bit, y + row, colour);
      x += kGlyphWidth;
    }
  }

  // Text on a plate of the ground colour, so it reads over lines: from x, or
  // ending `shift` left of x when it would run past the right edge.
  void Label(int x, int y, const std::string& text, std::uint8_t colour, int shift = 0) {
    const int w = static_cast<int>(text.size()) * kGlyphWidth;
    if (x + w + 4 > width_) x -= shift + w;
    for (int yy = y - 2; yy < y + kGlyphHeight + 1; ++yy)
      for (int xx = x - 3; xx < x + w + 3; ++xx) Pixel(xx, yy, kGround);
    Text(x, y, text, colour);
  }

  void Border(std::uint8_t colour) {
    Line({0, 0}, {width_ - 1.0, 0}, colour);
    Line({0, height_ - 1.0}, {width_ - 1.0, height_ - 1.0}, colour);
    Line({0, 0}, {0, height_ - 1.0}, colour);
    Line({width_ - 1.0, 0}, {width_ - 1.0, height_ - 1.0}, colour);
  }

 private:
  IndexedImage& image_;
  int left_, top_, width_, height_;
};

void DrawView(Canvas& canvas, const MapFile& map, const Leak& leak, PlanView view) {
  const Frame frame = FitToLeak(leak, view, canvas.width(), canvas.height());
  const PlanEdges edges = ViewEdges(map, view);
  for (const Edge2& e : edges.world) canvas.Line(frame.ToScreen(e.a), frame.ToScreen(e.b), kWorld);
  for (const Edge2& e : edges.entities)
    canvas.Line(frame.ToScreen(e.a), frame.ToScreen(e.b), kEntityBrush);
  const std::vector<Point2> path = ScreenPath(leak.path, view, frame);
  for (std::size_t i = 1; i < path.size(); ++i) canvas.Line(path[i - 1], path[i], kPath, 2);
  if (leak.entity) {
    const Point2 at = frame.ToScreen(Project(view, leak.entity->origin));
    canvas.Disc(at, 5, kStart);
    canvas.Label(static_cast<int>(at.x) + 9, static_cast<int>(at.y) - 6, leak.entity->classname,
                 kStart, 18);
  }
  if (leak.hole) {
    const Point2 at = frame.ToScreen(Project(view, *leak.hole));
    canvas.Ring(at, 11, 3, kHole);
    canvas.Label(static_cast<int>(at.x) + 14, static_cast<int>(at.y) + 6, "hole", kHole, 28);
  }
  canvas.Label(8, 8, ViewName(view), kText);
  canvas.Border(kBorder);
}

}  // namespace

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
  panel_width = std::clamp(panel_width, 64, 8192);
  panel_height = std::clamp(panel_height, 64, 8192);
  IndexedImage image;
  image.width = 2 * panel_width;
  image.height = 2 * panel_height;
  image.palette = kPalette;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, kGround);
  const int left[] = {0, panel_width, 0};
  const int top[] = {0, 0, panel_height};
  for (std::size_t i = 0; i < kPlanViews.size(); ++i) {
    Canvas canvas(image, left[i], top[i], panel_width, panel_height);
    DrawView(canvas, map, leak, kPlanViews[i]);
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
    for (int t = 0; t < 4; ++t) facts.Line({12, y + 4.0 + t}, {36, y + 4.0 + t}, key.colour);
    facts.Text(44, y, key.text, kText);
    y += kGlyphHeight + 4;
  }
  facts.Border(kBorder);
  return image;
}

}  // namespace varnel::map
