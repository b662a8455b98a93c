// From the save to the game: a level of 5 x 5 lit rooms (make_level.py) is
// compiled once in full; then, round by round, its player start is moved and
// the level saved while varnel-cli watch runs, and the time is taken from the
// save until the compiled level has been copied into the game's folder: once
// as watch does it by default (only entities changed: an entity-only compile)
// and once with --full. Both include the watch's quiet while after the save.
// The entity-only compile must be at least 20 times as fast. Best and median
// of RUNS rounds.
//
//   varnel_onlyents_bench [TOOLS [LEVELS [RUNS]]]
//
// TOOLS is the folder of hlcsg, hlbsp, hlvis and hlrad (default $VARNEL_TOOLS),
// LEVELS the folder of make_level.py and varnel.wad (default $VARNEL_LEVELS).
// Without them it says so and skips (exit 0). Exit 1 when the figure misses
// its mark or a compile fails.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "median.h"
#include "platform/file_watch.h"
#include "platform/platform.h"
#include "real_level.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The level with its player start moved `step` units east.
std::string Moved(const std::string& level, int step) {
  const std::string mark = "\"info_player_start\"\n\"origin\" \"";
  std::string text = level;
  const std::size_t at = text.find(mark);
  if (at == std::string::npos) return text;
  const std::size_t number = at + mark.size();
  const std::size_t end = text.find(' ', number);
  const int x = std::atoi(text.substr(number, end - number).c_str());
  return text.replace(number, end - number, std::to_string(x + step));
}

struct Bench {
  std::string program, settings, map, game_bsp;
  std::string level_text;

  int Cli(const std::vector<std::string>& args, std::function<bool()> keep = {}) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::ostringstream out, err;
    std::istringstream in;
    varnel::cli::CliIo io{out, err, in, false, false, {}, nullptr, std::nullopt, std::move(keep)};
    const int status = varnel::cli::RunCli(all, io);
    if (status != 0) std::cerr << out.str() << err.str();
    return status;
  }

  // Seconds from the save until the compiled level is in the game's folder;
  // negative when the compile failed or took too long.
  double SaveToGame(bool full, int step) {
    const platform::FileLook before = platform::LookAt(game_bsp);
    std::atomic<bool> watching{false};
    std::atomic<bool> done{false};
    std::atomic<bool> copied{false};
    auto ended = std::chrono::steady_clock::time_point::max();
    std::thread watch([&] {
      std::vector<std::string> args{"watch"};
      if (full) args.push_back("--full");
      args.push_back(settings);
      Cli(args, [&] {
        watching = true;
        if (platform::LookAt(game_bsp) != before) {
          ended = std::chrono::steady_clock::now();
          copied = true;
          return false;
        }
        return !done.load();
      });
    });
    while (!watching) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto saved = std::chrono::steady_clock::now();
    platform::WriteFileBytes(map, Moved(level_text, step));
    const auto limit = saved + std::chrono::minutes(10);
    while (!copied && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    done = true;
    watch.join();
    if (!copied) return -1;
    return std::chrono::duration<double>(ended - saved).count();
  }
};

using varnel::bench::Median;

}  // namespace

int main(int argc, char** argv) {
  const std::optional<varnel::bench::RealTools> real =
      varnel::bench::FindRealTools(argc, argv, "varnel_onlyents_bench");
  if (!real) return 0;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

  // VARNEL's folder with its settings, the tools, the level and the game's folder.
  varnel::testing::TempDir dir;
  const std::string tools = dir.path() + "tools";
  fs::create_directories(dir.path() + "game/maps");
  Bench bench;
  bench.program = dir.path() + "varnel-cli";
  bench.map = varnel::bench::MakeRoomsLevel(*real, dir.path(), 5);
  bench.game_bsp = dir.path() + "game/maps/rooms.bsp";
  if (bench.map.empty()) return 1;
  bench.level_text = ReadAll(bench.map);
  bench.settings = dir.Write("varnel.ini", "[files]\r\nmap=" + bench.map + "\r\nbsp=" + dir.path() +
                                               "game/maps\r\n" + "tools=" + tools +
                                               "\r\n[tools]\r\nqcsgName=hlcsg\r\nqbsp2Name="
                                               "hlbsp\r\nvisName=hlvis\r\nqradName=hlrad\r\n");
  std::cout << "From the save of a level of 5 x 5 lit rooms whose player start moved to the "
               "compiled level in the game's folder, "
            << platform::LogicalProcessors() << " logical processors, " << runs << " rounds\n";
  if (bench.Cli({"compile", bench.settings}) != 0) {
    std::cerr << "the first full compile failed\n";
    return 1;
  }

  std::vector<double> entities, full;
  for (int r = 0; r < runs; ++r) {
    // Interleaved, so a change in the machine's load falls on both.
    const double e = bench.SaveToGame(false, 16 * (2 * r + 1));
    const double f = bench.SaveToGame(true, 16 * (2 * r + 2));
    if (e < 0 || f < 0) {
      std::cerr << "a compile failed or did not end\n";
      return 1;
    }
    std::printf("  round %d: entity-only %7.3f s, full %7.2f s\n", r + 1, e, f);
    entities.push_back(e);
    full.push_back(f);
  }
  const double best_e = *std::min_element(entities.begin(), entities.end());
  const double best_f = *std::min_element(full.begin(), full.end());
  const double ratio = best_f / best_e;
  std::printf("  entity-only (watch): best %7.3f s, median %7.3f s\n", best_e, Median(entities));
  std::printf("  full (watch --full): best %7.2f s, median %7.2f s\n", best_f, Median(full));
  std::printf("  the entity-only compile is %.1fx as fast (at least 20x): %s\n", ratio,
              ratio >= 20 ? "ok" : "MISSED");
  return ratio >= 20 ? 0 : 1;
}
