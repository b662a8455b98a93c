#include "map/bsp_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "map/text_numbers.h"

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

// Three 16-bit numbers: a corner of a node's or leaf's box.
Vec3 ShortPoint(const unsigned char* p) {
  return {static_cast<double>(I16(p)), static_cast<double>(I16(p + 2)),
          static_cast<double>(I16(p + 4))};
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

// The header's fifteen lumps, each checked to lie in the file, in the order
// of Lump whatever the variant.
struct Header {
  BspVariant variant = BspVariant::kHalfLife;
  std::array<Records, kLumpCount> lumps{};
  const Records& Of(Lump lump) const { return lumps[static_cast<std::size_t>(lump)]; }
};

// Whether a lump's bytes begin as entity text does: "{" after any blanks.
bool LooksLikeText(const unsigned char* data, std::int64_t offset, std::int64_t length,
                   std::int64_t size) {
  if (offset < 0 || length <= 0 || offset > size || length > size - offset) return false;
  for (std::int64_t i = 0; i < length; ++i) {
    const unsigned char c = data[offset + i];
    if (c == '{') return true;
    if (c > ' ') return false;
  }
  return false;
}

Header ReadHeader(const unsigned char* data, std::int64_t size) {
  if (size < kHeaderBytes)
    Fail("the file is cut short: " + std::to_string(size) + " bytes, less than the " +
         std::to_string(kHeaderBytes) + "-byte header of a level");
  const std::int32_t version = I32(data);
  if (version != kBspVersion) {
    std::string text = "not a Half-Life level: version " + std::to_string(version) + ", not " +
                       std::to_string(kBspVersion);
    if (std::memcmp(data, "IBSP", 4) == 0 || std::memcmp(data, "VBSP", 4) == 0)
      text += " (a level of another game)";
    Fail(text);
  }
  Header header;
  // Blue Shift lists the planes (20-byte records) before the entity text: the
  // first entry is taken for the planes when it holds whole records and the
  // second does not, or when only the second reads as text.
  const std::int64_t first = I32(data + 8), second = I32(data + 16);
  const bool first_planes = first >= 0 && first % 20 == 0;
  const bool second_planes = second >= 0 && second % 20 == 0;
  const bool first_text = LooksLikeText(data, I32(data + 4), first, size);
  const bool second_text = LooksLikeText(data, I32(data + 12), second, size);
  if (first_planes && (!second_planes || (second_text && !first_text)))
    header.variant = BspVariant::kBlueShift;
  for (std::size_t i = 0; i < kLumpCount; ++i) {
    std::size_t entry = i;
    if (header.variant == BspVariant::kBlueShift && i < 2) entry = 1 - i;
    const Lump lump = static_cast<Lump>(i);
    const std::int64_t offset = I32(data + 4 + 8 * entry);
    const std::int64_t length = I32(data + 8 + 8 * entry);
    const std::int64_t record = LumpOf(lump).record;
    if (offset < 0)
      Fail("the " + Name(lump) + " lump has a negative offset: " + std::to_string(offset));
    if (length < 0)
      Fail("the " + Name(lump) + " lump has a negative size: " + std::to_string(length));
    if (offset + length > size)
      Fail("the " + Name(lump) + " lump runs past the end of the file (offset " +
           std::to_string(offset) + ", " + std::to_string(length) + " bytes, file " +
           std::to_string(size) + " bytes): the file is cut short or damaged");
    if (length % record != 0)
      Fail("the " + Name(lump) + " lump's " + std::to_string(length) +
           " bytes are not a whole number of " + std::to_string(record) + "-byte records");
    header.lumps[i] = {data + offset, length / record, length};
  }
  // Every level has planes and the world's model; without them it is no level.
  for (const Lump lump : {Lump::kPlanes, Lump::kModels})
    if (header.Of(lump).count == 0)
      Fail("the level has no " + std::string(lump == Lump::kPlanes ? "planes" : "models") +
           ": the " + Name(lump) + " lump is empty, which no compile leaves");
  return header;
}

class Reader {
 public:
  explicit Reader(std::string_view bytes)
      : data_(reinterpret_cast<const unsigned char*>(bytes.data())),
        size_(static_cast<std::int64_t>(bytes.size())) {}

  BspLevel Read() {
    level_.file_bytes = size_;
    const Header header = ReadHeader(data_, size_);
    level_.variant = header.variant;
    lumps_ = header.lumps;
    for (std::size_t i = 0; i < kLumpCount; ++i) {
      level_.count[i] = lumps_[i].count;
      level_.bytes[i] = lumps_[i].bytes;
    }
    ReadModels();
    ReadTextures();
    ReadFaces();
    ReadEntities();
    return level_;
  }

 private:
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

std::string_view VariantName(BspVariant variant) {
  return variant == BspVariant::kBlueShift ? "Blue Shift" : "Half-Life";
}

namespace {

// Sets of leaves joined one pair at a time.
class Joins {
 public:
  explicit Joins(std::size_t count) : up_(count) {
    for (std::size_t i = 0; i < count; ++i) up_[i] = i;
  }
  std::size_t Top(std::size_t i) {
    while (up_[i] != i) i = up_[i] = up_[up_[i]];
    return i;
  }
  void Join(std::size_t a, std::size_t b) { up_[Top(a)] = Top(b); }

 private:
  std::vector<std::size_t> up_;
};

}  // namespace

BspSpace ReadBspSpace(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const Header header = ReadHeader(data, static_cast<std::int64_t>(bytes.size()));
  const Records& planes = header.Of(Lump::kPlanes);
  const Records& nodes = header.Of(Lump::kNodes);
  const Records& leaves = header.Of(Lump::kLeaves);
  const Records& world = header.Of(Lump::kModels);
  BspSpace space;
  if (leaves.count == 0) Fail("the level has no leaves: the leaves lump is empty");
  space.contents_.reserve(static_cast<std::size_t>(leaves.count));
  space.boxes_.resize(static_cast<std::size_t>(leaves.count));
  for (std::int64_t l = 0; l < leaves.count; ++l) {
    const unsigned char* leaf = leaves.At(l, 28);
    space.contents_.push_back(I32(leaf));
    Box3& box = space.boxes_[static_cast<std::size_t>(l)];
    box.Add(ShortPoint(leaf + 8));
    box.Add(ShortPoint(leaf + 14));
  }
  const auto child = [&](std::int64_t value, const std::string& which) {
    if (value >= nodes.count || -1 - value >= leaves.count)
      Fail(which + " names " +
           (value >= 0
                ? "node " + std::to_string(value) + " of " + std::to_string(nodes.count)
                : "leaf " + std::to_string(-1 - value) + " of " + std::to_string(leaves.count)));
    return static_cast<std::int32_t>(value);
  };
  space.nodes_.reserve(static_cast<std::size_t>(nodes.count));
  for (std::int64_t n = 0; n < nodes.count; ++n) {
    const unsigned char* node = nodes.At(n, 24);
    const std::int64_t plane = I32(node);
    const std::string which = "node " + std::to_string(n);
    if (plane < 0 || plane >= planes.count)
      Fail(which + " names plane " + std::to_string(plane) + " of " + std::to_string(planes.count));
    const unsigned char* p = planes.At(plane, 20);
    BspSpace::Node out;
    out.normal = {F32(p), F32(p + 4), F32(p + 8)};
    out.dist = F32(p + 12);
    // A node's children lie deeper in the file: none points back, so no walk loops.
    for (int side = 0; side < 2; ++side) {
      out.children[side] = child(I16(node + 4 + 2 * side), which);
      if (out.children[side] >= 0 && out.children[side] <= n)
        Fail(which + " names node " + std::to_string(out.children[side]) + " as its child");
    }
    space.nodes_.push_back(out);
  }
  space.head_ = child(I32(world.data + 36), "the world model");

  // The leaves each open leaf sees, kept compressed: a zero byte is followed by
  // the count of zero bytes it stands for.
  const Records& vis = header.Of(Lump::kVisibility);
  const std::int64_t seen = I32(world.data + 52);
  if (seen <= 0 || seen >= leaves.count) return space;
  space.seen_ = static_cast<std::int32_t>(seen);
  if (vis.bytes == 0) return space;
  const std::int64_t row = (seen + 7) / 8;
  Joins joins(static_cast<std::size_t>(leaves.count));
  for (std::int64_t l = 1; l <= seen; ++l) {
    if (!space.Open(static_cast<std::int32_t>(l))) continue;
    std::int64_t at = I32(leaves.At(l, 28) + 4);
    if (at < 0) return space;  // a leaf VIS left without what it sees
    std::int64_t bit = 0;
    while (bit < row * 8) {
      if (at >= vis.bytes) Fail("leaf " + std::to_string(l) + "'s visibility runs past its lump");
      const unsigned char byte = vis.data[at++];
      if (byte == 0) {
        if (at >= vis.bytes) Fail("leaf " + std::to_string(l) + "'s visibility runs past its lump");
        bit += 8 * std::int64_t{vis.data[at++]};
        continue;
      }
      for (int b = 0; b < 8; ++b, ++bit)
        if ((byte >> b & 1) != 0 && bit < seen && space.Open(static_cast<std::int32_t>(bit + 1)))
          joins.Join(static_cast<std::size_t>(l), static_cast<std::size_t>(bit + 1));
    }
  }
  space.NumberParts(joins);
  return space;
}

template <typename Joins>
void BspSpace::NumberParts(Joins& joins) {
  parts_.assign(contents_.size(), -1);
  std::map<std::size_t, std::int32_t> numbers;
  for (std::int32_t l = 1; l <= seen_; ++l) {
    if (!Open(l)) continue;
    const auto [it, added] = numbers.emplace(joins.Top(static_cast<std::size_t>(l)),
                                             static_cast<std::int32_t>(numbers.size()));
    parts_[static_cast<std::size_t>(l)] = it->second;
  }
  part_count_ = static_cast<std::int32_t>(numbers.size());
}

bool BspSpace::JoinByPortals(std::string_view text) {
  // The file's lines, each as its words; brackets round a corner are blanks.
  std::vector<std::vector<double>> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string line(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    std::replace(line.begin(), line.end(), '(', ' ');
    std::replace(line.begin(), line.end(), ')', ' ');
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (lines.empty() && line.starts_with("PRT1")) continue;
    const std::vector<double> numbers = ParseNumbers(line);
    if (numbers.empty()) return false;
    lines.push_back(numbers);
  }
  if (lines.size() < 2 || lines[0].size() != 1 || lines[1].size() != 1) return false;
  const double leaves = lines[0][0], portals = lines[1][0];
  if (leaves != seen_ || !(portals >= 0 && portals <= 1e8 && portals == std::floor(portals)))
    return false;
  std::size_t at = 2;
  // BSP may list how many of the tree's leaves each portal leaf holds: one
  // each, or they are not the leaves of the file.
  if (lines.size() == 2 + static_cast<std::size_t>(leaves) + static_cast<std::size_t>(portals)) {
    for (; at < 2 + static_cast<std::size_t>(leaves); ++at)
      if (lines[at].size() != 1 || lines[at][0] != 1) return false;
  }
  if (lines.size() - at != static_cast<std::size_t>(portals)) return false;
  const auto leaf = [&](double n) { return n >= 0 && n < leaves && n == std::floor(n); };
  Joins joins(contents_.size());
  for (; at < lines.size(); ++at) {
    const std::vector<double>& portal = lines[at];
    // The count of corners, the two leaves, then three numbers a corner.
    if (portal.size() < 3 || !(portal[0] >= 3) || portal.size() != 3 + 3 * portal[0] ||
        !leaf(portal[1]) || !leaf(portal[2]))
      return false;
    const auto a = static_cast<std::int32_t>(portal[1]) + 1;
    const auto b = static_cast<std::int32_t>(portal[2]) + 1;
    if (!Open(a) || !Open(b)) return false;
    for (std::size_t c = 3; c < portal.size(); c += 3) {
      const Vec3 corner{portal[c], portal[c + 1], portal[c + 2]};
      // A portal lies on the faces of both its leaves.
      if (!LeafBox(a).Contains(corner, 2) || !LeafBox(b).Contains(corner, 2)) return false;
    }
    joins.Join(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
  }
  NumberParts(joins);
  return true;
}

std::int32_t BspSpace::LeafAt(Vec3 point) const {
  std::int32_t at = head_;
  while (at >= 0) {
    const Node& node = nodes_[static_cast<std::size_t>(at)];
    at = node.children[Dot(node.normal, point) - node.dist > 0 ? 0 : 1];
  }
  return -1 - at;
}

std::int32_t BspSpace::Contents(std::int32_t leaf) const {
  return contents_[static_cast<std::size_t>(leaf)];
}

bool BspSpace::Open(std::int32_t leaf) const {
  const std::int32_t contents = Contents(leaf);
  return contents != kSolid && contents != kSky;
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
