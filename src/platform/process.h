// Starting programs: a program's redirections, the folders of the PATH, how a
// program file is started (a Windows program through wine), a program started
// detached, and a program run to its end with its output passed on as it comes.
// process_posix.cpp holds them all; on Windows, where the command interpreter
// starts every program of a batch, process_win32.cpp holds PathFolders alone.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One redirection of a program's standard stream: "> f", ">> f", "2> f", "2>> f",
// "2>&1", "< f" in a command line.
struct Redirection {
  enum Kind { kWrite, kAppend, kRead, kErrorToOutput };
  int fd = 1;  // 0, 1 or 2: the stream redirected
  Kind kind = kWrite;
  std::string path;  // the file as typed, quotes removed; empty for kErrorToOutput

  bool operator==(const Redirection&) const = default;
};

// The name "NUL" (any letter case) that stands for the null device in a Windows
// command line, and so in a batch file on any system.
inline bool IsNullDeviceName(std::string_view path) {
  // Only the letters fold: 0x20 joins 'N' to 'n' and no other byte to either.
  return path.size() == 3 && (path[0] | 0x20) == 'n' && (path[1] | 0x20) == 'u' &&
         (path[2] | 0x20) == 'l';
}

// The folders of the PATH in order. POSIX: split at ":", an empty entry is the
// current folder ("."), an unset PATH is /usr/local/bin:/usr/bin:/bin. Windows:
// split at ";", empty entries left out.
std::vector<std::string> PathFolders();

// The command that starts a program, or why it cannot be started.
struct ProgramStart {
  std::vector<std::string> argv;  // argv[0] is the file that runs
  std::string error;              // non-empty: the program cannot be started
};

// A regular file that may be run.
bool IsExecutableFile(const std::string& path);
// A file that begins as a Windows program does ("MZ").
bool IsWindowsProgram(const std::string& path);
// The first executable file of that name in a folder of the PATH, or "".
std::string FindOnPath(const std::string& name);

// Starts argv[0] with its arguments in `folder` (the current folder when empty),
// detached: it is never the caller's child and outlives it. Returns 0 once the
// program runs, or the system's error number of the folder change or the start.
int StartDetached(const std::vector<std::string>& argv, const std::string& folder);

// A program file with its arguments: a Windows program (beginning with "MZ") runs
// through wine when wine is on PATH, any other file needs its execute bit.
ProgramStart StartProgramFile(const std::string& path, const std::vector<std::string>& arguments);

// One program run to its end.
struct ProcessRun {
  std::vector<std::string> argv;
  std::string folder;                            // the program's current folder
  std::vector<Redirection> redirections;         // file paths relative to `folder`
  std::function<void(std::string_view)> output;  // merged output, in chunks
  const std::atomic<bool>* stop = nullptr;       // set: end the program's process group
};

struct ProcessOutcome {
  bool started = false;
  int exit_code = 1;  // 128 + the signal for a program ended by one
  int signal = 0;     // the signal that ended the program; 0: none
  bool stopped = false;
  std::string error;  // !started: why
};

// Runs the program with the null device as input, standard output and error
// merged into `output` unless redirected (a file named "NUL" is the null
// device), in a process group of its own. When *stop becomes true, the group is
// asked to end, and after two seconds ended.
ProcessOutcome RunProcess(const ProcessRun& run);

}  // namespace platform
