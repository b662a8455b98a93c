#include "map/level_space.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "map/level_digest.h"

namespace varnel::map {

namespace {

// How far inside a brush's faces a point must lie to count as inside it: the
// tools round the planes they make of a face's points.
constexpr double kInside = 0.1;

bool StartsWithAnyCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != start[i]) return false;
  }
  return true;
}

// Textures that make a brush something other than plain solid in the world's
// hull: sky, liquids, clips, origins, triggers, and the tools' own.
constexpr std::string_view kNotSolid[] = {
    "sky",        "!",           "*",       "water",       "clip",  "origin",
    "aaatrigger", "null",        "skip",    "hint",        "bevel", "solidhint",
    "splitface",  "boundingbox", "content", "translucent", "cur_",
};

bool SurelySolid(const Brush& brush) {
  if (brush.faces.size() < 4) return false;
  for (const Face& face : brush.faces) {
    if (Length(face.plane.normal) == 0) return false;
    for (std::string_view special : kNotSolid)
      if (StartsWithAnyCase(face.texture, special)) return false;
  }
  return true;
}

// The world's brushes that are solid in its hull whatever the entities: those
// of worldspawn and of func_group without keys of the tools (detail brushes
// do not close the space they stand in).
std::vector<const Brush*> SolidBrushes(const MapFile& level) {
  std::vector<const Brush*> solid;
  for (const Entity& entity : level.entities) {
    if (!entity.IsWorld()) continue;
    if (std::any_of(entity.keys.begin(), entity.keys.end(),
                    [](const auto& kv) { return kv.first.starts_with("zhlt_"); }))
      continue;
    for (const Brush& brush : entity.brushes)
      if (SurelySolid(brush)) solid.push_back(&brush);
  }
  return solid;
}

bool InsideAny(const std::vector<const Brush*>& brushes, Vec3 p) {
  return std::any_of(brushes.begin(), brushes.end(), [p](const Brush* brush) {
    return std::all_of(brush->faces.begin(), brush->faces.end(),
                       [p](const Face& face) { return face.plane.Distance(p) < -kInside; });
  });
}

std::string Shown(double n) {
  return std::to_string(static_cast<long long>(std::lround(n)));
}
std::string Shown(Vec3 p) {
  return "(" + Shown(p.x) + " " + Shown(p.y) + " " + Shown(p.z) + ")";
}

class Check {
 public:
  Check(const MapFile& level, const BspSpace& space)
      : space_(space), solid_(SolidBrushes(level)), reached_(space.PartCount(), false) {}

  // Where a point stands in the last compile's space: in a part it left open,
  // in sky, inside a solid brush (where BSP's fill reaches nothing), or in
  // solid that may be a part BSP filled because no entity reached it.
  enum class Stand { kOpen, kSky, kInBrush, kUnknown };
  Stand At(Vec3 p) const {
    const std::int32_t leaf = space_.LeafAt(p);
    if (space_.Open(leaf)) return Stand::kOpen;
    if (space_.Contents(leaf) == BspSpace::kSky) return Stand::kSky;
    // Solid: a brush's inside, or a part BSP filled because no entity reached it.
    return InsideAny(solid_, p) ? Stand::kInBrush : Stand::kUnknown;
  }

  // Marks the part the point reaches; false when it may reach space the last
  // compile did not leave open.
  bool Reach(Vec3 p) {
    const Stand stand = At(p);
    if (stand == Stand::kUnknown) return false;
    if (stand == Stand::kOpen) {
      const std::int32_t part = space_.Parts()[static_cast<std::size_t>(space_.LeafAt(p))];
      if (part < 0) return false;
      reached_[static_cast<std::size_t>(part)] = true;
    }
    return true;
  }

  // BSP's leak test places a player start at the first of nine points round it
  // that is not solid: one of them outside the level would leak.
  bool PlacesStart(Vec3 o) const {
    for (double x = -16; x <= 16; x += 16)
      for (double y = -16; y <= 16; y += 16) {
        const Stand stand = At({o.x + x, o.y + y, o.z + 1});
        if (stand == Stand::kOpen || stand == Stand::kSky) return true;
        if (stand == Stand::kUnknown) return false;
      }
    return true;
  }

  // The first open part no entity reaches now.
  std::optional<std::int32_t> Unreached() const {
    for (std::size_t part = 0; part < reached_.size(); ++part)
      if (!reached_[part]) return static_cast<std::int32_t>(part);
    return std::nullopt;
  }

 private:
  const BspSpace& space_;
  std::vector<const Brush*> solid_;
  std::vector<bool> reached_;
};

}  // namespace

std::string SpaceChange(const MapFile& level, const BspSpace& space) {
  if (space.Parts().empty())
    return "the last compile's .bsp holds no visibility data to tell the level's rooms apart";
  Check check(level, space);
  for (const Entity& entity : level.entities) {
    // Brush entities and the tools' own entities do not change unseen: their
    // changes make a full compile before the space is asked.
    if (entity.IsWorld() || !entity.brushes.empty() || IsToolEntity(entity.ClassName())) continue;
    bool has_origin = false;
    for (const auto& [k, v] : entity.keys) has_origin = has_origin || (k == "origin" && !v.empty());
    if (!has_origin) continue;  // the tools place no entity without an origin
    const std::string name = entity.ClassName();
    const std::optional<Vec3> origin = entity.Origin();
    if (!origin)
      return "an entity's origin cannot be read: " + name + " on line " +
             std::to_string(entity.line);
    const Vec3 o = *origin;
    if (!check.Reach({o.x, o.y, o.z + 1}) || !check.Reach({o.x, o.y, o.z - 1}) ||
        (name == "info_player_start" && !check.PlacesStart(o)))
      return "an entity stands outside the level's open space: " + name + " at " + Shown(o);
  }
  if (const std::optional<std::int32_t> part = check.Unreached()) {
    const auto& parts = space.Parts();
    for (std::size_t leaf = 0; leaf < parts.size(); ++leaf)
      if (parts[leaf] == *part)
        return "a sealed room that held an entity has none now (the room around " +
               Shown(space.LeafBox(static_cast<std::int32_t>(leaf)).Centre()) + ")";
  }
  return {};
}

}  // namespace varnel::map
