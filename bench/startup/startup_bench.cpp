// Start-up of VARNEL against a bare Qt Widgets window of the same size: each is
// started RUNS times (taking turns), timed from the start of the process until
// its window is on screen, and its resident memory read once the window is at
// rest. Prints the medians and VARNEL's ratio to the bare window.
//
//   varnel_startup_bench [RUNS]
//
// Runs on the platform QT_QPA_PLATFORM names, "offscreen" when unset; under
// xvfb-run with QT_QPA_PLATFORM=xcb it measures a real X server.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Run {
  double ms = 0;      // from the start of the process until the window is on screen
  double cpu_ms = 0;  // processor time of the whole run, less sensitive to a busy machine
  long rss_kb = 0;
};

// Starts the program and reads its "shown" and "rss <kB>" lines.
Run StartOnce(const char* program) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int quiet = open("/dev/null", O_WRONLY);  // Qt's start-up chatter
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  Run run;
  std::string text;
  char buffer[256];
  bool shown = false;
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
    if (!shown && text.find("shown\n") != std::string::npos) {
      shown = true;
      run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count();
    }
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  run.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  const auto rss = text.find("rss ");
  if (!shown || rss == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(std::string(program) + " did not show its window and quit");
  run.rss_kb = std::atol(text.c_str() + rss + 4);
  return run;
}

template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  struct Program {
    const char* name;
    const char* path;
    std::vector<double> ms;
    std::vector<double> cpu_ms;
    std::vector<long> rss;
  };
  Program programs[] = {{"bare window", BARE_WINDOW, {}, {}, {}},
                        {"VARNEL", VARNEL_PROBE, {}, {}, {}}};
  try {
    for (auto& p : programs) StartOnce(p.path);  // warm the file cache
    for (int i = 0; i < runs; ++i) {
      for (auto& p : programs) {
        const Run run = StartOnce(p.path);
        p.ms.push_back(run.ms);
        p.cpu_ms.push_back(run.cpu_ms);
        p.rss.push_back(run.rss_kb);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("platform %s, %d runs each, medians:\n", std::getenv("QT_QPA_PLATFORM"), runs);
  for (const auto& p : programs) {
    std::printf("  %-12s start-up %7.1f ms (processor %6.1f ms)   memory at rest %6.1f MB\n",
                p.name, Median(p.ms), Median(p.cpu_ms),
                static_cast<double>(Median(p.rss)) / 1024.0);
  }
  const Program& bare = programs[0];
  const Program& varnel = programs[1];
  std::printf("VARNEL / bare window: start-up %.2fx (processor %.2fx), memory %.2fx\n",
              Median(varnel.ms) / Median(bare.ms), Median(varnel.cpu_ms) / Median(bare.cpu_ms),
              static_cast<double>(Median(varnel.rss)) / static_cast<double>(Median(bare.rss)));
  if (std::string(std::getenv("QT_QPA_PLATFORM")) == "offscreen")
    std::printf(
        "(offscreen: no display, so the bare window costs next to nothing; the start-up that\n"
        " counts is on a display: xvfb-run -a -s \"-screen 0 1024x768x24\" env "
        "QT_QPA_PLATFORM=xcb %s)\n",
        argv[0]);
  return 0;
}
