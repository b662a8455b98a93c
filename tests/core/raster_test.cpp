#include "map/raster.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

namespace map = varnel::map;

map::IndexedImage Blank(int width, int height) {
  map::IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  return image;
}

TEST(PathPainter, SetsThePixelsOfTwoPixelLinesWhereverItSkips) {
  const struct {
    int width, height, lines;
    double spread;  // how far beyond the canvas the ends may lie
    double box;     // the part of that the painter is told the ends lie in
  } kCases[] = {
      {1, 1, 50, 3, 1},           // a canvas of one pixel
      {7, 5, 300, 4, 1},          // smaller than the smallest square
      {65, 64, 3000, 20, 1},      // a large square and a pixel: squares cut at the edge
      {200, 90, 4000, -30, 1},    // lines in a band inside, many over covered parts
      {200, 90, 4000, -30, 0.9},  // some of them with an end beyond the box
      {130, 70, 500, 500, 1},     // long lines from far off
  };
  std::mt19937 random(28);
  for (const auto& c : kCases) {
    map::IndexedImage lines = Blank(c.width + 4, c.height + 4);
    map::IndexedImage painted = lines;
    map::Canvas expect(lines, 2, 2, c.width, c.height);
    map::Canvas got(painted, 2, 2, c.width, c.height);
    std::uniform_real_distribution<double> x(-c.spread, c.width + c.spread);
    std::uniform_real_distribution<double> y(-c.spread, c.height + c.spread);
    // Lines of another colour under the path, which it paints over.
    for (int i = 0; i < 10; ++i) {
      const map::Point2 a{x(random), y(random)}, b{x(random), y(random)};
      expect.Line(a, b, 1);
      got.Line(a, b, 1);
    }
    const map::Point2 low{x.min() * c.box + x.max() * (1 - c.box),
                          y.min() * c.box + y.max() * (1 - c.box)};
    map::PathPainter painter(got, 2, low, {x.max(), y.max()});
    map::Point2 last{x(random), y(random)};
    for (int i = 0; i < c.lines; ++i) {
      // Now and then a point, a level or an upright line, or a diagonal.
      map::Point2 next{x(random), y(random)};
      if (i % 7 == 1) next = last;
      if (i % 7 == 2) next.y = last.y;
      if (i % 7 == 3) next.x = last.x;
      if (i % 7 == 4) next = {last.x + (next.y - last.y), next.y};
      expect.Line(last, next, 2, 2);
      painter.Line(last, next);
      last = next;
    }
    EXPECT_EQ(painted.pixels, lines.pixels) << c.width << " x " << c.height;
  }
}

TEST(Canvas, TextOffTheCanvasIsPassedOverAndTheRestDrawnAsBefore) {
  // Text cut at the canvas' left and right edges shows the same pixels as
  // the characters that reach into it alone.
  const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (const int x : {-61, -60, -59, -5, 0, 3, 37}) {
    map::IndexedImage whole = Blank(40, 20), part = Blank(40, 20);
    map::Canvas(whole, 0, 0, 40, 20).Text(x, 4, text, 1);
    const int first = x < 0 ? -x / 6 : 0;
    const int count =
        std::min<int>(static_cast<int>(text.size()) - first, (40 - x) / 6 - first + 1);
    map::Canvas(part, 0, 0, 40, 20).Text(x + first * 6, 4, text.substr(first, count), 1);
    EXPECT_EQ(whole.pixels, part.pixels) << x;
  }
  // A label of a million characters ends where a short one does.
  map::IndexedImage long_label = Blank(100, 30), short_label = Blank(100, 30);
  map::Canvas(long_label, 0, 0, 100, 30).Label(90, 10, std::string(1000000, 'W') + "end", 1, 2, 18);
  map::Canvas(short_label, 0, 0, 100, 30).Label(90, 10, std::string(30, 'W') + "end", 1, 2, 18);
  EXPECT_EQ(long_label.pixels, short_label.pixels);
}

}  // namespace
