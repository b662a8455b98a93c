// The compiled level (.bsp, version 30): a header of fifteen lumps, each an
// offset and a size in bytes, and the figures the level uses of each: records,
// bytes, the world model's faces and leaves, the entities, the textures and the
// lightmap blocks the game will allocate. Reads any bytes: a file that is no
// such level, or a damaged one, is refused with a BspError naming the fault;
// nothing is read past the end of the bytes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "map/geometry.h"

namespace varnel::map {

// The lumps in the order the header lists them.
enum class Lump {
  kEntities,
  kPlanes,
  kTextures,
  kVertexes,
  kVisibility,
  kNodes,
  kTexinfo,
  kFaces,
  kLighting,
  kClipnodes,
  kLeaves,
  kMarksurfaces,
  kEdges,
  kSurfedges,
  kModels,
};
inline constexpr std::size_t kLumpCount = 15;
inline constexpr std::int32_t kBspVersion = 30;

struct LumpInfo {
  std::string_view name;    // as the tools' chart names it: "planes", "entdata"
  std::int64_t record = 1;  // the bytes of one record; 1 for text and blobs
};
// The lump's name and record size.
const LumpInfo& LumpOf(Lump lump);

// One texture the faces may name: stored whole in the level, or a name only,
// whose pictures the game takes from a WAD.
struct BspTexture {
  std::string name;
  bool stored = false;
};

// The two forms of a version 30 level: Half-Life's, and Blue Shift's, whose
// header lists the planes lump first and the entities second.
enum class BspVariant { kHalfLife, kBlueShift };

// "Half-Life" or "Blue Shift".
std::string_view VariantName(BspVariant variant);

struct BspLevel {
  BspVariant variant = BspVariant::kHalfLife;
  std::int64_t file_bytes = 0;
  // Per lump: records (bytes divided by the record's size) and bytes.
  std::array<std::int64_t, kLumpCount> count{};
  std::array<std::int64_t, kLumpCount> bytes{};
  std::int64_t world_faces = 0;   // the faces of model 0
  std::int64_t world_leaves = 0;  // the visible leaves of model 0, leaf 0 not counted
  // The lightmap blocks of 128 x 128 samples the game allocates for the lit faces.
  std::int64_t alloc_blocks = 0;
  // The farthest the world model reaches from the origin on any axis, in units.
  double world_extent = 0;
  std::vector<BspTexture> textures;  // in the lump's order
  std::int64_t entities = 0;
  std::map<std::string, std::int64_t> classes;  // entities by "classname"
  std::string wad_key;                          // the worldspawn's "wad" value

  std::int64_t Count(Lump lump) const { return count[static_cast<std::size_t>(lump)]; }
  std::int64_t Bytes(Lump lump) const { return bytes[static_cast<std::size_t>(lump)]; }
};

// What makes bytes no readable level: "the faces lump runs past the end of the
// file (offset 1000, 400 bytes, file 1200 bytes)".
class BspError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a compiled level. Throws BspError, also for a level without planes or
// models, which no tool writes and no game loads.
BspLevel ReadBsp(std::string_view bytes);

// The world's space as the compile left it (hull 0): its tree of planes down
// to leaves, each leaf empty, solid, water, sky, ... (BSP fills every part of
// the level that no entity reached as solid), and which open leaves see each
// other.
class BspSpace {
 public:
  // The contents the tools give a leaf.
  static constexpr std::int32_t kEmpty = -1;
  static constexpr std::int32_t kSolid = -2;
  static constexpr std::int32_t kSky = -6;

  // The leaf at a point, found as the tools find it: a point on a node's plane
  // goes behind it.
  std::int32_t LeafAt(Vec3 point) const;
  std::int32_t Contents(std::int32_t leaf) const;
  // Open: neither solid nor sky; BSP's fill passes through open leaves only.
  bool Open(std::int32_t leaf) const;
  // The box the tools wrote round the leaf.
  const Box3& LeafBox(std::int32_t leaf) const { return boxes_[static_cast<std::size_t>(leaf)]; }

  // For each leaf, the part of the level it belongs to: open leaves that see
  // each other (and so are joined through open leaves) share a number; -1 for
  // the rest. Empty when the level holds no visibility data to tell.
  const std::vector<std::int32_t>& Parts() const { return parts_; }
  std::int32_t PartCount() const { return part_count_; }

  // Tells the parts apart from the portal file BSP writes beside the level
  // (LEVEL.prt: the count of leaves and of portals, then each portal's corners
  // and the two leaves it joins), for a level without visibility data. False,
  // the parts left as they were, when the text is not the portal file of this
  // level: another count of leaves, a portal of a leaf that is not open, or
  // corners outside its leaves.
  bool JoinByPortals(std::string_view text);

 private:
  friend BspSpace ReadBspSpace(std::string_view bytes);
  // Numbers the parts from the leaves' joins.
  template <typename Joins>
  void NumberParts(Joins& joins);
  struct Node {
    Vec3 normal;
    double dist = 0;
    std::int32_t children[2] = {};  // a node, or -1 - leaf
  };
  std::vector<Node> nodes_;
  std::int32_t head_ = 0;  // the world's first node, or -1 - leaf
  std::vector<std::int32_t> contents_;
  std::vector<Box3> boxes_;
  std::vector<std::int32_t> parts_;
  std::int32_t part_count_ = 0;
  std::int32_t seen_ = 0;  // the world's leaves that visibility counts, from leaf 1
};

// Reads the world's space of a compiled level; throws BspError as ReadBsp does,
// and for a tree that names nodes, planes or leaves it does not hold, or loops.
BspSpace ReadBspSpace(std::string_view bytes);

// The key-value pairs of each entity of an entity lump's text, in order.
// Throws BspError for text that is not one.
using EntityKeys = std::vector<std::pair<std::string, std::string>>;
std::vector<EntityKeys> ReadEntityText(std::string_view text);

}  // namespace varnel::map
