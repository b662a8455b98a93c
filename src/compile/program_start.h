// Starting programs for the batch runner and the system launcher: how a program
// named in a batch line is found, how a program file is started (a Windows
// program through wine), and running one to its end with its output passed on
// as it comes. POSIX systems supply these in program_start_posix.cpp; on Windows the
// command interpreter starts every program of a batch.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/batch_runner.h"

namespace varnel {

// The command that starts a program, or why it cannot be started.
struct ProgramStart {
  std::vector<std::string> argv;  // argv[0] is the file that runs
  std::string error;              // non-empty: the program cannot be started
};

// A regular file that may be run.
bool IsExecutableFile(const std::string& path);
// A file that begins as a Windows program does ("MZ"). POSIX systems only.
bool IsWindowsProgram(const std::string& path);
// The first executable file of that name in a folder of the PATH, or "".
std::string SearchPath(const std::string& name);

// Starts argv[0] with its arguments in `folder` (the current folder when empty),
// detached: it is never the caller's child and outlives it. Returns 0 once the
// program runs, or the system's error number of the folder change or the start.
int StartDetached(const std::vector<std::string>& argv, const std::string& folder);

// A program file with its arguments: a Windows program (beginning with "MZ") runs
// through wine when wine is on PATH, any other file needs its execute bit.
ProgramStart StartProgramFile(const std::string& path, const std::vector<std::string>& arguments);

// The file a program named in a batch line stands for, found the way the
// Windows command interpreter finds it from `folder` (see FindBatchProgram);
// "" when there is none. Built on every system.
std::string FindProgramFile(const std::string& name, const std::string& folder);

// The program a batch line names, found the way the Windows command interpreter
// finds it from `folder`: a name with a folder in it as it stands; a bare name in
// `folder` first, then along PATH. "tool.exe" that does not exist while "tool"
// does runs "tool"; a bare name without extension also finds "name.exe".
ProgramStart FindBatchProgram(const std::string& name, const std::vector<std::string>& arguments,
                              const std::string& folder);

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
  bool stopped = false;
  std::string error;  // !started: why
};

// Runs the program with the null device as input, standard output and error
// merged into `output` unless redirected, in a process group of its own. When
// *stop becomes true, the group is asked to end, and after two seconds ended.
ProcessOutcome RunProcess(const ProcessRun& run);

}  // namespace varnel
