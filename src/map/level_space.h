// Whether BSP would fill a level's space as the last compile did. BSP keeps
// open every part of the level that an entity reaches (from a unit above and
// a unit below its origin) and fills the rest as solid, and a level whose
// entity stands outside its walls leaks. An entity-only compile keeps the
// last compile's space, so it gives the level a full compile would only when
// every entity now stands where the last compile left open space (or inside
// a solid brush, where it reaches nothing), and every part left open still
// holds an entity.
#pragma once

#include <string>

#include "map/bsp_file.h"
#include "map/map_file.h"

namespace varnel::map {

// "" when the level's entities reach the space the last compile left open,
// no more and no less; else why not: "an entity stands outside the level's
// open space: monster_zombie at (1200 0 16)", "a sealed room that held an
// entity has none now (the room around (64 64 32))", ...
// `level` needs no polygons (Polygons::kSkip).
std::string SpaceChange(const MapFile& level, const BspSpace& space);

}  // namespace varnel::map
