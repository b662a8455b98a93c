// Start-up of VARNEL against a bare Qt Widgets window of the same size: each is
// started RUNS times (taking turns), timed from the start of the process until
// its window is on screen, and its resident memory read once the window is at
// rest. Prints the medians and VARNEL's ratio to the bare window.
//
//   varnel_startup_bench [RUNS]
//   varnel_startup_bench --map [RUNS]
//
// Runs on the platform QT_QPA_PLATFORM names, "offscreen" when unset; under
// xvfb-run with QT_QPA_PLATFORM=xcb it measures a real X server.
//
// --map (9 runs unless told) times each start from the exec to the X server's
// map of the program's window, as a desktop sees it: both programs run in turn
// on one X server that stays up for the whole benchmark ($DISPLAY, else an Xvfb
// started for it), each run from a fresh folder holding the program alone, so
// VARNEL starts as on its first day. A new X server per run would let both
// programs pay for the server's own start-up and hide part of the difference.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef VARNEL_BENCH_XCB
#include <xcb/xcb.h>
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

#ifdef VARNEL_BENCH_XCB
// The X server's word that a program's top-level window is mapped: the root
// window's MapNotify events, the window's owner told by its _NET_WM_PID.
class MapWatch {
 public:
  MapWatch() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_))
      throw std::runtime_error("cannot connect to the X server");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    const char name[] = "_NET_WM_PID";
    auto* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
    if (!reply) throw std::runtime_error("the X server has no _NET_WM_PID");
    pid_atom_ = reply->atom;
    std::free(reply);
    xcb_flush(connection_);
  }
  ~MapWatch() { xcb_disconnect(connection_); }
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  int fd() const { return xcb_get_file_descriptor(connection_); }

  // Takes the events that have come; true when one maps a top-level window of
  // `pid`.
  bool Mapped(pid_t pid) {
    bool mapped = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        mapped = mapped || (!map->override_redirect && Owner(map->window) == pid);
      }
      std::free(event);
    }
    return mapped;
  }

 private:
  pid_t Owner(xcb_window_t window) {
    auto* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, pid_atom_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    pid_t pid = -1;
    if (reply && xcb_get_property_value_length(reply) == 4)
      pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  xcb_atom_t pid_atom_ = 0;
};

// An Xvfb of its own for the whole benchmark, when no X server is named.
class OwnXServer {
 public:
  OwnXServer() {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      close(ready[0]);
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) dup2(quiet, STDERR_FILENO);
      const std::string fd = std::to_string(ready[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) {
      Stop();
      throw std::runtime_error("Xvfb did not start (is it installed?)");
    }
    display_ = ":" + number;
  }
  ~OwnXServer() { Stop(); }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  const std::string& display() const { return display_; }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string display_;
};
#else
class MapWatch {
 public:
  MapWatch() { throw std::runtime_error("--map needs a build with libxcb (libxcb1-dev)"); }
  int fd() const { return -1; }
  bool Mapped(pid_t) { return false; }
};
#endif

struct Run {
  double ms = 0;      // from the start of the process until the window is on screen
  double map_ms = 0;  // from the start of the process until the X server mapped its window
  double cpu_ms = 0;  // processor time of the whole run, less sensitive to a busy machine
  long rss_kb = 0;
};

// A new folder beside `program` holding it alone (a hard link, else a copy), so
// that a program started from there finds none of the files an earlier run left
// beside it. Removed with the object.
class FreshFolder {
 public:
  explicit FreshFolder(const std::string& program) {
    std::string pattern = fs::path(program).parent_path() / "fresh-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a fresh folder");
    folder_ = pattern;
    program_ = folder_ / fs::path(program).filename();
    std::error_code error;
    fs::create_hard_link(program, program_, error);
    if (error) fs::copy_file(program, program_);
  }
  ~FreshFolder() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  FreshFolder(const FreshFolder&) = delete;
  FreshFolder& operator=(const FreshFolder&) = delete;

  std::string program() const { return program_; }

 private:
  fs::path folder_;
  fs::path program_;
};

// Starts the program and reads its "shown" and "rss <kB>" lines; with `watch`,
// also waits for the X server to map its window.
Run StartOnce(const std::string& program, MapWatch* watch = nullptr) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int quiet = open("/dev/null", O_WRONLY);  // Qt's start-up chatter
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  Run run;
  std::string text;
  char buffer[256];
  bool shown = false;
  bool mapped = watch == nullptr;
  for (bool open = true; open;) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {mapped ? -1 : watch->fd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (!mapped && watch->Mapped(pid)) {
      mapped = true;
      run.map_ms = MsSince(start);
    }
    if (fds[0].revents == 0) continue;
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) {
      open = false;
      continue;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    if (!shown && text.find("shown\n") != std::string::npos) {
      shown = true;
      run.ms = MsSince(start);
    }
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  run.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  const auto rss = text.find("rss ");
  if (!shown || !mapped || rss == std::string::npos || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    throw std::runtime_error(program + " did not show its window and quit");
  run.rss_kb = std::atol(text.c_str() + rss + 4);
  return run;
}

template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Program {
  const char* name;
  const char* path;
  std::vector<double> ms;
  std::vector<double> map_ms;
  std::vector<double> cpu_ms;
  std::vector<long> rss;

  void Add(const Run& run) {
    ms.push_back(run.ms);
    map_ms.push_back(run.map_ms);
    cpu_ms.push_back(run.cpu_ms);
    rss.push_back(run.rss_kb);
  }
};

// Taking turns, each from a fresh folder on the X server that stays up.
int TimeToMap(Program (&programs)[2], int runs) {
#ifdef VARNEL_BENCH_XCB
  std::unique_ptr<OwnXServer> server;
  if (!std::getenv("DISPLAY")) {
    server = std::make_unique<OwnXServer>();
    setenv("DISPLAY", server->display().c_str(), 1);
  }
#endif
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  MapWatch watch;
  for (auto& p : programs) StartOnce(FreshFolder(p.path).program(), &watch);  // warm the cache
  for (int i = 0; i < runs; ++i) {
    for (auto& p : programs) p.Add(StartOnce(FreshFolder(p.path).program(), &watch));
  }
  std::printf("X server %s kept up, fresh program folders, %d runs each, medians:\n",
              std::getenv("DISPLAY"), runs);
  for (const auto& p : programs) {
    std::printf("  %-12s exec to map %7.1f ms, to first paint %7.1f ms (processor %6.1f ms)\n",
                p.name, Median(p.map_ms), Median(p.ms), Median(p.cpu_ms));
  }
  std::printf("VARNEL / bare window: exec to map %.2fx, to first paint %.2fx\n",
              Median(programs[1].map_ms) / Median(programs[0].map_ms),
              Median(programs[1].ms) / Median(programs[0].ms));
  return 0;
}

int TimeToPaint(Program (&programs)[2], int runs, const char* self) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  for (auto& p : programs) StartOnce(p.path);  // warm the file cache
  for (int i = 0; i < runs; ++i) {
    for (auto& p : programs) p.Add(StartOnce(p.path));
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
        " counts is on a display: %s --map, or xvfb-run -a -s \"-screen 0 1024x768x24\" env "
        "QT_QPA_PLATFORM=xcb %s)\n",
        self, self);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool map = argc > 1 && std::strcmp(argv[1], "--map") == 0;
  const int first = map ? 2 : 1;
  const int runs = argc > first ? std::max(1, std::atoi(argv[first])) : map ? 9 : 20;
  Program programs[] = {{"bare window", BARE_WINDOW, {}, {}, {}, {}},
                        {"VARNEL", VARNEL_PROBE, {}, {}, {}, {}}};
  try {
    return map ? TimeToMap(programs, runs) : TimeToPaint(programs, runs, argv[0]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
