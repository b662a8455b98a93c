// Drawing into a picture of palette indices without a display: a canvas that
// keeps every pixel to its rectangle, and a painter for paths of many lines.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "map/plan_view.h"
#include "map/png_writer.h"

namespace varnel::map {

// A rectangle of the picture to draw in; nothing is drawn outside it.
class Canvas {
 public:
  Canvas(IndexedImage& image, int left, int top, int width, int height)
      : image_(image), left_(left), top_(top), width_(width), height_(height) {}

  int width() const { return width_; }
  int height() const { return height_; }

  void Pixel(int x, int y, std::uint8_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    image_.pixels[Index(x, y)] = colour;
  }
  // The colour of a pixel inside the rectangle.
  std::uint8_t At(int x, int y) const { return image_.pixels[Index(x, y)]; }

  // A line of `thickness` pixels, cut to the rectangle first so that far-off
  // ends cost nothing.
  void Line(Point2 a, Point2 b, std::uint8_t colour, int thickness = 1);
  void Disc(Point2 c, double radius, std::uint8_t colour);
  void Ring(Point2 c, double radius, double thickness, std::uint8_t colour);
  // Text in the picture font from (x, y), its top left; only the characters
  // that reach into the rectangle are drawn.
  void Text(std::int64_t x, int y, std::string_view text, std::uint8_t colour);
  // Text on a plate of the colour `plate`, so it reads over lines: from x, or
  // ending `shift` left of x when it would run past the right edge.
  void Label(std::int64_t x, int y, std::string_view text, std::uint8_t colour, std::uint8_t plate,
             int shift = 0);
  void Border(std::uint8_t colour);

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(top_ + y) * static_cast<std::size_t>(image_.width) +
           static_cast<std::size_t>(left_ + x);
  }

  IndexedImage& image_;
  int left_, top_, width_, height_;
};

// Lines two pixels thick in one colour, each with exactly the pixels of
// Canvas::Line, for a path of millions of them: where the lines drawn so far
// cover a part of the canvas whole, a line passes over that part without
// visiting its pixels.
class PathPainter {
 public:
  // No pixel of the canvas may have the colour yet. The lines' ends lie
  // between `low` and `high`, the path's box on the canvas: pixels beyond it
  // are never needed, so a part of the canvas counts as covered once the part
  // of it inside the box is (a line with an end beyond is drawn pixel by pixel).
  PathPainter(Canvas& canvas, std::uint8_t colour, Point2 low, Point2 high);
  void Line(Point2 a, Point2 b);

 private:
  struct Segment;
  // Squares of `size` x `size` line pixels (a line's pixel is the top left of
  // the two by two it sets; one may lie a pixel left of or above the canvas),
  // each with the number of canvas pixels its line pixels reach that the
  // colour does not cover yet. The large squares hold the small ones whole.
  struct Grid {
    int size = 0;
    int columns = 0;
    std::vector<int> uncovered;
  };

  void Walk(const Segment& s, long long first, long long last, std::size_t grid);
  void Cover(int x, int y);

  Canvas& canvas_;
  std::uint8_t colour_;
  std::array<int, 2> low_{}, high_{};                  // the line pixels of the box's corners
  int left_ = 0, right_ = -1, top_ = 0, bottom_ = -1;  // the canvas pixels counted
  std::array<Grid, 2> grids_;
};

}  // namespace varnel::map
