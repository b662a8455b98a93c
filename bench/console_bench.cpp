// The compile console keeping up with a fast tool: runs varnel_counter_tool with
// its output to /dev/null, in varnel-console (offscreen, --exit-when-done) and
// piped into cat, one after the other, RUNS rounds (default 15) for each shape of
// output. The tool's time on a machine shared with others swings from run to run
// by more than the console costs it, so each round's ratio is taken against the
// tool's time alone in the same round: the figure is the median of those ratios
// (and the best round beside it), with the console's largest peak memory. The
// cat column is the same median for the tool piped into cat (to /dev/null): what
// any reader of a pipe costs it on this machine.
//
//   varnel_console_bench [BYTES [RUNS [SHAPE...]]]
//
// SHAPE is one of counters, flush, warnings, errors, long, bytes (see
// counter_tool.cpp); default all of them. Only the limits of the shapes a tool
// writes through stdio's buffer decide the exit status (flush is for
// information: each counter is a system call of its own).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Measured {
  double tool_seconds = 0;  // as the tool measured itself
  double wall_seconds = 0;  // the whole process started here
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
  const auto start = std::chrono::steady_clock::now();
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
  m.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.peak_kb = usage.ru_maxrss;
  m.tool_seconds = ReadSeconds(time_file);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || m.tool_seconds < 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", argv[0].c_str(), status);
    std::exit(1);
  }
  return m;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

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
  std::printf("%-9s %-46s %9s %7s %7s %9s %7s\n", "shape", "", "alone s", "ratio", "best",
              "peak MB", "| cat");
  bool ok = true;
  for (const Shape& shape : kShapes) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), shape.name) == wanted.end())
      continue;
    const std::vector<std::string> tool = {VARNEL_COUNTER_TOOL, bytes, time_file, shape.mode};
    std::ofstream((folder / "varnel.bat").string(), std::ios::binary)
        << "@\"" << VARNEL_COUNTER_TOOL << "\" " << bytes << " \"" << time_file << "\" "
        << shape.mode << "\r\n";
    // The same tool into the plainest reader there is.
    const std::vector<std::string> cat = {"/bin/sh", "-c",
                                          "'" VARNEL_COUNTER_TOOL "' " + bytes + " '" + time_file +
                                              "' " + shape.mode + " | cat >/dev/null"};
    std::vector<double> alone_seconds, ratios, cat_ratios;
    long peak_kb = 0;
    for (int round = 0; round < runs; ++round) {
      const Measured alone = Run(tool, folder.string(), "/dev/null", time_file);
      const Measured console = Run({VARNEL_CONSOLE, "--exit-when-done", "varnel.bat"},
                                   folder.string(), "/dev/null", time_file);
      const Measured piped = Run(cat, folder.string(), "", time_file);
      alone_seconds.push_back(alone.tool_seconds);
      ratios.push_back(console.tool_seconds / alone.tool_seconds);
      cat_ratios.push_back(piped.tool_seconds / alone.tool_seconds);
      peak_kb = std::max(peak_kb, console.peak_kb);
    }
    const double ratio = Median(ratios);
    const double peak_mb = double(peak_kb) / 1024;
    const bool counts = std::string(shape.name) != "flush";
    const bool within = ratio <= 1.2 && peak_mb < 150;
    std::printf("%-9s %-46s %9.3f %7.2f %7.2f %9.1f %7.2f%s\n", shape.name, shape.what,
                Median(alone_seconds), ratio, *std::min_element(ratios.begin(), ratios.end()),
                peak_mb, Median(cat_ratios),
                !counts  ? "  (for information)"
                : within ? ""
                         : "  OVER (limits 1.20, 150 MB)");
    std::fflush(stdout);
    if (counts && !within) ok = false;
  }
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
