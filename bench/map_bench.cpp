// Reading a generated level of 10,402 brushes into polygons and triangles, a
// pointfile of a million points, and drawing the leak: its path thinned to the
// screen and varnel-cli's picture of the three views. The WAD check on large
// levels, and varnel-cli leak on paths of many points and a long entity name.
#include <benchmark/benchmark.h>

#include <sstream>

#include "cli/cli.h"
#include "level_text.h"
#include "map/leak.h"
#include "map/leak_picture.h"
#include "map/map_file.h"
#include "map/plan_view.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

namespace map = varnel::map;

const std::string& BigLevel() {
  static const std::string text = varnel::bench::LevelText(46, true);
  return text;
}

const std::string& MillionPoints() {
  static const std::string text = varnel::bench::PathText(46, 1000000);
  return text;
}

void BM_ReadAndTriangulateLevel(benchmark::State& state) {
  const std::string& text = BigLevel();
  std::size_t brushes = 0, triangles = 0;
  for (auto _ : state) {
    const map::MapFile level = map::ReadMap(text);
    std::vector<map::Vec3> corners;
    triangles = map::Triangulate(level, corners);
    brushes = level.entities[0].brushes.size();
    benchmark::DoNotOptimize(corners.data());
  }
  state.counters["brushes"] = static_cast<double>(brushes);
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_ReadAndTriangulateLevel)->Unit(benchmark::kMillisecond);

void BM_ReadPointfile(benchmark::State& state) {
  const std::string& text = MillionPoints();
  for (auto _ : state) benchmark::DoNotOptimize(map::ReadPointfile(text).size());
}
BENCHMARK(BM_ReadPointfile)->Unit(benchmark::kMillisecond);

void BM_ThinPathToScreen(benchmark::State& state) {
  const map::MapFile level = map::ReadMap(BigLevel());
  const map::Leak leak = map::FindLeak(level, map::ReadPointfile(MillionPoints()));
  const map::Frame frame = map::FitToLeak(leak, map::PlanView::kTop, 800, 600);
  std::size_t kept = 0;
  for (auto _ : state) kept = map::ScreenPath(leak.path, map::PlanView::kTop, frame).size();
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_ThinPathToScreen)->Unit(benchmark::kMillisecond);

void BM_FindLeakOfAMillionPoints(benchmark::State& state) {
  const map::MapFile level = map::ReadMap(BigLevel());
  const std::vector<map::Vec3> path = map::ReadPointfile(MillionPoints());
  for (auto _ : state) benchmark::DoNotOptimize(map::FindLeak(level, path).hole);
}
BENCHMARK(BM_FindLeakOfAMillionPoints)->Unit(benchmark::kMillisecond);

void BM_CliPicture(benchmark::State& state) {
  const map::MapFile level = map::ReadMap(BigLevel());
  const map::Leak leak = map::FindLeak(level, map::ReadPointfile(MillionPoints()));
  for (auto _ : state)
    benchmark::DoNotOptimize(map::EncodePng(map::DrawLeakPicture(level, leak)).size());
}
BENCHMARK(BM_CliPicture)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_ViewEdgesOfThreeViews(benchmark::State& state) {
  const map::MapFile level = map::ReadMap(BigLevel());
  std::size_t edges = 0;
  for (auto _ : state) {
    edges = 0;
    for (map::PlanView view : map::kPlanViews) edges += map::ViewEdges(level, view).world.size();
  }
  state.counters["edges"] = static_cast<double>(edges);
}
BENCHMARK(BM_ViewEdgesOfThreeViews)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The WAD check before a compile on a level of about 10 MB (62 x 62 rooms) and
// of about 200 MB (270 x 270): with its "wad" key among the worldspawn's
// first keys, as editors write it, and with none, where every brush of the
// worldspawn is passed over to its end.
void BM_LevelWadKey(benchmark::State& state) {
  static varnel::testing::TempDir dir;
  const int rooms = static_cast<int>(state.range(0));
  const bool key = state.range(1) != 0;
  const std::string name = std::to_string(rooms) + (key ? "-wad.map" : ".map");
  const std::string path = dir / name;
  if (!platform::FileExists(path)) {
    std::string text = varnel::bench::LevelText(rooms, true);
    if (key) text.insert(text.find('\n', 2) + 1, "\"wad\" \"\\half-life\\valve\\halflife.wad\"\n");
    dir.Write(name, text);
  }
  std::string wad;
  for (auto _ : state) wad = map::LevelWadKey(path);
  if (wad != (key ? "\\half-life\\valve\\halflife.wad" : "")) state.SkipWithError("wrong key");
}
BENCHMARK(BM_LevelWadKey)
    ->Args({62, 1})
    ->Args({270, 1})
    ->Args({62, 0})
    ->Args({270, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// varnel-cli leak --png as a whole, in process, on files: 0, ten million
// points at random over the level of 10,402 brushes, each line across the
// picture; 1, a million points on that level whose path goes down through
// the floor at every other point; 2, a level of 3 x 3 rooms with an entity
// whose name is 10 MB long. Peak memory: the same files with
// /usr/bin/time -v varnel-cli leak --png (see the README).
void BM_LeakCommand(benchmark::State& state) {
  varnel::testing::TempDir dir;
  const int shape = static_cast<int>(state.range(0));
  if (shape == 0) {
    dir.Write("level.map", varnel::bench::LevelText(46, true));
    dir.Write("level.pts", varnel::bench::RandomPathText(46, 10000000));
  } else if (shape == 1) {
    dir.Write("level.map", varnel::bench::LevelText(46, true));
    dir.Write("level.pts", varnel::bench::FloorPathText(46, 1000000));
  } else {
    dir.Write("level.map", varnel::bench::LevelText(3, true) + "{\n\"classname\" \"" +
                               std::string(10 << 20, 'x') + "\"\n\"origin\" \"1336 1336 64\"\n}\n");
    dir.Write("level.pts", varnel::bench::PathText(3, 3000));
  }
  const std::vector<std::string> args = {"varnel-cli", "leak", "--png", dir / "leak.png",
                                         dir / "level.map"};
  for (auto _ : state) {
    std::ostringstream out, err;
    std::istringstream in;
    varnel::cli::CliIo io{out, err, in};
    if (varnel::cli::RunCli(args, io) != 0) state.SkipWithError(err.str().c_str());
  }
}
BENCHMARK(BM_LeakCommand)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
