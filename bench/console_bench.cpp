// The compile console keeping up with a fast tool: runs varnel_counter_tool (50 MB
// of "\r" counters) once with its output to /dev/null and once in varnel-console
// (offscreen, --exit-when-done), and prints how much longer the tool took in the
// console and the console's peak memory.
//
//   varnel_console_bench [BYTES]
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

// The best of nine runs: the least disturbed by the rest of the machine.
Measured Best(const std::vector<std::string>& argv, const std::string& folder,
              const std::string& out, const std::string& time_file) {
  Measured best;
  for (int i = 0; i < 9; ++i) {
    const Measured m = Run(argv, folder, out, time_file);
    if (i == 0 || m.tool_seconds < best.tool_seconds) best = m;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string bytes = argc > 1 ? argv[1] : "50000000";
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("varnel-console-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string time_file = (folder / "tool-time").string();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

  std::printf("varnel-console with a tool writing %s bytes of \"\\r\" counters\n", bytes.c_str());
  bool ok = true;
  for (const char* mode : {"", "flush"}) {
    const std::vector<std::string> tool = {VARNEL_COUNTER_TOOL, bytes, time_file, mode};
    const Measured alone = Best(tool, folder.string(), "/dev/null", time_file);
    std::ofstream((folder / "varnel.bat").string(), std::ios::binary)
        << "@\"" << VARNEL_COUNTER_TOOL << "\" " << bytes << " \"" << time_file << "\" " << mode
        << "\r\n";
    const Measured console = Best({VARNEL_CONSOLE, "--exit-when-done", "varnel.bat"},
                                  folder.string(), "/dev/null", time_file);
    const double ratio = console.tool_seconds / alone.tool_seconds;
    const double peak_mb = double(console.peak_kb) / 1024;
    std::printf(
        "%s\n  tool alone, output to /dev/null: %.3f s\n"
        "  tool in the console:             %.3f s  ratio %.2f (limit 1.20)\n"
        "  console from start to exit:      %.3f s  ratio %.2f\n"
        "  console peak memory:             %.1f MB  ratio %.2f of 300 MB\n",
        *mode ? "one write per counter (fflush after each):" : "output through stdio's buffer:",
        alone.tool_seconds, console.tool_seconds, ratio, console.wall_seconds,
        console.wall_seconds / alone.wall_seconds, peak_mb, peak_mb / 300);
    if (!*mode) ok = ratio <= 1.2 && peak_mb < 300;
  }
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
