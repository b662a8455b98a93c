// Every core on Linux: VIS and RAD of a level of 5 x 5 lit rooms, compiled with
// the real tools' Linux build, three ways:
//   - as COMPILE runs them with the threads fields empty (VARNEL writes
//     -threads N, N the logical processors),
//   - as COMPILE runs them with the threads fields set to 1,
//   - started by hand with -threads N, without VARNEL.
// The first must be at least 1.7 times as fast as the second on two cores, and
// within 5% of the third. The best of RUNS runs of each counts.
//
//   varnel_threads_bench [TOOLS [LEVELS [RUNS]]]
//
// TOOLS is the folder of hlcsg, hlbsp, hlvis and hlrad (default $VARNEL_TOOLS),
// LEVELS the folder of make_level.py and varnel.wad (default $VARNEL_LEVELS).
// Without them it says so and skips (exit 0). Exit 1 when a figure misses its
// mark or a tool fails.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "compile/batch_runner.h"
#include "compile/stage_lines.h"
#include "compile/tool_finder.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "real_level.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using varnel::bench::kRealTools;
constexpr int kRooms = 5;

struct QuietEvents : varnel::BatchEvents {
  void LineStarted(int, const varnel::BatchLine&) override {}
  void Output(std::string_view) override {}
  void LineFinished(const varnel::LineResult&) override {}
  void BatchFinished(const varnel::BatchResult&) override {}
};

// The files BSP leaves for VIS and RAD, put back before every timed run: VIS
// refuses a level it has already worked on.
class Snapshot {
 public:
  Snapshot(const fs::path& level_dir, const std::string& name)
      : dir_(level_dir), keep_(level_dir / "after-bsp"), name_(name) {
    fs::create_directories(keep_);
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.is_regular_file() && Ours(entry.path()))
        fs::copy_file(entry.path(), keep_ / entry.path().filename());
  }
  void Restore() const {
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.is_regular_file() && Ours(entry.path())) fs::remove(entry.path());
    for (const auto& entry : fs::directory_iterator(keep_))
      fs::copy_file(entry.path(), dir_ / entry.path().filename());
  }

 private:
  bool Ours(const fs::path& p) const { return p.stem() == name_ && p.extension() != ".map"; }
  fs::path dir_, keep_;
  std::string name_;
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// One tool by hand, to its end; false when it failed.
bool RunTool(const std::string& tool, const std::vector<std::string>& args,
             const std::string& folder) {
  platform::ProcessRun run;
  run.argv = {tool};
  run.argv.insert(run.argv.end(), args.begin(), args.end());
  run.folder = folder;
  run.output = [](std::string_view) {};
  const platform::ProcessOutcome outcome = platform::RunProcess(run);
  if (!outcome.started || outcome.exit_code != 0) {
    std::cerr << tool << " failed (" << outcome.exit_code << ") " << outcome.error << '\n';
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<varnel::bench::RealTools> real =
      varnel::bench::FindRealTools(argc, argv, "varnel_threads_bench");
  if (!real) return 0;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

  varnel::testing::TempDir dir;
  const std::string tools = dir.path() + "tools";
  const std::string level_dir = dir.path() + "level";
  const std::string map = varnel::bench::MakeRoomsLevel(*real, dir.path(), kRooms);
  if (map.empty()) return 1;
  const std::string level = level_dir + "/rooms";
  if (!RunTool(tools + "/hlcsg", {level}, tools) || !RunTool(tools + "/hlbsp", {level}, tools))
    return 1;
  const Snapshot after_bsp(level_dir, "rooms");

  // VIS and RAD as COMPILE writes and runs them.
  varnel::LevelSettings settings;
  settings.map = map;
  settings.tools_folder = tools;
  for (std::size_t i = 0; i < 4; ++i) settings.tool_names[i] = kRealTools[i];
  for (varnel::Stage stage : {varnel::Stage::Csg, varnel::Stage::Bsp})
    settings.Option(varnel::StageToggle(stage)).on = false;
  const auto compile = [&](const std::string& threads) {
    varnel::LevelSettings s = settings;
    for (const char* stage : {"vis", "qrad"})
      s.Option(*varnel::FindOptionBySetting(stage, "threads")).text = threads;
    const std::string batch = platform::JoinLines(varnel::StageBatch(s, varnel::ToolRunFor(s)));
    QuietEvents events;
    varnel::BatchRunner runner(events);
    const auto start = std::chrono::steady_clock::now();
    const varnel::BatchResult result = runner.Run(batch, {tools, {}});
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    return result.any_failed ? -1.0 : seconds;
  };
  const int n = platform::LogicalProcessors();
  const auto by_hand = [&] {
    const std::vector<std::string> args = {"-threads", std::to_string(n), level};
    const auto start = std::chrono::steady_clock::now();
    const bool ok =
        RunTool(tools + "/hlvis", args, tools) && RunTool(tools + "/hlrad", args, tools);
    return ok ? Seconds(std::chrono::steady_clock::now() - start) : -1.0;
  };

  {
    varnel::LevelSettings s = settings;
    std::cout << "VIS and RAD of " << kRooms << " x " << kRooms << " lit rooms, " << n
              << " logical processors, best of " << runs << " runs\n"
              << "  fields empty, as VARNEL writes it: "
              << varnel::StageLine(s, varnel::Stage::Rad, varnel::ToolRunFor(s)) << '\n';
  }
  double empty = 1e30, one = 1e30, hand = 1e30;
  for (int r = 0; r < runs; ++r) {
    // Interleaved, so a change in the machine's load falls on all three; each
    // starts from what BSP left.
    const auto fresh = [&](auto run) {
      after_bsp.Restore();
      return run();
    };
    const double figures[3] = {fresh([&] { return compile(""); }),
                               fresh([&] { return compile("1"); }), fresh(by_hand)};
    for (double f : figures) {
      if (f < 0) {
        std::cerr << "a tool failed\n";
        return 1;
      }
    }
    empty = std::min(empty, figures[0]);
    one = std::min(one, figures[1]);
    hand = std::min(hand, figures[2]);
  }

  const double speedup = one / empty;
  const double off_hand = empty / hand - 1.0;
  std::printf("  threads fields empty (-threads %d): %8.2f s\n", n, empty);
  std::printf("  threads fields 1:                   %8.2f s\n", one);
  std::printf("  by hand with -threads %d:            %8.2f s\n", n, hand);
  const bool fast = n < 2 || speedup >= 1.7;
  const bool close = std::abs(off_hand) <= 0.05;
  std::printf("  empty against 1 thread: %.2fx (at least 1.7x on 2 cores%s): %s\n", speedup,
              n < 2 ? "; one processor here, not judged" : "", fast ? "ok" : "MISSED");
  std::printf("  empty against by hand:  %+.1f%% (within 5%%): %s\n", off_hand * 100,
              close ? "ok" : "MISSED");
  return fast && close ? 0 : 1;
}
