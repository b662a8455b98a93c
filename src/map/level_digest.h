// What a compile makes of a level, in short: its brushes, its lights and the
// entities the compile tools read, each as one number, and every other entity
// as a number of its own. Two digests tell whether a new compile needs the
// BSP, VIS and RAD stages, or whether writing the entities into the compiled
// level (CSG's -onlyents) gives the same level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "map/map_file.h"

namespace varnel::map {

struct LevelDigest {
  // Every brush in file order (its faces' points, textures and texture
  // mappings), the entity it belongs to with the keys the tools read there,
  // and the world's keys.
  std::uint64_t brushes = 0;
  // The light entities (classes beginning with "light").
  std::uint64_t lights = 0;
  // The entities only the tools read (info_compile_parameters, info_sunlight,
  // ...), entities carrying a key for the tools ("zhlt_...", "_...",
  // "light_origin"), and the entities the tools find by name: a light's
  // "target", a "light_origin" or a "zhlt_" key's value.
  std::uint64_t tools = 0;
  // Every other entity, and the keys of brush entities the tools do not read:
  // a number for its keys and its class, sorted.
  std::vector<std::pair<std::uint64_t, std::string>> entities;

  bool operator==(const LevelDigest&) const = default;
};

LevelDigest DigestLevel(const MapFile& level);

// What tells two digests apart: nothing, only entities the game reads (with
// their classes), or a part that needs a full compile.
struct LevelChange {
  enum class Kind { kNone, kEntities, kBrushes, kLights, kTools };
  Kind kind = Kind::kNone;
  // kEntities: the classes of the entities added, removed or changed, sorted, each once.
  std::vector<std::string> classes;
};

LevelChange CompareDigests(const LevelDigest& before, const LevelDigest& now);

// A point entity only the tools read (info_sunlight, info_texlights, ...).
bool IsToolEntity(std::string_view name);

// FNV-1a over bytes, continued from `hash`.
std::uint64_t HashBytes(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull);

}  // namespace varnel::map
