// Speed of the work a COMPILE does before anything is launched.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "compile/console_feed.h"
#include "compile/stage_lines.h"
#include "platform/platform.h"
#include "settings/settings_file.h"
#include "support/temp_dir.h"

namespace {

void BM_AllStageLines(benchmark::State& state) {
  varnel::LevelSettings settings;
  settings.tools_folder = "/tools";
  settings.map = "/maps/castle.map";
  settings.zhlt = true;
  for (const auto& row : varnel::OptionCatalogue()) {
    if (row.kind == varnel::OptionKind::Switch || row.kind == varnel::OptionKind::WadInclude)
      settings.Option(row).on = true;
    if (row.kind == varnel::OptionKind::Value) settings.Option(row).text = "4";
  }
  settings.wads.assign(static_cast<std::size_t>(state.range(0)), "some textures.wad");
  for (auto _ : state) {
    for (auto stage : varnel::kStages) benchmark::DoNotOptimize(varnel::StageLine(settings, stage));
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
  varnel::LevelSettings settings;
  settings.wads.assign(100, "some textures.wad");
  for (auto _ : state) varnel::SaveSettings(dir / "varnel.ini", dir.path(), settings);
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

// The compile console's work on a tool's output, read in pipe-sized chunks,
// made into lines, classified, logged and indexed.
void FeedOutput(benchmark::State& state, const std::string& output) {
  for (auto _ : state) {
    varnel::ConsoleFeed feed({});
    for (std::size_t at = 0; at < output.size(); at += 65536)
      feed.Output(std::string_view(output).substr(at, 65536));
    feed.Flush();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(output.size()));
}

// "\r" counters, a line now and then.
void BM_ConsoleFeedCounters(benchmark::State& state) {
  std::string output;
  for (int run = 0; output.size() < 8u << 20; ++run) {
    char text[64];
    for (int i = 0; i <= 20000; ++i)
      output.append(text,
                    std::size_t(std::snprintf(text, sizeof text, "\rCreateBrush: %6d / 20000", i)));
    output += "\nWarning: texture axis perpendicular to face\n";
  }
  FeedOutput(state, output);
}
BENCHMARK(BM_ConsoleFeedCounters)->Unit(benchmark::kMillisecond)->UseRealTime();

// A flood of warnings: a line each, every tenth a counter.
void BM_ConsoleFeedWarnings(benchmark::State& state) {
  std::string output;
  char text[64];
  for (int line = 0; output.size() < 8u << 20; ++line) {
    output.append(text, std::size_t(std::snprintf(
                            text, sizeof text,
                            line % 10 == 9 ? "\rMakeFaceEdges: %7d / 1000000\n"
                                           : "Warning: brush %7d: texture axis perpendicular\n",
                            line)));
  }
  FeedOutput(state, output);
}
BENCHMARK(BM_ConsoleFeedWarnings)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
