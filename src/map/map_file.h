// The level's source file (.map): its entities with their keys and brushes, each
// brush as the polygons of its faces. Reads the classic face format
// "( x y z ) ( x y z ) ( x y z ) TEXTURE xoff yoff rot xscale yscale" and the
// Valve 220 one, whose texture axes stand in brackets
// "... TEXTURE [ ux uy uz uoff ] [ vx vy vz voff ] rot xscale yscale".
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "map/geometry.h"

namespace varnel::map {

struct Face {
  Vec3 points[3];
  std::string texture;
  // The numbers after the texture name as written: its axes, offsets, rotation
  // and scale, and any further numbers an editor adds.
  std::vector<double> mapping;
  bool valve220 = false;
  int line = 0;
  Plane plane;
  // The face's corners, clipped by the brush's other faces; empty when the face
  // has none (see MapFile::problems).
  std::vector<Vec3> polygon;
};

struct Brush {
  int line = 0;  // the line of its opening brace
  std::vector<Face> faces;
  Box3 bounds;  // of its polygons
  // True when a point lies inside the brush, farther than `margin` from its faces.
  bool Holds(Vec3 p, double margin = 0.01) const;
};

struct Entity {
  int line = 0;
  std::vector<std::pair<std::string, std::string>> keys;  // in file order
  std::vector<Brush> brushes;

  // The value of the first key of that name; empty when there is none.
  std::string Value(std::string_view key) const;
  std::string ClassName() const { return Value("classname"); }
  // The "origin" key as three numbers; nothing when missing or unreadable.
  std::optional<Vec3> Origin() const;
  // worldspawn, and func_group whose brushes the tools merge into it.
  bool IsWorld() const;
};

// A brush the tools would refuse or mend, with the line of the face at fault.
struct MapProblem {
  int line = 0;
  std::string message;
};

struct MapFile {
  std::vector<Entity> entities;
  std::vector<MapProblem> problems;
  // The box around every world brush.
  Box3 WorldBounds() const;
};

// A file that cannot be read as a level; what() names the line:
// "line 12: a face needs three points in brackets, found \"x\"".
class MapError : public std::runtime_error {
 public:
  MapError(int line, const std::string& message);
  int line() const { return line_; }

 private:
  int line_;
};

// Whether ReadMap builds each brush's polygons (and its bounds). Without them
// a face keeps its points and plane, and the level reads in time linear in its
// size; `problems` stays empty.
enum class Polygons { kBuild, kSkip };

// Reads a level. Throws MapError on text that is not one; brushes that do not
// close are read and listed in `problems`.
MapFile ReadMap(std::string_view text, Polygons polygons = Polygons::kBuild);

// The value of a key of the level's worldspawn entity; "" when the entity or
// the key is missing. Throws MapError as ReadMap does.
std::string WorldspawnValue(std::string_view text, std::string_view key);

// Hands on the next bytes of a level: fills `buffer` with up to `size` bytes
// and returns how many; 0 at the end.
using ReadBytes = std::function<std::size_t(char* buffer, std::size_t size)>;
// Hands on the bytes of `text`, which must outlive it, at most `piece` at a time.
ReadBytes ReadText(std::string_view text, std::size_t piece = std::string_view::npos);

// WorldspawnValue of a level handed on in pieces, read only as far as the
// answer needs: up to the worldspawn's classname and key, or to its end when
// the key is missing or stands after its brushes. The keys are read as ReadMap
// reads them; the text of brushes is passed over up to the "}" that ends each,
// so its faces are not checked. Nothing when the part read is not a level.
std::optional<std::string> StreamWorldspawnValue(const ReadBytes& read, std::string_view key);

// The worldspawn's "wad" key of the level file at `path`: the WAD files CSG
// reads. "" when the file cannot be read or is no level (CSG says why then).
// Reads the file as StreamWorldspawnValue does: a level's keys stand at its
// start, so the answer comes at once whatever the level's size.
std::string LevelWadKey(const std::string& path);

// The polygons of one brush, each face clipped by the planes of the others;
// adds to `problems` the faces that do not close or lie outside the rest.
void BuildPolygons(Brush& brush, std::vector<MapProblem>& problems);

// The brush the tools name "Entity E, Brush B": brush B of entity E, each
// counted from 0 in the file's order; nullptr when the level has no such brush.
const Brush* ToolBrush(const MapFile& map, int entity, int brush);

// The three corners of each polygon's fan of triangles, appended to `out`;
// returns the number of triangles added.
std::size_t Triangulate(const MapFile& map, std::vector<Vec3>& out);

}  // namespace varnel::map
