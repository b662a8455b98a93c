// The compile console keeping up with a fast tool: runs varnel_counter_tool with
// its output to /dev/null, in varnel-console (offscreen, --exit-when-done), into
// the barest reader that keeps the output (varnel_counter_tool read) and into
// cat, one after the other, RUNS rounds (default 15) for each shape of output.
//
// Each figure is the tool's own time against its time alone with /dev/null:
// "best" is the best of the rounds against the best alone, "median" the median
// of each round's ratio against the same round alone (the tool's time on a
// machine shared with others swings from run to run, so one round is a poor
// figure on its own). The reader's and cat's figures say what any reader of a
// pipe costs the tool on this machine. Peak memory is the console's largest.
//
//   varnel_console_bench [BYTES [RUNS [SHAPE...]]]
//
// SHAPE is one of counters, flush, warnings, errors, long, bytes (see
// counter_tool.cpp); default all of them. Only the limits of the shapes a tool
// writes through stdio's buffer decide the exit status (flush is for
// information: each counter is a system call of its own): the median within 1.2
// times the tool's time alone, and under 150 MB. The median decides, as on a
// busy machine one quick round of the tool alone can make the best look poor.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "median.h"

namespace {

struct Measured {
  double tool_seconds = 0;  // as the tool measured itself
  long peak_kb = 0;         // the process started here, at its largest
};

double ReadSeconds(const std::string& path) {
  std::ifstream in(path);
  double seconds = -1;
  in >> seconds;
  return seconds;
}

// Runs argv in `folder` with stdout and stderr to `out` (or inherited when empty).
Measured Run(const std::vector<std::string>& argv, const std::string& folder,
             const std::string& out, const std::string& time_file) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    if (!out.empty()) {
      const int fd = ::open(out.c_str(), O_WRONLY);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Measured m;
  m.peak_kb = usage.ru_maxrss;
  m.tool_seconds = ReadSeconds(time_file);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || m.tool_seconds < 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", argv[0].c_str(), status);
    std::exit(1);
  }
  return m;
}

using varnel::bench::Median;

struct Shape {
  const char* name;
  const char* mode;  // the tool's SHAPE argument
  const char* what;
};
constexpr Shape kShapes[] = {
    {"counters", "", "\"\\r\" counters through stdio's buffer"},
    {"flush", "flush", "\"\\r\" counters, one write per counter"},
    {"warnings", "warnings", "9 lines in 10 warnings, every tenth a counter"},
    {"errors", "errors", "9 lines in 10 errors, every tenth a counter"},
    {"long", "long", "text without a line end"},
    {"bytes", "bytes", "warnings in Windows-1252, not UTF-8"},
};

}  // namespace

int main(int argc, char** argv) {
  const std::string bytes = argc > 1 ? argv[1] : "50000000";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  std::vector<std::string> wanted(argv + std::min(argc, 3), argv + argc);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("varnel-console-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string time_file = (folder / "tool-time").string();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  std::printf("varnel-console with a tool writing %s bytes, %d rounds\n", bytes.c_str(), runs);
  std::printf("%-9s %-46s %8s | %-22s | %-12s | %-12s\n", "", "", "", "console", "bare reader",
              "cat");
  std::printf("%-9s %-46s %8s | %5s %6s %9s | %5s %6s | %5s %6s\n", "shape", "", "alone s", "best",
              "median", "peak MB", "best", "median", "best", "median");
  bool ok = true;
  for (const Shape& shape : kShapes) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), shape.name) == wanted.end())
      continue;
    const std::string tool_line =
        "'" VARNEL_COUNTER_TOOL "' " + bytes + " '" + time_file + "' " + shape.mode;
    const std::vector<std::string> tool = {VARNEL_COUNTER_TOOL, bytes, time_file, shape.mode};
    std::ofstream((folder / "varnel.bat").string(), std::ios::binary)
        << "@\"" << VARNEL_COUNTER_TOOL << "\" " << bytes << " \"" << time_file << "\" "
        << shape.mode << "\r\n";
    const auto piped = [&](const std::string& reader) {
      return std::vector<std::string>{"/bin/sh", "-c", tool_line + " | " + reader};
    };
    const std::vector<std::string> bare = piped("'" VARNEL_COUNTER_TOOL "' read");
    const std::vector<std::string> cat = piped("cat >/dev/null");
    std::vector<double> alone, console, reader, catted;
    long peak_kb = 0;
    for (int round = 0; round < runs; ++round) {
      alone.push_back(Run(tool, folder.string(), "/dev/null", time_file).tool_seconds);
      const Measured in_console = Run({VARNEL_CONSOLE, "--exit-when-done", "varnel.bat"},
                                      folder.string(), "/dev/null", time_file);
      console.push_back(in_console.tool_seconds);
      peak_kb = std::max(peak_kb, in_console.peak_kb);
      reader.push_back(Run(bare, folder.string(), "", time_file).tool_seconds);
      catted.push_back(Run(cat, folder.string(), "", time_file).tool_seconds);
    }
    const auto best = [&](const std::vector<double>& seconds) {
      return *std::min_element(seconds.begin(), seconds.end()) /
             *std::min_element(alone.begin(), alone.end());
    };
    const auto median = [&](const std::vector<double>& seconds) {
      std::vector<double> ratios;
      for (std::size_t i = 0; i < seconds.size(); ++i) ratios.push_back(seconds[i] / alone[i]);
      return Median(ratios);
    };
    const double peak_mb = double(peak_kb) / 1024;
    const bool counts = std::string(shape.name) != "flush";
    const bool within = median(console) <= 1.2 && peak_mb < 150;
    std::printf("%-9s %-46s %8.3f | %5.2f %6.2f %9.1f | %5.2f %6.2f | %5.2f %6.2f%s\n", shape.name,
                shape.what, *std::min_element(alone.begin(), alone.end()), best(console),
                median(console), peak_mb, best(reader), median(reader), best(catted),
                median(catted),
                !counts  ? "  (for information)"
                : within ? ""
                         : "  OVER (limits 1.20, 150 MB)");
    std::fflush(stdout);
    if (counts && !within) ok = false;
  }
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
