// The level report of a compiled level of 10 MB: the file read, its lumps
// checked, the lightmap blocks of 32,000 faces placed, its WAD read and the
// report made and written as the table varnel-cli prints.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "compile/compile_report.h"
#include "map/level_report.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

namespace map = varnel::map;

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void PutFloat(std::string& out, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  Put32(out, v);
}
void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}

// A level of `faces` rectangles on a grid of 255 x 255 corners 16 units apart,
// each 1 to 16 cells a side, a texture from a WAD, 2,000 lights, and light data
// to make up `bytes` in all.
std::string BigLevel(int faces, std::size_t bytes) {
  constexpr int kGrid = 255;
  std::string lumps[15];
  std::string& vertexes = lumps[3];
  for (int y = 0; y < kGrid; ++y)
    for (int x = 0; x < kGrid; ++x) {
      PutFloat(vertexes, float(x * 16));
      PutFloat(vertexes, float(y * 16));
      PutFloat(vertexes, 0);
    }
  std::mt19937 random(31);
  Put32(lumps[12], 0);  // edge 0 is never used
  Put32(lumps[6], 0);
  for (float f : {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f}) PutFloat(lumps[6], f);
  lumps[6].erase(0, 4);
  Put32(lumps[6], 0);  // texture 0
  Put32(lumps[6], 0);  // flags
  int edge = 1;
  for (int f = 0; f < faces; ++f) {
    const int w = 1 + int(random() % 16), h = 1 + int(random() % 16);
    const int x = int(random() % (kGrid - w)), y = int(random() % (kGrid - h));
    const int corner[4] = {y * kGrid + x, y * kGrid + x + w, (y + h) * kGrid + x + w,
                           (y + h) * kGrid + x};
    std::string& face = lumps[7];
    Put16(face, 0);
    Put16(face, 0);
    Put32(face, std::uint32_t(edge - 1));
    Put16(face, 4);
    Put16(face, 0);
    Put32(face, 0x00ffffff);
    Put32(face, 0);
    for (int e = 0; e < 4; ++e) {
      Put16(lumps[12], std::uint16_t(corner[e]));
      Put16(lumps[12], std::uint16_t(corner[(e + 1) % 4]));
      Put32(lumps[13], std::uint32_t(edge++));
    }
  }
  for (int i = 0; i < 9; ++i) PutFloat(lumps[14], i < 3 ? -8 : i < 6 ? 4088 : 0);
  for (int i = 0; i < 4; ++i) Put32(lumps[14], 0);
  Put32(lumps[14], 4000);
  Put32(lumps[14], 0);
  Put32(lumps[14], std::uint32_t(faces));
  Put32(lumps[2], 1);
  Put32(lumps[2], 8);
  lumps[2] += std::string("big_texture") + std::string(5, '\0');
  Put32(lumps[2], 64);
  Put32(lumps[2], 64);
  lumps[2] += std::string(16, '\0');
  lumps[0] = "{\n\"classname\" \"worldspawn\"\n\"wad\" \"big.wad\"\n}\n";
  for (int i = 0; i < 2000; ++i)
    lumps[0] += "{\n\"classname\" \"light\"\n\"origin\" \"" + std::to_string(i) + " 0 0\"\n}\n";
  std::size_t sum = 124;
  for (const std::string& l : lumps) sum += l.size();
  lumps[8].assign(bytes > sum ? bytes - sum : 0, '\x40');

  std::string out;
  Put32(out, 30);
  std::uint32_t offset = 124;
  for (const std::string& l : lumps) {
    Put32(out, offset);
    Put32(out, std::uint32_t(l.size()));
    offset += std::uint32_t(l.size());
  }
  for (const std::string& l : lumps) out += l;
  return out;
}

std::string BigWad() {
  std::string wad = "WAD3";
  Put32(wad, 1);
  Put32(wad, 12);
  std::string entry(32, '\0');
  std::memcpy(&entry[16], "big_texture", 11);
  return wad + entry;
}

void BM_ReportOfA10MegabyteLevel(benchmark::State& state) {
  varnel::testing::TempDir dir;
  const std::string bsp = dir.Write("big.bsp", BigLevel(32000, 10 << 20));
  dir.Write("big.wad", BigWad());
  const varnel::ReportFiles files{bsp, dir.path(), dir / "big.figures"};
  std::int64_t blocks = 0;
  for (auto _ : state) {
    const map::LevelReport report = varnel::ReportLevel(files);
    benchmark::DoNotOptimize(map::ReportText(report).size());
    for (const map::ReportRow& row : report.rows)
      if (row.limit->name == "AllocBlock") blocks = row.figure;
  }
  state.counters["bytes"] = double(platform::ReadFileBytes(bsp).size());
  state.counters["AllocBlock"] = double(blocks);
}
BENCHMARK(BM_ReportOfA10MegabyteLevel)->Unit(benchmark::kMillisecond);

}  // namespace
