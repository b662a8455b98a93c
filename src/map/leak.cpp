#include "map/leak.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "map/text_numbers.h"
#include "platform/file_reader.h"

namespace varnel::map {

namespace {

std::string_view Trim(std::string_view s) {
  const std::size_t start = s.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {};
  const std::size_t end = s.find_last_not_of(" \t\r\n");
  return s.substr(start, end - start + 1);
}

// How deep a point lies in a box: its distance to the nearest side, less than
// zero outside.
double Depth(const Box3& box, Vec3 p) {
  return std::min({p.x - box.mins.x, box.maxs.x - p.x, p.y - box.mins.y, box.maxs.y - p.y,
                   p.z - box.mins.z, box.maxs.z - p.z});
}

// One side of the level's shell: the inward faces of shell brushes on one plane,
// and the box around them.
struct ShellSide {
  Plane plane;
  Box3 extent;
};

std::vector<ShellSide> ShellSides(const MapFile& map, const Box3& world) {
  constexpr double kTouch = 0.5;
  const Vec3 centre = world.Centre();
  std::vector<ShellSide> sides;
  for (const Entity& e : map.entities) {
    if (!e.IsWorld()) continue;
    for (const Brush& b : e.brushes) {
      if (b.bounds.empty()) continue;
      const bool shell =
          b.bounds.mins.x <= world.mins.x + kTouch || b.bounds.maxs.x >= world.maxs.x - kTouch ||
          b.bounds.mins.y <= world.mins.y + kTouch || b.bounds.maxs.y >= world.maxs.y - kTouch ||
          b.bounds.mins.z <= world.mins.z + kTouch || b.bounds.maxs.z >= world.maxs.z - kTouch;
      if (!shell) continue;
      for (const Face& f : b.faces) {
        if (f.polygon.empty() || f.plane.Distance(centre) <= kTouch) continue;
        auto same = std::find_if(sides.begin(), sides.end(), [&](const ShellSide& s) {
          return Dot(s.plane.normal, f.plane.normal) > 1 - 1e-6 &&
                 std::fabs(s.plane.dist - f.plane.dist) < 0.01;
        });
        if (same == sides.end()) {
          sides.push_back({f.plane, {}});
          same = sides.end() - 1;
        }
        for (const Vec3& p : f.polygon) same->extent.Add(p);
      }
    }
  }
  return sides;
}

// The world brushes by where they lie, to tell at once whether one fills a
// point: a grid over the world's box from above, each cell listing the
// brushes whose boxes reach into it.
class WorldBrushes {
 public:
  WorldBrushes(const MapFile& map, const Box3& world) : world_(world) {
    for (const Entity& e : map.entities)
      if (e.IsWorld())
        for (const Brush& b : e.brushes)
          if (!b.bounds.empty()) brushes_.push_back(&b);
    // About a brush a cell, at most 256 x 256 cells.
    const int side = std::clamp(static_cast<int>(std::sqrt(double(brushes_.size()))), 1, 256);
    columns_ = world.maxs.x > world.mins.x ? side : 1;
    rows_ = world.maxs.y > world.mins.y ? side : 1;
    width_ = world.maxs.x > world.mins.x ? (world.maxs.x - world.mins.x) / columns_ : 1;
    height_ = world.maxs.y > world.mins.y ? (world.maxs.y - world.mins.y) / rows_ : 1;
    // Each cell's brushes in one list, in the order of the brushes.
    std::vector<std::size_t> count(static_cast<std::size_t>(columns_ * rows_) + 1);
    const auto each_cell = [&](const Brush& b, auto&& visit) {
      for (int y = Row(b.bounds.mins.y); y <= Row(b.bounds.maxs.y); ++y)
        for (int x = Column(b.bounds.mins.x); x <= Column(b.bounds.maxs.x); ++x)
          visit(static_cast<std::size_t>(y * columns_ + x));
    };
    for (const Brush* b : brushes_) each_cell(*b, [&](std::size_t cell) { ++count[cell + 1]; });
    for (std::size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
    first_ = count;
    in_cell_.resize(count.back());
    for (const Brush* b : brushes_)
      each_cell(*b, [&](std::size_t cell) { in_cell_[count[cell]++] = b; });
  }

  // Whether a world brush holds the point.
  bool Fill(Vec3 p) const {
    if (!world_.Contains(p)) return false;
    const std::size_t cell = static_cast<std::size_t>(Row(p.y) * columns_ + Column(p.x));
    for (std::size_t i = first_[cell]; i < first_[cell + 1]; ++i)
      if (in_cell_[i]->bounds.Contains(p) && in_cell_[i]->Holds(p)) return true;
    return false;
  }

 private:
  // Never smaller for a smaller coordinate, so a box's cells hold its points'.
  int Column(double x) const {
    return std::clamp(static_cast<int>((x - world_.mins.x) / width_), 0, columns_ - 1);
  }
  int Row(double y) const {
    return std::clamp(static_cast<int>((y - world_.mins.y) / height_), 0, rows_ - 1);
  }

  Box3 world_;
  std::vector<const Brush*> brushes_;
  int columns_ = 1, rows_ = 1;
  double width_ = 1, height_ = 1;
  std::vector<std::size_t> first_;  // where each cell's list begins in in_cell_
  std::vector<const Brush*> in_cell_;
};

}  // namespace

namespace {

// Adds the point of one pointfile line, without its "\n", to `points`; a blank
// line adds none. Throws MapError naming the line when it is not three numbers.
void ReadPointLine(const char* at, const char* const line_end, int line,
                   std::vector<Vec3>& points) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  const char* const start = at;
  double n[3];
  int count = 0;
  bool bad = false;
  while (!bad) {
    while (at < line_end && blank(*at)) ++at;
    if (at == line_end) break;
    if (count == 3) {
      bad = true;
      break;
    }
    if (*at == '+') ++at;
    const auto [next, ec] = std::from_chars(at, line_end, n[count]);
    bad = ec != std::errc() || (next < line_end && !blank(*next)) || !std::isfinite(n[count]) ||
          std::fabs(n[count]) > kMaxCoordinate;
    at = next;
    ++count;
  }
  if (count != 0 && (bad || count != 3)) {
    std::string_view row =
        Trim(std::string_view(start, static_cast<std::size_t>(line_end - start)));
    throw MapError(line, "a pointfile line must be three numbers \"x y z\", found \"" +
                             std::string(row.substr(0, 60)) + "\"");
  }
  if (count == 3) points.push_back({n[0], n[1], n[2]});
}

// Calls `line` with each line of the file, without its "\n"; a line is read
// whole into a buffer that grows to hold it, the file never.
template <typename Line>
void ForEachLine(const std::string& path, Line&& line) {
  platform::FileReader file(path);
  std::vector<char> buffer(1 << 20);
  std::size_t begin = 0, end = 0;
  for (;;) {
    if (begin > 0) {
      std::memmove(buffer.data(), buffer.data() + begin, end - begin);
      end -= begin;
      begin = 0;
    }
    if (end == buffer.size()) buffer.resize(buffer.size() * 2);
    const std::size_t n = file.Read(buffer.data() + end, buffer.size() - end);
    if (n == 0) break;
    const char* scan = buffer.data() + end;
    end += n;
    const char* const stop = buffer.data() + end;
    while (const char* nl = static_cast<const char*>(std::memchr(scan, '\n', stop - scan))) {
      line(buffer.data() + begin, nl);
      begin = static_cast<std::size_t>(nl + 1 - buffer.data());
      scan = nl + 1;
    }
  }
  if (end > begin) line(buffer.data() + begin, buffer.data() + end);
}

}  // namespace

std::vector<Vec3> ReadPointfile(std::string_view text) {
  std::vector<Vec3> points;
  points.reserve(text.size() / 24);
  int line = 0;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (at < end) {
    const char* line_end = static_cast<const char*>(std::memchr(at, '\n', end - at));
    if (!line_end) line_end = end;
    ReadPointLine(at, line_end, ++line, points);
    at = line_end + 1;
  }
  return points;
}

std::vector<Vec3> LoadPointfile(const std::string& path) {
  // Lines first, so the points are given their room once: grown as they come,
  // they would take up to twice it, and half of that again while moving.
  std::size_t lines = 0;
  ForEachLine(path, [&](const char*, const char*) { ++lines; });
  std::vector<Vec3> points;
  points.reserve(lines);
  int line = 0;
  ForEachLine(path, [&](const char* at, const char* line_end) {
    ReadPointLine(at, line_end, ++line, points);
  });
  return points;
}

double PathLength(const std::vector<Vec3>& path) {
  double length = 0;
  for (std::size_t i = 1; i < path.size(); ++i) length += Length(path[i] - path[i - 1]);
  return length;
}

std::optional<LeakEntity> ParseLeakEntity(std::string_view line) {
  line = Trim(line);
  if (!line.starts_with("Entity ")) return std::nullopt;
  const std::size_t at = line.find(" @ (");
  const std::size_t close = line.rfind(')');
  if (at == std::string_view::npos || at < 7 || close == std::string_view::npos || close < at)
    return std::nullopt;
  LeakEntity entity;
  entity.classname = std::string(Trim(line.substr(7, at - 7)));
  std::string numbers(line.substr(at + 4, close - at - 4));
  std::replace(numbers.begin(), numbers.end(), ',', ' ');
  const std::vector<double> n = ParseNumbers(numbers);
  if (entity.classname.empty() || n.size() != 3) return std::nullopt;
  entity.origin = {n[0], n[1], n[2]};
  entity.from_tool = true;
  return entity;
}

std::optional<LeakEntity> FindLeakEntity(std::string_view output) {
  std::optional<LeakEntity> found;
  bool after_leak = false;
  std::size_t at = 0;
  while (at < output.size()) {
    std::size_t end = output.find('\n', at);
    if (end == std::string_view::npos) end = output.size();
    const std::string_view line = output.substr(at, end - at);
    at = end + 1;
    if (after_leak) {
      if (auto entity = ParseLeakEntity(line)) found = std::move(entity);
      after_leak = false;
    }
    after_leak = line.find("=== LEAK in hull 0 ===") != std::string_view::npos;
  }
  return found;
}

std::size_t InsideEnd(const MapFile& map, const std::vector<Vec3>& path) {
  if (path.size() < 2) return 0;
  const Box3 world = map.WorldBounds();
  if (world.empty()) return 0;
  return Depth(world, path.back()) > Depth(world, path.front()) ? path.size() - 1 : 0;
}

// Where the path leaves the level. The shell is the world brushes that reach
// the box around all world brushes: the outer walls, floor and roof. Their faces
// that look into the level (the box's centre lies in front of them) make the
// inner sides of the shell; faces on one plane make one side, as far as the box
// around them reaches. The path is followed from its end that lies deeper inside
// the box (the tools write it either way round) to where it first reaches the
// box's surface, the outer side of the shell, beyond which lies the void (the
// tools' paths often run along that surface). The hole is the last place before
// that where the path passes through a side of the shell from its front to its
// back, within the side's reach, at a point no world brush fills: it goes
// through the shell where a wall should be. A path that meets no such place has its hole where it
// reaches the box's surface, or at its far end when it never does.
std::optional<Vec3> FindHole(const MapFile& map, const std::vector<Vec3>& path) {
  constexpr double kSurface = 0.5;  // this near the box's surface counts as on it
  if (path.empty()) return std::nullopt;
  const Box3 world = map.WorldBounds();
  if (world.empty()) return std::nullopt;
  const std::vector<ShellSide> sides = ShellSides(map, world);
  std::optional<WorldBrushes> brushes;  // made when a path first crosses a side

  const std::size_t first = InsideEnd(map, path);
  const auto at = [&](std::size_t k) { return path[first == 0 ? k : path.size() - 1 - k]; };
  std::optional<Vec3> hole;
  for (std::size_t k = 0; k + 1 < path.size(); ++k) {
    const Vec3 a = at(k);
    const Vec3 b = at(k + 1);
    for (const ShellSide& side : sides) {
      const double da = side.plane.Distance(a);
      const double db = side.plane.Distance(b);
      if (!(da >= 0 && db < 0)) continue;
      const Vec3 cross = a + (b - a) * (da / (da - db));
      if (!side.extent.Contains(cross, 0.5)) continue;
      if (!brushes) brushes.emplace(map, world);
      if (!brushes->Fill(cross)) hole = cross;
    }
    if (Depth(world, b) < kSurface) return hole ? hole : std::optional<Vec3>(b);
  }
  return hole ? hole : std::optional<Vec3>(at(path.size() - 1));
}

Leak FindLeak(const MapFile& map, std::vector<Vec3> path, std::optional<LeakEntity> named) {
  Leak leak;
  leak.length = PathLength(path);
  leak.hole = FindHole(map, path);
  leak.entity = std::move(named);
  if (!leak.entity && !path.empty()) {
    const Vec3 start = path[InsideEnd(map, path)];
    double best = 0;
    for (const Entity& e : map.entities) {
      const std::optional<Vec3> origin = e.Origin();
      if (!origin || e.IsWorld()) continue;
      const double d = Length(*origin - start);
      if (!leak.entity || d < best) {
        best = d;
        leak.entity = LeakEntity{e.ClassName(), *origin, false};
      }
    }
  }
  leak.path = std::move(path);
  return leak;
}

}  // namespace varnel::map
