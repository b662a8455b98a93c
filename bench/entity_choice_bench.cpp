// The choice between an entity-only and a full compile on a level of 9 MB:
// 200 brushes of 512 faces each (prisms of 510 sides) in a room. The choice
// reads the level without building polygons; building them, as the views do,
// is measured beside it for comparison. varnel-cli compile --print as a
// whole, in process: the settings loaded, the level read, the batch written
// out; once without a record of a last compile and once with one whose .bsp
// is the level's (the choice then reads and compares the whole record).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "cli/cli.h"
#include "compile/entity_compile.h"
#include "level_text.h"
#include "map/level_digest.h"
#include "map/map_file.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

namespace map = varnel::map;

// A prism of `sides` sides round (x, y) from z 0 to 128, and its top and bottom.
std::string Prism(double x, double y, int sides) {
  std::string out = "{\n";
  char line[256];
  const double r = 24, pi = 3.14159265358979323846;
  for (int i = 0; i < sides; ++i) {
    const double a = 2 * pi * i / sides, b = 2 * pi * (i + 1) / sides;
    const double ax = x + r * std::cos(a), ay = y + r * std::sin(a);
    const double bx = x + r * std::cos(b), by = y + r * std::sin(b);
    std::snprintf(line, sizeof line,
                  "( %.3f %.3f 0 ) ( %.3f %.3f 128 ) ( %.3f %.3f 0 ) grey 0 0 0 1 1\n", ax, ay, ax,
                  ay, bx, by);
    out += line;
  }
  std::snprintf(line, sizeof line,
                "( %.0f %.0f 128 ) ( %.0f %.0f 128 ) ( %.0f %.0f 128 ) grey 0 0 0 1 1\n", x, y, x,
                y + 1, x + 1, y);
  out += line;
  std::snprintf(line, sizeof line,
                "( %.0f %.0f 0 ) ( %.0f %.0f 0 ) ( %.0f %.0f 0 ) grey 0 0 0 1 1\n", x, y, x + 1, y,
                x, y + 1);
  return out + line + "}\n";
}

const std::string& ManyFaces() {
  static const std::string text = [] {
    std::string level = varnel::bench::LevelText(2, false);
    // The prisms go into the worldspawn, before its closing brace.
    std::string prisms;
    for (int i = 0; i < 200; ++i) prisms += Prism(64 + 56 * (i % 16), 64 + 56 * (i / 16), 510);
    const std::size_t world_end = level.find("}\n{\n\"classname\"");
    return level.insert(world_end, prisms);
  }();
  return text;
}

void BM_DigestLevel(benchmark::State& state) {
  const map::Polygons polygons = state.range(0) != 0 ? map::Polygons::kBuild : map::Polygons::kSkip;
  const std::string& text = ManyFaces();
  for (auto _ : state) {
    const map::LevelDigest digest = map::DigestLevel(map::ReadMap(text, polygons));
    benchmark::DoNotOptimize(digest.brushes);
  }
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
// 0: without polygons, as the choice reads; 1: with them.
BENCHMARK(BM_DigestLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompilePrint(benchmark::State& state) {
  varnel::testing::TempDir dir;
  std::filesystem::create_directories(dir / "tools");
  const std::string level = dir.Write("maps/many.map", ManyFaces());
  const std::string settings =
      dir.Write("many.ini", "[files]\r\nmap=" + level + "\r\nbsp=" + (dir / "game") +
                                "\r\ntools=" + (dir / "tools") + "\r\n");
  if (state.range(0) != 0) {
    // A record of a compile of this very level, whose .bsp is there.
    varnel::LevelSettings s;
    s.map = level;
    s.tools_folder = dir / "tools";
    s.bsp_folder = dir / "game";
    dir.Write("maps/many.bsp", "compiled");
    varnel::CompileChoice choice = varnel::ChooseCompile(s, dir.path(), {});
    varnel::KeepCompiledFrom(s, dir.path(), {}, choice);
  }
  const std::vector<std::string> args = {dir / "varnel-cli", "compile", "--print", settings};
  for (auto _ : state) {
    std::ostringstream out, err;
    std::istringstream in;
    varnel::cli::CliIo io{out, err, in};
    if (varnel::cli::RunCli(args, io) != 0) state.SkipWithError(err.str().c_str());
  }
}
BENCHMARK(BM_CompilePrint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
