// varnel-cli: compiles a level and keeps its versions from a terminal, a script
// or a build server, with the window's settings and services and without a display.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files_folder.h"
#include "core/interfaces.h"

namespace varnel::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;       // a step failed, a leak, a file not copied
inline constexpr int kExitUsage = 2;        // bad usage, a settings file that cannot be used
inline constexpr int kExitLimitPassed = 3;  // report: a figure of the level is past its limit

// Where the program talks: standard output, standard error and input, and
// whether a person sits at a terminal to answer questions.
struct CliIo {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;
  bool terminal = false;
  // Ctrl+C and termination end a running compile's tools before the program ends.
  bool handle_signals = false;
  // Whether the program's folder takes a new file; empty: the system's probe.
  // Tests answer for a read-only program folder.
  FolderProbe program_folder_probe = {};
  // What starts the game for --play; nullptr: the system's launcher.
  ShellLauncher* launcher = nullptr;
  // Where Steam is, for games and files.game; nothing: the system's Steam folders.
  std::optional<std::vector<std::string>> steam_folders = std::nullopt;
  // watch: asked between looks at the level; false ends the watch. Empty:
  // until interrupted.
  std::function<bool()> keep_watching = {};
};

// An error that ends the command: one line on standard error and the exit status.
class CliError : public std::runtime_error {
 public:
  CliError(const std::string& message, int exit_code)
      : std::runtime_error(message), exit_code_(exit_code) {}
  int exit_code() const { return exit_code_; }

 private:
  int exit_code_;
};

// args[0] is the running program file. Its folder holds the default settings
// file, the WAD list, the stored settings and the versions, as for the window;
// when it takes no new file, the per-user folder holds them (FilesFolder).
int RunCli(const std::vector<std::string>& args, CliIo& io);

}  // namespace varnel::cli
