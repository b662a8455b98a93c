#include "map/bsp_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace varnel::map {

namespace {

constexpr LumpInfo kLumps[kLumpCount] = {
    {"entdata", 1}, {"planes", 20},      {"texdata", 1}, {"vertexes", 12}, {"visdata", 1},
    {"nodes", 24},  {"texinfos", 40},    {"faces", 20},  {"lightdata", 1}, {"clipnodes", 8},
    {"leaves", 28}, {"marksurfaces", 2}, {"edges", 4},   {"surfedges", 4}, {"models", 64},
};

constexpr std::int64_t kHeaderBytes = 4 + 8 * static_cast<std::int64_t>(kLumpCount);

// Little-endian numbers at an offset the caller has checked.
std::uint32_t U32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::int32_t I32(const unsigned char* p) {
  return static_cast<std::int32_t>(U32(p));
}
std::uint16_t U16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::int16_t I16(const unsigned char* p) {
  return static_cast<std::int16_t>(U16(p));
}
float F32(const unsigned char* p) {
  const std::uint32_t bits = U32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

[[noreturn]] void Fail(const std::string& message) {
  throw BspError(message);
}

std::string Name(Lump lump) {
  return std::string(LumpOf(lump).name);
}

// One lump's records, checked to lie in the file.
struct Records {
  const unsigned char* data = nullptr;
  std::int64_t count = 0;
  std::int64_t bytes = 0;
  const unsigned char* At(std::int64_t i, std::int64_t record) const { return data + i * record; }
};

// The name a miptex header holds: up to 16 bytes, ending at the first zero.
std::string MiptexName(const unsigned char* p) {
  std::size_t length = 0;
  while (length < 16 && p[length] != 0) ++length;
  return std::string(reinterpret_cast<const char*>(p), length);
}

bool StartsWith(std::string_view text, std::string_view start, bool any_case) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    char a = text[i];
    char b = start[i];
    if (any_case) {
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    }
    if (a != b) return false;
  }
  return true;
}

// Textures the game draws without a lightmap: sky, liquids ("!", "water"),
// "laser".
bool TakesNoLightmap(std::string_view name) {
  return StartsWith(name, "sky", false) || StartsWith(name, "!", false) ||
         StartsWith(name, "water", true) || StartsWith(name, "laser", true);
}

// The game's lightmap blocks: 128 columns, each filled to a height; a lightmap
// goes at the lowest place its width fits, in the first block that has room,
// and a new block is begun when none has.
class LightmapBlocks {
 public:
  static constexpr int kSize = 128;

  void Place(int w, int h) {
    for (std::size_t b = 0;; ++b) {
      if (b == blocks_.size()) {
        // A block begun for a lightmap that fits no empty block stays unused.
        if (!blocks_.empty() && !blocks_.back().used) return;
        blocks_.emplace_back();
      }
      Block& block = blocks_[b];
      // No place in the block is lower than its lowest column; and columns only
      // grow, so a block that had no room for a lightmap has none for one at
      // least as wide and as high.
      if (block.lowest + h > kSize || block.no_room[static_cast<std::size_t>(w)] <= h) continue;
      int best = kSize;
      int x = 0;
      // Columns up to kSize - w - 1 are tried, as the game tries them.
      for (int i = 0; i < kSize - w; ++i) {
        int top = 0;
        int j = 0;
        for (; j < w; ++j) {
          const int height = block.height[static_cast<std::size_t>(i + j)];
          if (height >= best) break;
          top = std::max(top, height);
        }
        if (j == w) {
          x = i;
          best = top;
        }
      }
      if (best + h > kSize) {
        for (std::size_t wider = static_cast<std::size_t>(w); wider < block.no_room.size(); ++wider)
          block.no_room[wider] = std::min(block.no_room[wider], h);
        continue;
      }
      block.used = true;
      for (int i = 0; i < w; ++i) block.height[static_cast<std::size_t>(x + i)] = best + h;
      block.lowest = *std::min_element(block.height.begin(), block.height.end());
      return;
    }
  }

  static std::array<int, kSize + 1> MakeNoRoom() {
    std::array<int, kSize + 1> none;
    none.fill(kSize + 1);
    return none;
  }

  std::int64_t Used() const {
    return std::count_if(blocks_.begin(), blocks_.end(), [](const Block& b) { return b.used; });
  }

 private:
  struct Block {
    std::array<int, kSize> height{};
    int lowest = 0;
    // By width: the lowest height found not to fit; above kSize while none was.
    std::array<int, kSize + 1> no_room = MakeNoRoom();
    bool used = false;
  };
  std::vector<Block> blocks_;
};

// A vertex's texture coordinate on one axis (x, y, z, offset), worked out the
// way the game does: each step in double precision, the sum kept as a float.
float TextureCoordinate(const unsigned char* vertex, const unsigned char* axis) {
  double value = static_cast<double>(F32(vertex)) * static_cast<double>(F32(axis));
  value += static_cast<double>(F32(vertex + 4)) * static_cast<double>(F32(axis + 4));
  value += static_cast<double>(F32(vertex + 8)) * static_cast<double>(F32(axis + 8));
  value += static_cast<double>(F32(axis + 12));
  return static_cast<float>(value);
}

class Reader {
 public:
  explicit Reader(std::string_view bytes)
      : data_(reinterpret_cast<const unsigned char*>(bytes.data())),
        size_(static_cast<std::int64_t>(bytes.size())) {}

  BspLevel Read() {
    level_.file_bytes = size_;
    if (size_ < kHeaderBytes)
      Fail("the file is cut short: " + std::to_string(size_) + " bytes, less than the " +
           std::to_string(kHeaderBytes) + "-byte header of a level");
    const std::int32_t version = I32(data_);
    if (version != kBspVersion) {
      std::string text = "not a Half-Life level: version " + std::to_string(version) + ", not " +
                         std::to_string(kBspVersion);
      if (std::memcmp(data_, "IBSP", 4) == 0 || std::memcmp(data_, "VBSP", 4) == 0)
        text += " (a level of another game)";
      Fail(text);
    }
    for (std::size_t i = 0; i < kLumpCount; ++i) ReadLump(static_cast<Lump>(i));
    ReadModels();
    ReadTextures();
    ReadFaces();
    ReadEntities();
    return level_;
  }

 private:
  void ReadLump(Lump lump) {
    const std::size_t i = static_cast<std::size_t>(lump);
    const std::int64_t offset = I32(data_ + 4 + 8 * i);
    const std::int64_t length = I32(data_ + 8 + 8 * i);
    const std::int64_t record = LumpOf(lump).record;
    if (offset < 0)
      Fail("the " + Name(lump) + " lump has a negative offset: " + std::to_string(offset));
    if (length < 0)
      Fail("the " + Name(lump) + " lump has a negative size: " + std::to_string(length));
    if (offset + length > size_)
      Fail("the " + Name(lump) + " lump runs past the end of the file (offset " +
           std::to_string(offset) + ", " + std::to_string(length) + " bytes, file " +
           std::to_string(size_) + " bytes): the file is cut short or damaged");
    if (length % record != 0)
      Fail("the " + Name(lump) + " lump's " + std::to_string(length) +
           " bytes are not a whole number of " + std::to_string(record) + "-byte records");
    lumps_[i] = {data_ + offset, length / record, length};
    level_.count[i] = length / record;
    level_.bytes[i] = length;
  }

  const Records& Of(Lump lump) const { return lumps_[static_cast<std::size_t>(lump)]; }

  void ReadModels() {
    const Records& models = Of(Lump::kModels);
    if (models.count == 0) return;
    const unsigned char* world = models.data;
    level_.world_leaves = I32(world + 52);
    level_.world_faces = I32(world + 60);
    if (level_.world_leaves < 0 || level_.world_faces < 0)
      Fail("the world model has a negative number of " +
           std::string(level_.world_leaves < 0 ? "leaves: " + std::to_string(level_.world_leaves)
                                               : "faces: " + std::to_string(level_.world_faces)));
    for (int k = 0; k < 6; ++k) {
      const float v = F32(world + 4 * k);
      if (std::isfinite(v))
        level_.world_extent = std::max(level_.world_extent, std::fabs(double{v}));
    }
  }

  void ReadTextures() {
    const Records& lump = Of(Lump::kTextures);
    if (lump.bytes == 0) return;
    if (lump.bytes < 4)
      Fail("the texdata lump is cut short: " + std::to_string(lump.bytes) + " bytes");
    const std::int64_t count = I32(lump.data);
    if (count < 0)
      Fail("the texdata lump names a negative number of textures: " + std::to_string(count));
    if (4 + 4 * count > lump.bytes)
      Fail("the texdata lump names " + std::to_string(count) + " textures, more than its " +
           std::to_string(lump.bytes) + " bytes hold");
    level_.textures.reserve(static_cast<std::size_t>(count));
    for (std::int64_t t = 0; t < count; ++t) {
      const std::int64_t offset = I32(lump.data + 4 + 4 * t);
      BspTexture texture;
      // A texture CSG could not find is left without a header (offset -1).
      if (offset >= 0) {
        if (offset < 4 + 4 * count || offset + 40 > lump.bytes)
          Fail("texture " + std::to_string(t) + " lies outside the texdata lump (offset " +
               std::to_string(offset) + " of " + std::to_string(lump.bytes) + " bytes)");
        const unsigned char* header = lump.data + offset;
        texture.name = MiptexName(header);
        // A texture from a WAD is stored as its name and size, without pictures.
        texture.stored = U32(header + 24) != 0;
      }
      level_.textures.push_back(std::move(texture));
    }
  }

  // The texinfo a face's lightmap is sized by: RAD may point a face at a
  // texture "?_radN" of its own, N naming the face's texinfo before.
  std::int64_t LightTexinfo(std::int64_t texinfo) const {
    const Records& infos = Of(Lump::kTexinfo);
    const std::int64_t miptex = I32(infos.At(texinfo, 40) + 32);
    if (miptex < 0 || miptex >= static_cast<std::int64_t>(level_.textures.size())) return texinfo;
    const std::string& name = level_.textures[static_cast<std::size_t>(miptex)].name;
    if (name.size() < 6 || !StartsWith(std::string_view(name).substr(1), "_rad", true) ||
        name[5] < '0' || name[5] > '9')
      return texinfo;
    std::int64_t original = 0;
    for (std::size_t i = 5; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
      original = original * 10 + (name[i] - '0');
    return original < infos.count ? original : texinfo;
  }

  void ReadFaces() {
    const Records& faces = Of(Lump::kFaces);
    const Records& infos = Of(Lump::kTexinfo);
    const Records& surfedges = Of(Lump::kSurfedges);
    const Records& edges = Of(Lump::kEdges);
    const Records& vertexes = Of(Lump::kVertexes);
    LightmapBlocks blocks;
    for (std::int64_t f = 0; f < faces.count; ++f) {
      const unsigned char* face = faces.At(f, 20);
      const std::int64_t first_edge = I32(face + 4);
      const std::int64_t edge_count = I16(face + 8);
      const std::int64_t texinfo_index = I16(face + 10);
      const std::string which = "face " + std::to_string(f);
      if (texinfo_index < 0 || texinfo_index >= infos.count)
        Fail(which + " names texinfo " + std::to_string(texinfo_index) + " of " +
             std::to_string(infos.count));
      if (edge_count < 0)
        Fail(which + " has a negative number of edges: " + std::to_string(edge_count));
      if (first_edge < 0 || first_edge + edge_count > surfedges.count)
        Fail(which + " uses surfedges " + std::to_string(first_edge) + " to " +
             std::to_string(first_edge + edge_count) + ", past the " +
             std::to_string(surfedges.count) + " there are");
      const std::int64_t texinfo = LightTexinfo(texinfo_index);
      const unsigned char* info = infos.At(texinfo, 40);
      const std::int64_t miptex = I32(info + 32);
      const std::int64_t flags = I32(info + 36);
      std::string_view texture;
      if (miptex >= 0 && miptex < static_cast<std::int64_t>(level_.textures.size()))
        texture = level_.textures[static_cast<std::size_t>(miptex)].name;
      else if (miptex != -1)
        Fail("texinfo " + std::to_string(texinfo) + " names texture " + std::to_string(miptex) +
             " of " + std::to_string(level_.textures.size()));
      // The special flag marks sky, liquids and triggers: no lightmap.
      if (TakesNoLightmap(texture) || (flags & 1) != 0) continue;

      float low[2] = {999999.0f, 999999.0f};
      float high[2] = {-99999.0f, -99999.0f};
      for (std::int64_t e = 0; e < edge_count; ++e) {
        const std::int64_t edge = I32(surfedges.At(first_edge + e, 4));
        const std::int64_t index = edge >= 0 ? edge : -edge;
        if (index >= edges.count)
          Fail(which + " names edge " + std::to_string(index) + " of " +
               std::to_string(edges.count));
        const std::int64_t vertex = U16(edges.At(index, 4) + (edge >= 0 ? 0 : 2));
        if (vertex >= vertexes.count)
          Fail("edge " + std::to_string(index) + " names vertex " + std::to_string(vertex) +
               " of " + std::to_string(vertexes.count));
        for (int axis = 0; axis < 2; ++axis) {
          const float v = TextureCoordinate(vertexes.At(vertex, 12), info + 16 * axis);
          low[axis] = std::min(low[axis], v);
          high[axis] = std::max(high[axis], v);
        }
      }
      // The lightmap spans the face's texture extents in steps of 16 units,
      // with a sample at each end; extents past 512 units are refused.
      std::int64_t size[2];
      bool bad = false;
      for (int axis = 0; axis < 2; ++axis) {
        const double from = std::floor(low[axis] / 16.0f);
        const double to = std::ceil(high[axis] / 16.0f);
        const double extent = (to - from) * 16;
        if (!(extent >= 0 && extent <= 512)) bad = true;
        size[axis] = bad ? 0 : static_cast<std::int64_t>(extent) / 16 + 1;
      }
      if (!bad) blocks.Place(static_cast<int>(size[0]), static_cast<int>(size[1]));
    }
    level_.alloc_blocks = blocks.Used();
  }

  void ReadEntities() {
    const Records& lump = Of(Lump::kEntities);
    std::string_view text(reinterpret_cast<const char*>(lump.data),
                          static_cast<std::size_t>(lump.bytes));
    // The text ends at its terminating zero.
    if (const std::size_t end = text.find('\0'); end != std::string_view::npos)
      text = text.substr(0, end);
    const std::vector<EntityKeys> entities = ReadEntityText(text);
    level_.entities = static_cast<std::int64_t>(entities.size());
    for (std::size_t e = 0; e < entities.size(); ++e) {
      std::string classname;
      for (const auto& [key, value] : entities[e]) {
        if (key == "classname" && classname.empty()) classname = value;
        if (e == 0 && key == "wad" && level_.wad_key.empty()) level_.wad_key = value;
      }
      ++level_.classes[classname];
    }
  }

  const unsigned char* data_;
  std::int64_t size_;
  std::array<Records, kLumpCount> lumps_{};
  BspLevel level_;
};

}  // namespace

const LumpInfo& LumpOf(Lump lump) {
  return kLumps[static_cast<std::size_t>(lump)];
}

BspLevel ReadBsp(std::string_view bytes) {
  return Reader(bytes).Read();
}

std::vector<EntityKeys> ReadEntityText(std::string_view text) {
  std::vector<EntityKeys> entities;
  std::size_t at = 0;
  int line = 1;
  const auto where = [&] { return "the entity text, line " + std::to_string(line) + ": "; };
  // The next word: a quoted text, a brace, or a run of other characters.
  bool quoted = false;
  const auto next = [&](std::string& word) -> bool {
    quoted = false;
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ') {
      if (text[at] == '\n') ++line;
      ++at;
    }
    if (at == text.size()) return false;
    if (text[at] == '"') {
      const std::size_t close = text.find('"', at + 1);
      if (close == std::string_view::npos) Fail(where() + "a quoted text does not end");
      word.assign(text.substr(at + 1, close - at - 1));
      line += static_cast<int>(std::count(word.begin(), word.end(), '\n'));
      at = close + 1;
      quoted = true;
      return true;
    }
    const std::size_t start = at;
    if (text[at] == '{' || text[at] == '}') {
      ++at;
    } else {
      while (at < text.size() && static_cast<unsigned char>(text[at]) > ' ' && text[at] != '"')
        ++at;
    }
    word.assign(text.substr(start, at - start));
    return true;
  };
  std::string word;
  while (next(word)) {
    if (quoted || word != "{") Fail(where() + "an entity begins with \"{\", not \"" + word + "\"");
    EntityKeys keys;
    for (;;) {
      if (!next(word)) Fail(where() + "the last entity does not end with \"}\"");
      if (!quoted && word == "}") break;
      std::string key = word;
      if (!next(word) || (!quoted && word == "}"))
        Fail(where() + "the key \"" + key + "\" has no value");
      keys.emplace_back(std::move(key), word);
    }
    entities.push_back(std::move(keys));
  }
  return entities;
}

}  // namespace varnel::map
