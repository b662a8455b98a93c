/*
 * Turns a level's text into entities, brushes and faces, then works out each brush's solid shape
 * from the planes of its faces. Text passes through Tokens to Reader, which descends from entity
 * to brush to face with one token of lookahead. Faults of syntax throw MapError and end the read;
 * faults of shape are collected as MapProblem and the read goes on. BuildPolygons needs the planes
 * that ReadFace derives, and Brush::Holds, WorldBounds and Triangulate need the polygons or bounds
 * it leaves, so they have nothing to work on after Polygons::kSkip.
 */
#include "map/map_file.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "map/text_numbers.h"

namespace varnel::map {

namespace {

// The most faces a brush may have: clipping costs the square of their number.
constexpr std::size_t kMaxFaces = 512;
// Half the side of the square each face starts from before it is clipped; a
// corner still this far out after clipping means no face closes that side.
constexpr double kHuge = 262144;
// A point on the rim of the starting square is at least kHuge from the origin, so its largest
// coordinate is at least kHuge / √3, about 151000, however the plane tilts. Half of kHuge, 131072,
// therefore catches an unclipped side even on a slanted face.
constexpr double kOpen = kHuge / 2;
// How far a corner may lie in front of a plane and still count as on it.
constexpr double kOnPlane = 0.01;

struct Token {
  std::string_view text;
  int line = 0;
  bool quoted = false;
};

// Splits a level into tokens: quoted texts (keys and values), and runs of
// anything else between blanks. "//" starts a comment to the line's end.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  // The next token; at the end, one with empty text that is not quoted.
  Token Next() {
    if (!has_peek_) return Scan();
    has_peek_ = false;
    return peek_;
  }

  const Token& Peek() {
    if (!has_peek_) {
      peek_ = Scan();
      has_peek_ = true;
    }
    return peek_;
  }

 private:
  static bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
  }

  Token Scan() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') ++line_;
      if (IsBlank(c)) {
        ++at_;
      } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else {
        break;
      }
    }
    Token t;
    t.line = line_;
    if (at_ >= text_.size()) return t;
    if (text_[at_] == '"') {
      // Stopping at a line break too reports a forgotten quote on its own line instead of
      // swallowing the lines after it. A backslash is an ordinary character here.
      const std::size_t end = text_.find_first_of("\"\n", at_ + 1);
      if (end == std::string_view::npos || text_[end] != '"')
        throw MapError(line_, "a quoted text does not end on its line");
      t.text = text_.substr(at_ + 1, end - at_ - 1);
      t.quoted = true;
      at_ = end + 1;
      return t;
    }
    // Brackets and braces do not end a run, so they need blanks around them: "( 0" is two tokens,
    // but "(0" is one, which Expect rejects. Nor does "//" inside a run start a comment.
    const std::size_t start = at_;
    while (at_ < text_.size() && !IsBlank(text_[at_])) ++at_;
    t.text = text_.substr(start, at_ - start);
    return t;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  Token peek_;
  bool has_peek_ = false;
};

std::string Shown(const Token& t) {
  if (t.text.empty() && !t.quoted) return "the end of the file";
  std::string text(t.text.substr(0, 40));
  return "\"" + text + (t.text.size() > 40 ? "…" : "") + "\"";
}

class Reader {
 public:
  Reader(std::string_view text, Polygons polygons) : tokens_(text), polygons_(polygons) {}

  MapFile Read() {
    MapFile map;
    for (;;) {
      const Token t = tokens_.Next();
      if (t.text.empty() && !t.quoted) break;
      if (t.quoted || t.text != "{")
        throw MapError(t.line, "an entity must begin with \"{\", found " + Shown(t));
      map.entities.push_back(ReadEntity(t.line, map.problems));
    }
    return map;
  }

 private:
  Entity ReadEntity(int line, std::vector<MapProblem>& problems) {
    Entity e;
    e.line = line;
    for (;;) {
      const Token t = tokens_.Next();
      // Quoted tokens are handled first so that the comparisons below see bare ones: a key written
      // "{" in quotes does not open a brush.
      if (t.quoted) {
        const Token value = tokens_.Next();
        if (!value.quoted)
          throw MapError(t.line, "the key \"" + std::string(t.text) +
                                     "\" needs a value in quotes, found " + Shown(value));
        e.keys.emplace_back(std::string(t.text), std::string(value.text));
      } else if (t.text == "{") {
        e.brushes.push_back(ReadBrush(t.line));
        if (polygons_ == Polygons::kBuild) BuildPolygons(e.brushes.back(), problems);
      } else if (t.text == "}") {
        return e;
      } else if (t.text.empty()) {
        throw MapError(line, "the entity that begins here does not end (no \"}\")");
      } else {
        throw MapError(t.line, "expected a key in quotes, a brush or \"}\", found " + Shown(t));
      }
    }
  }

  Brush ReadBrush(int line) {
    Brush b;
    b.line = line;
    for (;;) {
      // Only a look, because the "(" belongs to ReadFace. The count is tested before the read, so
      // the 512th face passes and the 513th throws; a brush without faces is accepted.
      const Token& t = tokens_.Peek();
      if (!t.quoted && t.text == "}") {
        tokens_.Next();
        return b;
      }
      if (!t.quoted && t.text.empty())
        throw MapError(line, "the brush that begins here does not end (no \"}\")");
      if (b.faces.size() >= kMaxFaces)
        throw MapError(t.line, "a brush of more than " + std::to_string(kMaxFaces) + " faces");
      b.faces.push_back(ReadFace());
    }
  }

  Face ReadFace() {
    Face f;
    f.line = tokens_.Peek().line;
    for (Vec3& p : f.points) {
      Expect("(", "a face needs three points in brackets");
      // A braced list is evaluated left to right, which keeps x, y and z in the file's order; the
      // arguments of an ordinary call could be read in another.
      p = {Number(), Number(), Number()};
      Expect(")", "a point needs three numbers and \")\"");
    }
    const Token texture = tokens_.Next();
    if (texture.quoted || texture.text.empty() || texture.text == "}" || texture.text == "(")
      throw MapError(texture.line, "a face needs a texture name, found " + Shown(texture));
    f.texture = std::string(texture.text);
    // The bracket alone decides the format: 2 axes of 4 numbers and 3 more make 11, against 5 in
    // the classic form. They are stored flat, so valve220 tells what a position in mapping means.
    if (!tokens_.Peek().quoted && tokens_.Peek().text == "[") {
      f.valve220 = true;
      for (int axis = 0; axis < 2; ++axis) {
        Expect("[", "a Valve 220 face needs two texture axes in square brackets");
        for (int i = 0; i < 4; ++i) f.mapping.push_back(Number());
        Expect("]", "a texture axis needs four numbers and \"]\"");
      }
      for (int i = 0; i < 3; ++i) f.mapping.push_back(Number());  // rotation and scale
    } else {
      for (int i = 0; i < 5; ++i) f.mapping.push_back(Number());  // offsets, rotation and scale
    }
    // Some editors write more numbers after these (surface flags).
    while (!tokens_.Peek().quoted && IsNumber(tokens_.Peek().text))
      f.mapping.push_back(ParseNumber(tokens_.Next().text).value_or(0));

    // The order of the points sets which way the normal faces. For (0 0 16), (0 64 16), (64 64 16)
    // the product is (0, 0, 4096), giving normal (0, 0, 1) and dist 16. Points on one line leave
    // the plane unset, and BuildPolygons reports a normal of zero length.
    const Vec3 normal = Cross(f.points[0] - f.points[1], f.points[2] - f.points[1]);
    const double length = Length(normal);
    if (length > 1e-9) {
      f.plane.normal = normal * (1 / length);
      f.plane.dist = Dot(f.points[1], f.plane.normal);
    }
    return f;
  }

  void Expect(std::string_view text, const char* what) {
    const Token t = tokens_.Next();
    if (t.quoted || t.text != text)
      throw MapError(t.line, std::string(what) + ", found " + Shown(t));
  }

  double Number() {
    const Token t = tokens_.Next();
    const std::optional<double> value = t.quoted ? std::nullopt : ParseNumber(t.text);
    if (!value) throw MapError(t.line, "expected a number, found " + Shown(t));
    if (std::fabs(*value) > kMaxCoordinate)
      throw MapError(t.line, "a number too large for a level: " + Shown(t));
    return *value;
  }

  Tokens tokens_;
  Polygons polygons_;
};

// A polygon cut by a plane: the part behind it (and on it) is kept.
std::vector<Vec3> ClipBehind(const std::vector<Vec3>& polygon, const Plane& plane) {
  std::vector<Vec3> kept;
  kept.reserve(polygon.size() + 1);
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 a = polygon[i];
    const Vec3 b = polygon[(i + 1) % n];
    const double da = plane.Distance(a);
    const double db = plane.Distance(b);
    // A corner within kOnPlane is kept and makes no crossing point, so a plane through a corner
    // adds no near-duplicate beside it. An edge running from distance -3 to 1 is cut at -3 / (-3 -
    // 1) = 0.75 of its length.
    if (da <= kOnPlane) kept.push_back(a);
    if ((da < -kOnPlane && db > kOnPlane) || (da > kOnPlane && db < -kOnPlane))
      kept.push_back(a + (b - a) * (da / (da - db)));
  }
  return kept.size() >= 3 ? kept : std::vector<Vec3>{};
}

// A square of side 2 * kHuge on the plane, around the point of it nearest the origin.
std::vector<Vec3> BaseSquare(const Plane& plane) {
  const Vec3 n = plane.normal;
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  // The starting axis must not be parallel to the normal: for n = (0, 0, 1), starting from z would
  // leave a zero vector after the next line and then divide by its length.
  Vec3 up = az >= ax && az >= ay ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
  up = up - n * Dot(up, n);
  up = up * (kHuge / Length(up));
  const Vec3 right = Cross(up, n);
  const Vec3 origin = n * plane.dist;
  return {origin - right + up, origin + right + up, origin + right - up, origin - right - up};
}

}  // namespace

MapError::MapError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}

// One face without a polygon makes the answer false for every point. A point exactly `margin`
// behind a plane still passes.
bool Brush::Holds(Vec3 p, double margin) const {
  if (faces.empty()) return false;
  for (const Face& f : faces)
    if (f.polygon.empty() || f.plane.Distance(p) > -margin) return false;
  return true;
}

std::string Entity::Value(std::string_view key) const {
  for (const auto& [k, v] : keys)
    if (k == key) return v;
  return {};
}

std::optional<Vec3> Entity::Origin() const {
  for (const auto& [k, v] : keys) {
    if (k != "origin") continue;
    const std::vector<double> numbers = ParseNumbers(v);
    if (numbers.size() != 3) return std::nullopt;
    return Vec3{numbers[0], numbers[1], numbers[2]};
  }
  return std::nullopt;
}

bool Entity::IsWorld() const {
  const std::string name = ClassName();
  return name == "worldspawn" || name == "func_group";
}

Box3 MapFile::WorldBounds() const {
  Box3 box;
  for (const Entity& e : entities)
    if (e.IsWorld())
      for (const Brush& b : e.brushes) box.Add(b.bounds);
  return box;
}

MapFile ReadMap(std::string_view text, Polygons polygons) {
  return Reader(text, polygons).Read();
}

void BuildPolygons(Brush& brush, std::vector<MapProblem>& problems) {
  brush.bounds = Box3{};
  for (std::size_t i = 0; i < brush.faces.size(); ++i) {
    Face& face = brush.faces[i];
    face.polygon.clear();
    if (Length(face.plane.normal) == 0) {
      problems.push_back({face.line, "the face's three points lie on one line"});
      continue;
    }
    // What survives the cuts by the other planes is the face. With sides facing +x at x = 64 and x
    // = 100, the square at 100 lies 36 in front of the plane at 64, loses its corners and is
    // reported as outside.
    std::vector<Vec3> polygon = BaseSquare(face.plane);
    bool repeated = false;
    for (std::size_t j = 0; j < brush.faces.size() && !polygon.empty(); ++j) {
      const Face& other = brush.faces[j];
      if (j == i || Length(other.plane.normal) == 0) continue;
      // The same plane again: the first of the two faces keeps the polygon.
      if (Dot(other.plane.normal, face.plane.normal) > 1 - 1e-9 &&
          std::fabs(other.plane.dist - face.plane.dist) < kOnPlane) {
        // Only the later twin is dropped; the earlier one skips this plane and goes on clipping.
        // Emptying the polygon ends the loop, and `repeated` stops a second report of the face as
        // outside.
        if (j < i) {
          problems.push_back({face.line, "the face repeats the plane of the face on line " +
                                             std::to_string(other.line)});
          polygon.clear();
          repeated = true;
        }
        continue;
      }
      polygon = ClipBehind(polygon, other.plane);
    }
    if (repeated) continue;
    if (polygon.empty()) {
      problems.push_back({face.line, "the face lies outside the rest of its brush"});
      continue;
    }
    bool open = false;
    for (const Vec3& p : polygon)
      open = open || std::fabs(p.x) > kOpen || std::fabs(p.y) > kOpen || std::fabs(p.z) > kOpen;
    if (open) {
      problems.push_back({face.line, "the face does not close: the brush is open beyond it"});
      continue;
    }
    for (const Vec3& p : polygon) brush.bounds.Add(p);
    face.polygon = std::move(polygon);
  }
}

// A fan from corner 0 works because clipping a square by planes leaves it convex: four corners
// give (0, 1, 2) and (0, 2, 3), and an empty polygon gives none.
std::size_t Triangulate(const MapFile& map, std::vector<Vec3>& out) {
  std::size_t count = 0;
  for (const Entity& e : map.entities)
    for (const Brush& b : e.brushes)
      for (const Face& f : b.faces)
        for (std::size_t i = 2; i < f.polygon.size(); ++i) {
          out.push_back(f.polygon[0]);
          out.push_back(f.polygon[i - 1]);
          out.push_back(f.polygon[i]);
          ++count;
        }
  return count;
}

// Reads the whole text, so a syntax fault after the worldspawn still throws. Looping over a member
// of the returned temporary is valid because the range keeps the whole MapFile alive.
std::string WorldspawnValue(std::string_view text, std::string_view key) {
  for (const Entity& e : ReadMap(text, Polygons::kSkip).entities)
    if (e.ClassName() == "worldspawn") return e.Value(key);
  return {};
}

// The pointer leads into `map` and dangles once the map is destroyed or its vectors reallocate.
const Brush* ToolBrush(const MapFile& map, int entity, int brush) {
  if (entity < 0 || brush < 0 || static_cast<std::size_t>(entity) >= map.entities.size())
    return nullptr;
  const auto& brushes = map.entities[static_cast<std::size_t>(entity)].brushes;
  return static_cast<std::size_t>(brush) < brushes.size()
             ? &brushes[static_cast<std::size_t>(brush)]
             : nullptr;
}

}  // namespace varnel::map
