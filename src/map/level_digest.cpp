#include "map/level_digest.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace varnel::map {

namespace {

// Point entities the compile tools read: what they say goes into the compiled
// level's hulls, visibility or lighting.
constexpr std::string_view kToolEntities[] = {
    "info_angularfade", "info_chopscale", "info_compile_parameters", "info_hullshape",
    "info_leaf",        "info_minlights", "info_overview_point",     "info_portal",
    "info_smoothvalue", "info_sunlight",  "info_texlights",          "info_translucent",
};

bool IsLight(std::string_view name) {
  return name.starts_with("light");
}

// A key the tools read on any entity: their own ("zhlt_usemodel", "_minlight"),
// the point RAD lights a brush entity from ("light_origin", and the
// "model_center" the tools write for it), and the origin that places a brush
// entity's model.
bool IsToolKey(std::string_view key, bool brush_entity) {
  return key.starts_with("zhlt_") || key.starts_with('_') || key == "light_origin" ||
         key == "model_center" || (brush_entity && key == "origin");
}

// Whether the tools find another entity by this key's value: a light's
// "target" (where a spotlight or the sun points), a brush entity's
// "light_origin", and their own keys naming an entity ("zhlt_usemodel",
// "zhlt_copylight").
bool NamesAnEntity(std::string_view key, bool light) {
  return (light && key == "target") || key == "light_origin" || key.starts_with("zhlt_");
}

// The names the tools look entities up by ("targetname" values).
std::set<std::string, std::less<>> NamesToolsRead(const MapFile& level) {
  std::set<std::string, std::less<>> names;
  for (const Entity& entity : level.entities) {
    const bool light = IsLight(entity.ClassName());
    for (const auto& [k, v] : entity.keys)
      if (!v.empty() && NamesAnEntity(k, light)) names.insert(v);
  }
  return names;
}

class Hash {
 public:
  void Text(std::string_view text) {
    value_ = HashBytes(text, value_);
    // The length ends the text, so "ab" "c" and "a" "bc" differ.
    Number(static_cast<double>(text.size()));
  }
  void Number(double number) {
    if (number == 0) number = 0;  // -0 is 0
    char bytes[sizeof number];
    std::memcpy(bytes, &number, sizeof number);
    value_ = HashBytes(std::string_view(bytes, sizeof bytes), value_);
  }
  void Digest(std::uint64_t digest) {
    char bytes[sizeof digest];
    std::memcpy(bytes, &digest, sizeof digest);
    value_ = HashBytes(std::string_view(bytes, sizeof bytes), value_);
  }
  void Key(const std::string& key, const std::string& value) {
    Text(key);
    Text(value);
  }
  void Brush(const map::Brush& brush) {
    Number(static_cast<double>(brush.faces.size()));
    for (const Face& face : brush.faces) {
      for (const Vec3& p : face.points) {
        Number(p.x);
        Number(p.y);
        Number(p.z);
      }
      Text(face.texture);
      Number(static_cast<double>(face.mapping.size()));
      for (double n : face.mapping) Number(n);
    }
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = HashBytes({});
};

// The entity's keys in a fixed order, so that an editor writing them in
// another order changes nothing.
std::vector<std::pair<std::string, std::string>> SortedKeys(const Entity& entity) {
  auto keys = entity.keys;
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return keys;
}

}  // namespace

bool IsToolEntity(std::string_view name) {
  return std::find(std::begin(kToolEntities), std::end(kToolEntities), name) !=
         std::end(kToolEntities);
}

std::uint64_t HashBytes(std::string_view bytes, std::uint64_t hash) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

LevelDigest DigestLevel(const MapFile& level) {
  Hash brushes, lights;
  // The tool entities and lights as sets: moving one in the file changes nothing.
  std::vector<std::uint64_t> tool_entities, light_entities;
  LevelDigest digest;
  // An entity a light aims at or a tool key names is read by the tools: moving,
  // renaming or removing it changes the compiled level.
  const auto named = NamesToolsRead(level);
  for (const Entity& entity : level.entities) {
    const std::string name = entity.ClassName();
    const auto keys = SortedKeys(entity);
    const std::string target_name = entity.Value("targetname");
    const bool read_by_tools = !target_name.empty() && named.contains(target_name);
    Hash whole;
    for (const auto& [k, v] : keys) whole.Key(k, v);
    if (entity.IsWorld() || !entity.brushes.empty()) {
      // Every key of the world counts (its "wad" key, say); a brush entity's
      // class and tool keys do, its game keys are written by -onlyents.
      brushes.Text("{");
      Hash game;
      for (const auto& [k, v] : keys) {
        if (entity.IsWorld() || read_by_tools || k == "classname" || IsToolKey(k, true))
          brushes.Key(k, v);
        else
          game.Key(k, v);
      }
      for (const Brush& b : entity.brushes) brushes.Brush(b);
      if (!entity.IsWorld()) digest.entities.emplace_back(game.value(), name);
    } else if (IsLight(name)) {
      light_entities.push_back(whole.value());
    } else if (read_by_tools || IsToolEntity(name) ||
               std::any_of(keys.begin(), keys.end(),
                           [](const auto& kv) { return IsToolKey(kv.first, false); })) {
      tool_entities.push_back(whole.value());
    } else {
      digest.entities.emplace_back(whole.value(), name);
    }
  }
  std::sort(light_entities.begin(), light_entities.end());
  std::sort(tool_entities.begin(), tool_entities.end());
  Hash tools;
  for (std::uint64_t h : light_entities) lights.Digest(h);
  for (std::uint64_t h : tool_entities) tools.Digest(h);
  digest.brushes = brushes.value();
  digest.lights = lights.value();
  digest.tools = tools.value();
  std::sort(digest.entities.begin(), digest.entities.end());
  return digest;
}

LevelChange CompareDigests(const LevelDigest& before, const LevelDigest& now) {
  LevelChange change;
  if (before.brushes != now.brushes) {
    change.kind = LevelChange::Kind::kBrushes;
  } else if (before.lights != now.lights) {
    change.kind = LevelChange::Kind::kLights;
  } else if (before.tools != now.tools) {
    change.kind = LevelChange::Kind::kTools;
  } else if (before.entities != now.entities) {
    change.kind = LevelChange::Kind::kEntities;
    // Both lists are sorted: what only one of them holds changed.
    std::vector<std::pair<std::uint64_t, std::string>> differ;
    std::set_symmetric_difference(before.entities.begin(), before.entities.end(),
                                  now.entities.begin(), now.entities.end(),
                                  std::back_inserter(differ));
    std::set<std::string> classes;
    for (const auto& entry : differ) classes.insert(entry.second);
    change.classes.assign(classes.begin(), classes.end());
  }
  return change;
}

}  // namespace varnel::map
