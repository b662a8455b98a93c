// Generated levels for the benchmarks: n x n rooms of 512 units with doorways,
// a pillar in each and a light, as the project's level script makes them
// (5n² - 4n + 6 brushes: 46 gives 10,402); with `hole`, a doorway to the void in
// the east wall. And a long leak path through them, one point a unit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace varnel::bench {

inline std::string Box(int a, int b, int c, int A, int B, int C) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "{\n"
                "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) grey [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
                "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) grey [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
                "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) grey [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n"
                "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) grey [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n"
                "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) grey [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
                "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) grey [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
                "}\n",
                a, b, c, a, b + 1, c, a, b, c + 1,  //
                a, b, c, a, b, c + 1, a + 1, b, c,  //
                a, b, c, a + 1, b, c, a, b + 1, c,  //
                A, B, C, A, B + 1, C, A + 1, B, C,  //
                A, B, C, A + 1, B, C, A, B, C + 1,  //
                A, B, C, A, B, C + 1, A, B + 1, C);
  return text;
}

inline std::string LevelText(int n, bool hole) {
  const int room = 512, height = 256, wall = 16, door = 96, size = n * room, half = room / 2;
  std::string out = "{\n\"classname\" \"worldspawn\"\n\"mapversion\" \"220\"\n";
  out += Box(0, 0, -wall, size, size, 0);
  out += Box(0, 0, height, size, size, height + wall);
  out += Box(-wall, -wall, -wall, 0, size + wall, height + wall);
  if (hole) {
    out += Box(size, -wall, -wall, size + wall, half - door / 2, height + wall);
    out += Box(size, half + door / 2, -wall, size + wall, size + wall, height + wall);
    out += Box(size, half - door / 2, 128, size + wall, half + door / 2, height + wall);
  } else {
    out += Box(size, -wall, -wall, size + wall, size + wall, height + wall);
  }
  out += Box(0, -wall, -wall, size, 0, height + wall);
  out += Box(0, size, -wall, size, size + wall, height + wall);
  for (int i = 1; i < n; ++i) {
    const int x = i * room;
    for (int j = 0; j < n; ++j) {
      const int y0 = j * room, y1 = (j + 1) * room;
      out += Box(x - wall / 2, y0, 0, x + wall / 2, y0 + half - door / 2, height);
      out += Box(x - wall / 2, y0 + half + door / 2, 0, x + wall / 2, y1, height);
      out += Box(y0, x - wall / 2, 0, y0 + half - door / 2, x + wall / 2, height);
      out += Box(y0 + half + door / 2, x - wall / 2, 0, y1, x + wall / 2, height);
    }
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int cx = i * room + half, cy = j * room + half;
      out += Box(cx - 96, cy - 96, 0, cx - 64, cy - 64, 160 + 8 * ((i + j) % 5));
    }
  out += "}\n";
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      char text[160];
      std::snprintf(text, sizeof text, "{\n\"classname\" \"light\"\n\"origin\" \"%d %d %d\"\n}\n",
                    i * room + half + 64, j * room + half + 64, height - 48);
      out += text;
    }
  return out;
}

// A pointfile of `points` points a unit apart, zigzagging through the level's
// rooms from its far corner to the hole and out into the void.
inline std::string PathText(int n, int points) {
  std::string out;
  out.reserve(static_cast<std::size_t>(points) * 24);
  const double size = n * 512.0;
  double x = size - 200, y = size - 200;
  double dx = -1, dy = 0;
  char text[96];
  for (int i = 0; i < points; ++i) {
    std::snprintf(text, sizeof text, "%.6f %.6f %.6f\n", x, y, 64.0);
    out += text;
    x += dx;
    y += dy;
    // Back and forth across the level, a room's width lower each time.
    if (x < 200 || x > size - 200) {
      dx = -dx;
      x += 2 * dx;
      y -= 512;
      if (y < 256) y = size - 200;
    }
  }
  return out;
}

// `points` points spread at random over the level's box, each far from the
// last: a path whose every line crosses the picture.
inline std::string RandomPathText(int n, int points) {
  std::string out;
  out.reserve(static_cast<std::size_t>(points) * 18);
  std::uint64_t state = 28;
  const auto next = [&](int range) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(range));
  };
  char text[96];
  for (int i = 0; i < points; ++i) {
    std::snprintf(text, sizeof text, "%d %d %d\n", next(n * 512), next(n * 512), next(256));
    out += text;
  }
  return out;
}

// PathText's path going down through the floor and back up at every point:
// each line down crosses the floor's top, the inner side of the level's shell.
inline std::string FloorPathText(int n, int points) {
  std::string out = PathText(n, points);
  std::size_t line = 0;
  for (std::size_t at = 0; at < out.size(); ++line) {
    const std::size_t end = out.find('\n', at);
    if (line % 2 == 1)
      out.replace(out.rfind(' ', end) + 1, end - out.rfind(' ', end) - 1, "-8.000000");
    at = out.find('\n', at) + 1;
  }
  return out;
}

}  // namespace varnel::bench
