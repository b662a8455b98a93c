// Hands a file to the desktop on POSIX systems, without waiting: a batch file
// runs in the compile console, a program runs directly, anything else opens in
// the desktop's default program for it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "compile/batch_script.h"
#include "compile/shell_launch.h"
#include "platform/platform.h"

namespace varnel {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The first executable file of that name in a folder of the PATH, or "".
std::string SearchPath(const std::string& name) {
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

void WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Starts argv[0] with its arguments in `folder` (the current folder when empty),
// detached: a short-lived middle process starts the program in a session of its
// own and ends at once, so the program is never VARNEL's child, outlives it and
// leaves no zombie. Waits only until the program has been executed; returns 0, or
// the error number of the folder change or of the execution.
int SpawnDetached(const std::vector<std::string>& argv, const std::string& folder) {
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
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP})
      ::sigaction(sig, &dfl, nullptr);
    if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
    int error = 0;
    if (dir && ::chdir(dir) != 0) {
      error = errno;
    } else {
      ::execv(args[0], args.data());
      error = errno;
    }
    WriteAll(report[1], &error, sizeof error);
    ::_exit(127);
  }

  ::close(report[1]);
  if (null_fd >= 0) ::close(null_fd);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  // The report pipe closes on a successful exec; a failure sends its error first.
  int error = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n != static_cast<ssize_t>(sizeof error)) error = 0;
  if (error == 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) error = EAGAIN;
  return error;
}

class PosixShellLauncher : public ShellLauncher {
 public:
  explicit PosixShellLauncher(ShellLaunchOptions options) : options_(std::move(options)) {}

  int ShellLaunch(const std::string& file, const std::string& parameters, const std::string& folder,
                  int) override {
    if (!platform::FileExists(file)) return kLaunchFileNotFound;
    if (!folder.empty() && !platform::DirectoryExists(folder)) return kLaunchPathNotFound;
    const std::string path = platform::ExpandFileName(file);
    std::vector<std::string> argv;
    if (IsBatchFile(path)) {
      const std::string console = ConsoleProgram();
      if (console.empty()) return kLaunchNoAssociation;
      argv.push_back(console);
      argv.insert(argv.end(), options_.console_options.begin(), options_.console_options.end());
      argv.push_back(path);
    } else if (IsExecutableFile(path)) {
      argv.push_back(path);
      for (auto& arg : SplitCommandLine(parameters)) argv.push_back(std::move(arg));
    } else {
      const std::string opener = SearchPath("xdg-open");
      if (opener.empty()) return kLaunchNoAssociation;
      argv = {opener, path};
    }
    const int error = SpawnDetached(argv, folder);
    if (error == 0) return kLaunchStarted;
    return error == ENOENT || error == ENOTDIR ? kLaunchPathNotFound : kLaunchNoAssociation;
  }

 private:
  std::string ConsoleProgram() const {
    if (!options_.console_program.empty()) return options_.console_program;
    return FindConsoleProgram(platform::ProgramFile());
  }

  ShellLaunchOptions options_;
};

}  // namespace

std::string FindConsoleProgram(const std::string& program_file) {
  const std::string folder = platform::ExtractFilePath(program_file);
  for (const char* place : {"varnel-console", "../libexec/varnel/varnel-console"}) {
    const std::string candidate = platform::ExpandFileName(folder + place);
    if (IsExecutableFile(candidate)) return candidate;
  }
  return SearchPath("varnel-console");
}

std::unique_ptr<ShellLauncher> CreateShellLauncher(const ShellLaunchOptions& options) {
  return std::make_unique<PosixShellLauncher>(options);
}

}  // namespace varnel
