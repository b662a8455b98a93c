// The limits a compiled level meets: the tools' (what their chart prints as the
// most of each kind) and the game's, each with how the level's figure is taken
// from the .bsp and what happens past it. One table, in level_limits.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "map/bsp_file.h"

namespace varnel::map {

// How a row's figure is taken from the level.
enum class Measure {
  kRecords,      // the records of a lump
  kBytes,        // the bytes of a lump
  kWorldFaces,   // the faces of the world model
  kWorldLeaves,  // the visible leaves of the world model
  kAllocBlocks,  // the game's lightmap blocks
  kEntities,     // the entities of the entity text
  kTextures,     // the textures of the texture lump
  kExtent,       // the farthest the world reaches from the origin, in units
};

// Whose limit it is: a tool stops at its own; the game's are met when it loads
// or draws the level.
enum class LimitOwner { kTools, kGame };

struct Limit {
  std::string_view name;  // as the tools' chart names the row: "planes", "AllocBlock"
  Measure measure;
  Lump lump;          // kRecords and kBytes: which lump
  std::int64_t most;  // the largest figure allowed
  LimitOwner owner;
  std::string_view past;  // what happens when the figure is above `most`
};

std::span<const Limit> Limits();

// The level's figure for one row.
std::int64_t FigureOf(const BspLevel& level, const Limit& limit);

}  // namespace varnel::map
