// A leak: the path BSP wrote to the level's pointfile (.pts) between an entity
// and the void, the entity it names, and the hole where the path leaves the level.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_file.h"

namespace varnel::map {

// The points of a pointfile, one "x y z" a line; blank lines are skipped.
// Throws MapError naming the first line that is not three numbers.
std::vector<Vec3> ReadPointfile(std::string_view text);
// The same of the pointfile at `path`, read in pieces: the file is never held
// whole, and the points take just their room. Throws platform::FileError when
// the file cannot be read.
std::vector<Vec3> LoadPointfile(const std::string& path);

// The sum of the distances between the path's points.
double PathLength(const std::vector<Vec3>& path);

struct LeakEntity {
  std::string classname;
  Vec3 origin;
  bool from_tool = false;  // named by BSP; otherwise the one nearest the path
};

// The entity of BSP's line after "=== LEAK in hull 0 ===":
// "Entity light @ (1344, 320, 208)"; nothing for any other line.
std::optional<LeakEntity> ParseLeakEntity(std::string_view line);
// The entity the last leak in hull 0 names in a tool's output or log.
std::optional<LeakEntity> FindLeakEntity(std::string_view output);

// Where the path passes out through the level's shell; nothing when it does
// not (an empty path, a level without world brushes). See leak.cpp for the rule.
std::optional<Vec3> FindHole(const MapFile& map, const std::vector<Vec3>& path);

// The index of the path's end that lies inside the level: 0 or path.size() - 1.
std::size_t InsideEnd(const MapFile& map, const std::vector<Vec3>& path);

struct Leak {
  std::vector<Vec3> path;
  double length = 0;
  std::optional<Vec3> hole;
  std::optional<LeakEntity> entity;
};

// The leak of a level: the hole, and the entity the tool named or else the
// entity with an origin nearest the path's inside end.
Leak FindLeak(const MapFile& map, std::vector<Vec3> path,
              std::optional<LeakEntity> named = std::nullopt);

}  // namespace varnel::map
