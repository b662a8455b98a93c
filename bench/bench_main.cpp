// Speed of the work a COMPILE does before anything is launched.
#include <benchmark/benchmark.h>

#include "compile/catalogue.h"
#include "support/fake_env.h"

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

}  // namespace

BENCHMARK_MAIN();
