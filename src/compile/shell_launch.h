// The system's ShellLauncher: runs a batch file, runs a program or opens a
// document, without waiting.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/interfaces.h"

namespace varnel {

// Where the launcher itself must say that a launch failed (the file and the
// reason), as the Windows shell shows its own box.
using LaunchReport = std::function<void(const std::string& message)>;

// Where the system has no batch shell of its own, a batch file runs in VARNEL's
// compile console (see FindConsoleProgram); the parameters of a batch file are
// the console's options (console_args.h), the batch itself gets none. Tests name
// another console and give it extra options.
struct ShellLaunchOptions {
  std::string console_program;               // empty: the one beside the program
  std::vector<std::string> console_options;  // put before the batch file's path
  LaunchReport report = nullptr;             // empty: a failed launch says nothing
};

std::unique_ptr<ShellLauncher> CreateShellLauncher(const ShellLaunchOptions& options = {});

// The launcher a program uses: the system's, its compile console the one beside
// the program, every failed launch told to `report`.
inline std::unique_ptr<ShellLauncher> CreateReportingLauncher(LaunchReport report) {
  ShellLaunchOptions options;
  options.report = std::move(report);
  return CreateShellLauncher(options);
}

// The compile console for a program file: "varnel-console" beside it (a build
// folder, a portable copy), else in ../libexec/varnel/ from its folder (an
// installed program), else the first on the PATH; "" when there is none.
std::string FindConsoleProgram(const std::string& program_file);

// The launcher's result codes, in the manner of the Windows shell: above 32 means
// the file was handed over.
inline constexpr int kLaunchStarted = 42;
inline constexpr int kLaunchFileNotFound = 2;
inline constexpr int kLaunchPathNotFound = 3;
inline constexpr int kLaunchNoAssociation = 31;

}  // namespace varnel
