#include "map/level_limits.h"

#include <cmath>

namespace varnel::map {

namespace {

using L = Lump;
using M = Measure;
constexpr LimitOwner kTools = LimitOwner::kTools;
constexpr LimitOwner kGame = LimitOwner::kGame;

// The tools' figures are those of the compile tools' own table (-chart); the
// game's are those of the Half-Life engine as it ships.
constexpr Limit kLimits[] = {
    {"models", M::kRecords, L::kModels, 512, kTools,
     "Every brush entity is a model: past this the tools refuse the level."},
    {"planes", M::kRecords, L::kPlanes, 32768, kTools,
     "BSP stops; a level past it that still compiles loses faces in the game."},
    {"vertexes", M::kRecords, L::kVertexes, 65535, kTools, "BSP stops with an error."},
    {"nodes", M::kRecords, L::kNodes, 32767, kTools, "BSP stops: nodes are numbered in 16 bits."},
    {"texinfos", M::kRecords, L::kTexinfo, 32767, kTools,
     "BSP stops: each texture alignment of a face takes one."},
    {"faces", M::kRecords, L::kFaces, 65535, kTools, "BSP stops with an error."},
    {"worldfaces", M::kWorldFaces, L::kFaces, 32768, kGame,
     "The game stops drawing world faces past this: walls go missing."},
    {"clipnodes", M::kRecords, L::kClipnodes, 32767, kTools,
     "BSP stops: the collision hulls are numbered in 16 bits. Simpler brushes or "
     "clip brushes bring it down."},
    {"leaves", M::kRecords, L::kLeaves, 32760, kTools, "BSP stops with an error."},
    {"worldleaves", M::kWorldLeaves, L::kLeaves, 8192, kGame,
     "The game keeps room for this many: past it parts of the level vanish or it "
     "crashes while loading."},
    {"marksurfaces", M::kRecords, L::kMarksurfaces, 65535, kTools, "BSP stops with an error."},
    {"surfedges", M::kRecords, L::kSurfedges, 512000, kTools, "BSP stops with an error."},
    {"edges", M::kRecords, L::kEdges, 256000, kTools, "BSP stops with an error."},
    {"texdata", M::kBytes, L::kTextures, 33554432, kTools,
     "CSG stops; textures stored in the level count in full (-wadinclude)."},
    {"lightdata", M::kBytes, L::kLighting, 50331648, kTools,
     "RAD stops; older game builds refuse far less light data than this."},
    {"visdata", M::kBytes, L::kVisibility, 8388608, kTools, "VIS stops with an error."},
    {"entdata", M::kBytes, L::kEntities, 2097152, kTools,
     "CSG stops: the entities' text is too long."},
    {"AllocBlock", M::kAllocBlocks, L::kFaces, 64, kGame,
     "The game runs out of lightmap room and refuses the level (\"AllocBlock: full\"). "
     "Larger texture scales or fewer lit faces bring it down."},
    {"entities", M::kEntities, L::kEntities, 900, kGame,
     "The game's default room for entities: past it the level stops loading "
     "(\"no free edicts\") unless started with more."},
    {"textures", M::kTextures, L::kTextures, 4096, kTools, "CSG stops with an error."},
    {"coordinates", M::kExtent, L::kModels, 4096, kGame,
     "Past 4096 units from the centre the game cannot move or place things: "
     "entities stop, players are pulled back, faces flicker."},
};

}  // namespace

std::span<const Limit> Limits() {
  return kLimits;
}

std::int64_t FigureOf(const BspLevel& level, const Limit& limit) {
  switch (limit.measure) {
    case M::kRecords:
      return level.Count(limit.lump);
    case M::kBytes:
      return level.Bytes(limit.lump);
    case M::kWorldFaces:
      return level.world_faces;
    case M::kWorldLeaves:
      return level.world_leaves;
    case M::kAllocBlocks:
      return level.alloc_blocks;
    case M::kEntities:
      return level.entities;
    case M::kTextures:
      return static_cast<std::int64_t>(level.textures.size());
    case M::kExtent: {
      // A damaged level's vertices may hold any number: one past every limit is
      // reported as far past it, never as a wrapped figure.
      const double extent = level.world_extent;
      constexpr double kFarPast = 1e15;
      if (!std::isfinite(extent) || extent > kFarPast) return static_cast<std::int64_t>(kFarPast);
      return extent <= 0 ? 0 : static_cast<std::int64_t>(std::ceil(extent));
    }
  }
  return 0;
}

}  // namespace varnel::map
