#include "map/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "map/picture_font.h"

namespace varnel::map {

namespace {

// std::lround of a number of at most 2^31, without a call into the maths library:
// halves go away from zero.
int Round(double v) {
  const long long whole = static_cast<long long>(v);   // towards zero
  const double part = v - static_cast<double>(whole);  // exact
  return static_cast<int>(part >= 0.5 ? whole + 1 : part <= -0.5 ? whole - 1 : whole);
}

// The ends of a line cut to pixels -1 to width across and -1 to height down
// (a thick line's top left pixel may lie just outside), rounded to whole
// pixels; false when no part of it is there.
inline bool ClipToPixels(Point2 a, Point2 b, int width, int height, int end[4]) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  // Both ends inside: nothing to cut (the cut below keeps 0 and 1 then).
  const auto inside = [&](Point2 p) {
    return p.x >= -1 && p.x <= width && p.y >= -1 && p.y <= height;
  };
  if (inside(a) && inside(b)) {
    end[0] = Round(a.x);
    end[1] = Round(a.y);
    end[2] = Round(a.x + dx);
    end[3] = Round(a.y + dy);
    return true;
  }
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x + 1, width - a.x, a.y + 1, height - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  end[0] = Round(a.x + t0 * dx);
  end[1] = Round(a.y + t0 * dy);
  end[2] = Round(a.x + t1 * dx);
  end[3] = Round(a.y + t1 * dy);
  return true;
}

// The side of the large squares of PathPainter, in pixels.
constexpr int kSquare = 64;

}  // namespace

void Canvas::Line(Point2 a, Point2 b, std::uint8_t colour, int thickness) {
  int end[4];
  if (!ClipToPixels(a, b, width_, height_, end)) return;
  int x0 = end[0], y0 = end[1];
  const int x1 = end[2], y1 = end[3];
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

void Canvas::Disc(Point2 c, double radius, std::uint8_t colour) {
  const int r = static_cast<int>(std::ceil(radius));
  const int cx = static_cast<int>(std::lround(c.x)), cy = static_cast<int>(std::lround(c.y));
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= radius * radius) Pixel(cx + x, cy + y, colour);
}

void Canvas::Ring(Point2 c, double radius, double thickness, std::uint8_t colour) {
  const int r = static_cast<int>(std::ceil(radius));
  const int cx = static_cast<int>(std::lround(c.x)), cy = static_cast<int>(std::lround(c.y));
  const double inner = (radius - thickness) * (radius - thickness);
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x) {
      const double d = x * x + y * y;
      if (d <= radius * radius && d >= inner) Pixel(cx + x, cy + y, colour);
    }
}

void Canvas::Text(std::int64_t x, int y, std::string_view text, std::uint8_t colour) {
  if (y + kGlyphHeight <= 0 || y >= height_) return;
  // The characters left of the rectangle, and those from its right edge on, are skipped.
  std::size_t first = 0;
  if (x < 0) first = static_cast<std::size_t>(-x / kGlyphWidth);
  for (std::size_t i = first; i < text.size(); ++i) {
    const std::int64_t left = x + static_cast<std::int64_t>(i) * kGlyphWidth;
    if (left >= width_) break;
    const std::uint8_t* rows = Glyph(text[i]);
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int bit = 0; bit < kGlyphWidth; ++bit)
        if (rows[row] & (1 << (kGlyphWidth - 1 - bit)))
          Pixel(static_cast<int>(left + bit), y + row, colour);
  }
}

void Canvas::Label(std::int64_t x, int y, std::string_view text, std::uint8_t colour,
                   std::uint8_t plate, int shift) {
  const std::int64_t w = static_cast<std::int64_t>(text.size()) * kGlyphWidth;
  if (x + w + 4 > width_) x -= shift + w;
  const int x0 = static_cast<int>(std::clamp<std::int64_t>(x - 3, 0, width_));
  const int x1 = static_cast<int>(std::clamp<std::int64_t>(x + w + 3, 0, width_));
  for (int yy = y - 2; yy < y + kGlyphHeight + 1; ++yy)
    for (int xx = x0; xx < x1; ++xx) Pixel(xx, yy, plate);
  Text(x, y, text, colour);
}

void Canvas::Border(std::uint8_t colour) {
  Line({0, 0}, {width_ - 1.0, 0}, colour);
  Line({0, height_ - 1.0}, {width_ - 1.0, height_ - 1.0}, colour);
  Line({0, 0}, {0, height_ - 1.0}, colour);
  Line({width_ - 1.0, 0}, {width_ - 1.0, height_ - 1.0}, colour);
}

// A clipped line as Canvas::Line walks it: one step along its major axis at a
// time, and at step i (2 i minor + major) / (2 major) steps along the other.
struct PathPainter::Segment {
  int x0 = 0, y0 = 0, sx = 1, sy = 1;
  bool x_major = true;
  long long major = 0, minor = 0;

  // The line pixel of step i.
  void At(long long i, int& x, int& y) const {
    // Below 2^31: a line crosses at most 8194 pixels.
    const long long m =
        static_cast<std::uint32_t>(2 * i * minor + major) / static_cast<std::uint32_t>(2 * major);
    x = static_cast<int>(x0 + sx * (x_major ? i : m));
    y = static_cast<int>(y0 + sy * (x_major ? m : i));
  }

  // The last step from step i on whose pixel (x, y) stays in its square of
  // `size`, counted from pixel -1.
  long long LastInSquare(long long i, int x, int y, int size) const {
    const int major_at = (x_major ? x : y) + 1, minor_at = (x_major ? y : x) + 1;
    const int major_sign = x_major ? sx : sy, minor_sign = x_major ? sy : sx;
    const int minor_start = (x_major ? y0 : x0) + 1;
    const int square = major_at / size * size;
    long long last = i + (major_sign > 0 ? square + size - 1 - major_at : major_at - square);
    if (minor > 0) {
      const int minor_square = minor_at / size * size;
      // The most steps the minor axis may take from the start and stay.
      const long long room =
          minor_sign > 0 ? minor_square + size - 1 - minor_start : minor_start - minor_square;
      last = std::min(last, (major * (2 * room + 1) - 1) / (2 * minor));
    }
    return last;
  }
};

PathPainter::PathPainter(Canvas& canvas, std::uint8_t colour, Point2 low, Point2 high)
    : canvas_(canvas), colour_(colour), grids_{{{kSquare, 0, {}}, {8, 0, {}}}} {
  const int width = canvas.width(), height = canvas.height();
  // The line pixels the box's corners round to, as the ends of a line do: a
  // line whose ends lie between them sets canvas pixels from the first to one
  // past the last, and only those count.
  const auto pixel = [](double v, int extent) {
    return static_cast<int>(std::lround(std::clamp(v, -1.0, extent + 0.0)));
  };
  low_ = {pixel(low.x, width), pixel(low.y, height)};
  high_ = {pixel(high.x, width), pixel(high.y, height)};
  left_ = std::max(low_[0], 0);
  right_ = std::min(high_[0] + 1, width - 1);
  top_ = std::max(low_[1], 0);
  bottom_ = std::min(high_[1] + 1, height - 1);
  for (Grid& g : grids_) {
    // Line pixels -1 to width across: width + 2 of them.
    g.columns = (width + 2 + g.size - 1) / g.size;
    const int rows = (height + 2 + g.size - 1) / g.size;
    g.uncovered.resize(static_cast<std::size_t>(g.columns) * static_cast<std::size_t>(rows));
    // A square's line pixels reach canvas pixels square - 1 to square + size - 1.
    const auto reach = [&](int square, int first, int last) {
      return std::max(0, std::min(square + g.size - 1, last) - std::max(square - 1, first) + 1);
    };
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < g.columns; ++c)
        g.uncovered[static_cast<std::size_t>(r * g.columns + c)] =
            reach(c * g.size, left_, right_) * reach(r * g.size, top_, bottom_);
  }
}

void PathPainter::Line(Point2 a, Point2 b) {
  int end[4];
  if (!ClipToPixels(a, b, canvas_.width(), canvas_.height(), end)) return;
  Segment s;
  s.x0 = end[0];
  s.y0 = end[1];
  s.sx = end[0] < end[2] ? 1 : -1;
  s.sy = end[1] < end[3] ? 1 : -1;
  const long long dx = std::abs(end[2] - end[0]), dy = std::abs(end[3] - end[1]);
  s.x_major = dx >= dy;
  s.major = std::max(dx, dy);
  s.minor = std::min(dx, dy);
  const auto inside = [&](int x, int y) {
    return x >= low_[0] && x <= high_[0] && y >= low_[1] && y <= high_[1];
  };
  if (!inside(end[0], end[1]) || !inside(end[2], end[3])) {
    for (long long i = 0; i <= s.major; ++i) {
      int x = s.x0, y = s.y0;
      if (s.major > 0) s.At(i, x, y);
      Cover(x, y);
    }
    return;
  }
  if (s.major == 0) {
    Cover(s.x0, s.y0);
    return;
  }
  // Along the major axis a large square's width at a time: where the squares
  // that the line may cross there are all covered (the minor axis is taken a
  // pixel wider each way than the line can stray from its slope), the steps
  // are passed over without working out their pixels.
  const Grid& g = grids_[0];
  constexpr unsigned kSize = kSquare;
  const int major_start = (s.x_major ? s.x0 : s.y0) + 1,
            minor_start = (s.x_major ? s.y0 : s.x0) + 1;
  const int major_sign = s.x_major ? s.sx : s.sy, minor_sign = s.x_major ? s.sy : s.sx;
  const std::size_t step_across = s.x_major ? 1 : static_cast<std::size_t>(g.columns);
  const std::size_t step_down = s.x_major ? static_cast<std::size_t>(g.columns) : 1;
  const double slope = static_cast<double>(s.minor) / static_cast<double>(s.major);
  const int minor = static_cast<int>(s.minor);
  for (long long first = 0; first <= s.major;) {
    const unsigned at = static_cast<unsigned>(major_start + major_sign * first);
    const unsigned square = at / kSize;
    const long long last = std::min(
        s.major, first + (major_sign > 0 ? square * kSize + kSize - 1 - at : at - square * kSize));
    // Offsets along the minor axis below and above any the steps take.
    const int low = std::max(static_cast<int>(double(first) * slope - 1), 0);
    const int high = std::min(static_cast<int>(double(last) * slope + 1) + 1, minor);
    unsigned from = static_cast<unsigned>(minor_start + minor_sign * low) / kSize;
    unsigned to = static_cast<unsigned>(minor_start + minor_sign * high) / kSize;
    if (from > to) std::swap(from, to);
    bool covered = true;
    for (unsigned m = from; m <= to && covered; ++m)
      covered = g.uncovered[square * step_across + m * step_down] == 0;
    if (!covered) Walk(s, first, last, 0);
    first = last + 1;
  }
}

// Steps first to last, square by square of the grid; a square whose reach the
// colour covers whole is passed over, any other is walked in the next grid's
// squares or, in the last grid, pixel by pixel.
void PathPainter::Walk(const Segment& s, long long first, long long last, std::size_t grid) {
  const Grid& g = grids_[grid];
  while (first <= last) {
    int x, y;
    s.At(first, x, y);
    const long long end = std::min(last, s.LastInSquare(first, x, y, g.size));
    if (g.uncovered[static_cast<std::size_t>((y + 1) / g.size * g.columns + (x + 1) / g.size)] >
        0) {
      if (grid + 1 < grids_.size()) {
        Walk(s, first, end, grid + 1);
      } else {
        for (long long i = first; i <= end; ++i) {
          s.At(i, x, y);
          Cover(x, y);
        }
      }
    }
    first = end + 1;
  }
}

// Sets the two by two pixels from (x, y), counting those it newly covers.
void PathPainter::Cover(int x, int y) {
  for (int py = y; py <= y + 1; ++py)
    for (int px = x; px <= x + 1; ++px) {
      if (px < 0 || py < 0 || px >= canvas_.width() || py >= canvas_.height() ||
          canvas_.At(px, py) == colour_)
        continue;
      canvas_.Pixel(px, py, colour_);
      if (px < left_ || px > right_ || py < top_ || py > bottom_) continue;  // never counted
      // The squares whose line pixels reach it: one or two each way.
      for (Grid& g : grids_) {
        const int c1 = (px + 1) / g.size, c0 = (px + 1) % g.size == 0 ? c1 - 1 : c1;
        const int r1 = (py + 1) / g.size, r0 = (py + 1) % g.size == 0 ? r1 - 1 : r1;
        for (int r = r0; r <= r1; ++r)
          for (int c = c0; c <= c1; ++c) --g.uncovered[static_cast<std::size_t>(r * g.columns + c)];
      }
    }
}

}  // namespace varnel::map
