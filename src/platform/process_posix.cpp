// Starting programs on POSIX systems: Windows programs through wine, detached
// programs, and a program run in a process group of its own with its merged
// output read from a pipe as it comes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/platform.h"
#include "platform/process.h"

namespace platform {

namespace {

void WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

void CloseAll(std::vector<int>& fds) {
  for (int fd : fds) {
    if (fd >= 0) ::close(fd);
  }
  fds.clear();
}

// The pipe a program's output comes through, read without ever waiting on it:
// VARNEL reads what is there, then naps. A reader that waits on the pipe must be
// woken by every write, which costs a tool that prints fast more than its
// printing; a napping reader costs it nothing, as long as the pipe never fills.
// The naps are short while output streams in and grow while the program is quiet.
class OutputPipe {
 public:
  OutputPipe() = default;
  OutputPipe(const OutputPipe&) = delete;
  OutputPipe& operator=(const OutputPipe&) = delete;
  ~OutputPipe() {
    CloseWriteEnd();
    if (read_ >= 0) ::close(read_);
  }

  bool Open() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    read_ = ends[0];
    write_ = ends[1];
#ifdef F_SETPIPE_SZ
    // Room for a burst of output (the system's limit may refuse it).
    ::fcntl(read_, F_SETPIPE_SZ, 1 << 20);
    const int size = ::fcntl(read_, F_GETPIPE_SZ);
    if (size > 0) capacity_ = size;
#endif
    ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  int write_end() const {
    return write_;
  }
  void CloseWriteEnd() {
    if (write_ >= 0) ::close(write_);
    write_ = -1;
  }

  // Passes on what is in the pipe now (at most a pipeful, so that a tool that
  // never pauses still lets the caller look at it), and sets the next nap by how
  // much it was.
  void Take(const std::function<void(std::string_view)>& output) {
    std::size_t got = 0;
    while (open_ && got < capacity_) {
      const ssize_t n = ::read(read_, buffer_, sizeof buffer_);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
        output(std::string_view(buffer_, static_cast<std::size_t>(n)));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        open_ = false;  // every writer closed it
      } else if (errno == EAGAIN) {
        break;
      }
    }
    using std::chrono::microseconds;
    if (got > capacity_ / 4)
      nap_ = std::max(nap_ / 2, microseconds(50));
    else if (got > 0)
      nap_ = std::min(std::max(nap_, microseconds(200)), microseconds(1000));
    else
      nap_ = std::min(nap_ * 2, microseconds(20000));
  }

  std::chrono::microseconds nap() const {
    return nap_;
  }

 private:
  int read_ = -1;
  int write_ = -1;
  bool open_ = true;
  std::size_t capacity_ = 65536;
  std::chrono::microseconds nap_{200};
  char buffer_[65536];
};

// Whether a started program has ended, and a nap that ends early when it does: on
// a process descriptor where the system has them, plain elsewhere.
class ExitWatch {
 public:
  explicit ExitWatch(pid_t pid) : pid_(pid) {
#ifdef SYS_pidfd_open
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
  }
  ExitWatch(const ExitWatch&) = delete;
  ExitWatch& operator=(const ExitWatch&) = delete;
  ~ExitWatch() {
    if (pidfd_ >= 0) ::close(pidfd_);
  }

  // Leaves the program to be reaped.
  bool Exited() const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid_;
  }

  void Nap(std::chrono::microseconds nap) const {
#ifdef __linux__
    if (pidfd_ >= 0) {
      pollfd p{pidfd_, POLLIN, 0};
      const timespec limit{static_cast<time_t>(nap.count() / 1000000),
                           static_cast<long>(nap.count() % 1000000) * 1000};
      ::ppoll(&p, 1, &limit, nullptr);
      return;
    }
#endif
    std::this_thread::sleep_for(nap);
  }

 private:
  pid_t pid_;
  int pidfd_ = -1;
};

}  // namespace

bool IsWindowsProgram(const std::string& path) {
  char magic[2] = {};
  std::ifstream file(path, std::ios::binary);
  return file.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

bool IsExecutableFile(const std::string& path) {
  return FileExists(path) && ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> PathFolders() {
  const char* env = std::getenv("PATH");
  const std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::vector<std::string> folders;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(start, end - start);
    folders.push_back(dir.empty() ? std::string(".") : dir);
    start = end + 1;
  }
  return folders;
}

std::string FindOnPath(const std::string& name) {
  for (const std::string& dir : PathFolders()) {
    const std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return {};
}

namespace {

// The signals a new program expects at their defaults (VARNEL ignores or handles
// them).
constexpr int kSignalsToDefault[] = {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// In a child between fork and exec (async-signal-safe calls only): the signals
// as a new program expects them, and no descriptor of VARNEL's above the three
// streams handed on to the program (a log file, a console's pipe).
void ResetChildState() {
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig : kSignalsToDefault) ::sigaction(sig, &dfl, nullptr);
#ifdef CLOSE_RANGE_CLOEXEC
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
}

// In a child, after ResetChildState: moves to `dir` (when given) and runs the
// program; when either fails, sends the error number through the report pipe,
// whose closing on exec tells the parent that the program runs.
[[noreturn]] void ExecOrReport(char* const* args, const char* dir, int report) {
  int error = 0;
  if (dir && ::chdir(dir) != 0) {
    error = errno;
  } else {
    ::execv(args[0], args);
    error = errno;
  }
  WriteAll(report, &error, sizeof error);
  ::_exit(127);
}

// In the parent: the error number a child sent through its report pipe, or 0 when
// the pipe closed without one (the exec succeeded). Closes the pipe.
int ReadExecReport(int report) {
  int error = 0;
  ssize_t got;
  do {
    got = ::read(report, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report);
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// Runs args[0] in a process group of its own, in `dir` (when not empty), with
// `streams` as its standard input, output and error (all above 2), the signals
// as a new program expects them and no other descriptor of VARNEL's. Returns 0
// and sets `pid`, or the error number of the folder change or of the execution.
int SpawnProgram(char* const* args, const std::string& dir, const int (&streams)[3], pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (int error = ::posix_spawn_file_actions_init(&actions)) return error;
  if (int error = ::posix_spawnattr_init(&attributes)) {
    ::posix_spawn_file_actions_destroy(&actions);
    return error;
  }
  int error = 0;
  for (int k = 0; k < 3 && error == 0; ++k) {
    if (streams[k] >= 0) error = ::posix_spawn_file_actions_adddup2(&actions, streams[k], k);
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
  if (error == 0) error = ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  if (error == 0 && !dir.empty())
    error = ::posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  sigset_t none, defaults;
  ::sigemptyset(&none);
  ::sigemptyset(&defaults);
  for (int sig : kSignalsToDefault) ::sigaddset(&defaults, sig);
  if (error == 0) error = ::posix_spawnattr_setpgroup(&attributes, 0);
  if (error == 0) error = ::posix_spawnattr_setsigmask(&attributes, &none);
  if (error == 0) error = ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  if (error == 0)
    error = ::posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (error == 0) error = ::posix_spawn(&pid, args[0], &actions, &attributes, args, environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return error;
}

}  // namespace

// Starts argv[0] with its arguments in `folder` (the current folder when empty),
// detached: a short-lived middle process starts the program in a session of its
// own and ends at once, so the program is never VARNEL's child, outlives it and
// leaves no zombie. Waits only until the program has been executed; returns 0, or
// the error number of the folder change or of the execution.
int StartDetached(const std::vector<std::string>& argv, const std::string& folder) {
  // Everything the children need is made before forking: between fork and exec
  // only async-signal-safe calls are allowed, since VARNEL runs several threads.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const char* dir = folder.empty() ? nullptr : folder.c_str();

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

  const pid_t middle = ::fork();
  if (middle < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    if (null_fd >= 0) ::close(null_fd);
    return error;
  }
  if (middle == 0) {
    ::setsid();
    const pid_t program = ::fork();
    if (program != 0) ::_exit(program < 0 ? 1 : 0);
    ResetChildState();
    if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
    ExecOrReport(args.data(), dir, report[1]);
  }

  ::close(report[1]);
  if (null_fd >= 0) ::close(null_fd);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int error = ReadExecReport(report[0]);
  if (error == 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) error = EAGAIN;
  return error;
}

ProgramStart StartProgramFile(const std::string& path, const std::vector<std::string>& arguments) {
  ProgramStart start;
  if (IsWindowsProgram(path)) {
    const std::string wine = FindOnPath("wine");
    if (wine.empty()) {
      start.error =
          "\"" + path + "\" is a Windows program: running it needs wine, which is not on PATH.\n";
      return start;
    }
    start.argv = {wine, path};
  } else if (::access(path.c_str(), X_OK) != 0) {
    start.error = "\"" + path + "\" cannot be run: the file is not executable.\n";
    return start;
  } else {
    start.argv = {path};
  }
  start.argv.insert(start.argv.end(), arguments.begin(), arguments.end());
  return start;
}

ProcessOutcome RunProcess(const ProcessRun& run) {
  ProcessOutcome outcome;
  std::vector<int> owned;  // closed in the parent once the program has started
  OutputPipe capture;
  if (!capture.Open()) {
    outcome.error = std::string("Cannot run the program: ") + std::strerror(errno) + "\n";
    return outcome;
  }
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  owned.push_back(null_fd);
  int streams[3] = {null_fd, capture.write_end(), capture.write_end()};
  // The redirection files are opened here, so that a file that cannot be opened
  // is reported and the program is not run, as the interpreter does.
  for (const auto& r : run.redirections) {
    if (r.kind == Redirection::kErrorToOutput) {
      streams[2] = streams[1];
      continue;
    }
    const std::string path = IsNullDeviceName(r.path)  ? "/dev/null"
                             : r.path.starts_with('/') ? r.path
                                                       : run.folder + "/" + r.path;
    const int flags = r.kind == Redirection::kRead     ? O_RDONLY
                      : r.kind == Redirection::kAppend ? O_WRONLY | O_CREAT | O_APPEND
                                                       : O_WRONLY | O_CREAT | O_TRUNC;
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
      outcome.error = "The file \"" + path + "\" cannot be opened: " + std::strerror(errno) + "\n";
      CloseAll(owned);
      return outcome;
    }
    owned.push_back(fd);
    streams[r.fd] = fd;
  }

  // The streams go to 0, 1 and 2 in the child: each is above 2 first, so that
  // no copy overwrites another's source.
  for (int& stream : streams) {
    if (stream >= 0 && stream < 3) {
      stream = ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
      if (stream < 0) {
        outcome.error = std::string("Cannot run the program: ") + std::strerror(errno) + "\n";
        CloseAll(owned);
        return outcome;
      }
      owned.push_back(stream);
    }
  }
  std::vector<char*> args;
  for (const auto& a : run.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // Started without copying VARNEL's memory map (posix_spawn shares it until the
  // exec): after a fork every page VARNEL touches faults once more, which a tool
  // that prints flat out pays for too.
  pid_t pid = -1;
  const int error = SpawnProgram(args.data(), run.folder, streams, pid);
  CloseAll(owned);
  capture.CloseWriteEnd();
  if (error != 0) {
    outcome.error = "Cannot run \"" + run.argv[0] + "\": " + std::strerror(error) + "\n";
    return outcome;
  }
  outcome.started = true;
  // Started first, so that the program has every processor.
  const ThreadOnOneProcessor one_processor;

  using Clock = std::chrono::steady_clock;
  ExitWatch exit_watch(pid);
  bool terminated = false;
  bool killed = false;
  Clock::time_point kill_at;
  for (;;) {
    if (run.stop && *run.stop && !terminated) {
      ::killpg(pid, SIGTERM);
      terminated = true;
      kill_at = Clock::now() + std::chrono::seconds(2);
    }
    if (terminated && !killed && Clock::now() >= kill_at) {
      ::killpg(pid, SIGKILL);
      killed = true;
    }
    // Looked at before the output is taken, so that everything the program wrote
    // before it ended is taken, without waiting for whatever it left running.
    const bool exited = exit_watch.Exited();
    capture.Take(run.output);
    if (exited) break;
    exit_watch.Nap(capture.nap());
  }
  // Stopped: nothing of the group outlives the stop. The leader is not yet
  // reaped, so its group id still names this group alone.
  if (terminated) ::killpg(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.stopped = terminated;
  outcome.exit_code = WIFEXITED(status)     ? WEXITSTATUS(status)
                      : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                            : 1;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return outcome;
}

}  // namespace platform
