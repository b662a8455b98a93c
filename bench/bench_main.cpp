// Speed of the work a COMPILE does before anything is launched.
#include <benchmark/benchmark.h>

#include "compile/catalogue.h"
#include "platform/platform.h"
#include "support/fake_env.h"
#include "support/temp_dir.h"

namespace {

void BM_AllStageLines(benchmark::State& state) {
  varnel::testing::FakeEnv env;
  env.ui.SetText("edTools", "/tools");
  env.ui.SetText("edMAP", "/maps/castle.map");
  env.ui.SetChecked("btnZHLT", true);
  for (const auto& row : varnel::OptionCatalogue()) {
    if (row.kind == varnel::OptionKind::Switch) env.ui.SetChecked(row.control, true);
    if (row.kind == varnel::OptionKind::Value) env.ui.SetText(row.control, "4");
  }
  env.ui.SetItems("listWAD", std::vector<std::string>(static_cast<std::size_t>(state.range(0)),
                                                      "some textures.wad"));
  env.ui.SetChecked("btnQCSGWadinclude", true);
  for (auto _ : state) {
    for (auto stage : varnel::kStages) benchmark::DoNotOptimize(env.logic.CommandLine(stage));
  }
}
BENCHMARK(BM_AllStageLines)->Arg(0)->Arg(10)->Arg(1000);

// A whole copy of a level's map, as UPDATE and ROLL-BACK make it: written beside
// the target, flushed to disk and renamed. Argument: the map's size in KiB.
void BM_CopyMapWhole(benchmark::State& state) {
  varnel::testing::TempDir dir;
  const std::string map =
      dir.Write("castle.map", std::string(static_cast<std::size_t>(state.range(0)) * 1024, 'm'));
  const std::string version = dir / "castle001.map";
  for (auto _ : state) benchmark::DoNotOptimize(platform::CopyFile(map, version));
  state.SetBytesProcessed(state.iterations() * state.range(0) * 1024);
}
BENCHMARK(BM_CopyMapWhole)->Arg(400)->Arg(8192)->Unit(benchmark::kMillisecond);

// The settings save at exit and on every click of "ZHLT Support ON": the settings
// file and the WAD list, each written durably.
void BM_SaveSettings(benchmark::State& state) {
  varnel::testing::TempDir dir;
  varnel::testing::FakeEnv env;
  env.logic.ProgramDir = dir.path();
  env.ui.SetItems("listWAD", std::vector<std::string>(100, "some textures.wad"));
  for (auto _ : state) env.logic.SaveSettings(dir / "varnel.ini");
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
