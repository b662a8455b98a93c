// Reading a generated level of 10,402 brushes into polygons and triangles, a
// pointfile of a million points, and drawing the leak: its path thinned to the
// screen and varnel-cli's picture of the three views.
#include <benchmark/benchmark.h>

#include "level_text.h"
#include "map/leak.h"
#include "map/leak_picture.h"
#include "map/map_file.h"
#include "map/plan_view.h"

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
