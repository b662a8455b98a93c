// varnel-cli run in process: a program folder in a temporary folder, the
// command's standard streams in strings.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/temp_dir.h"

namespace varnel::testing {

struct CliRun {
  int exit = -1;
  std::string out, err;
};

class CliTest : public ::testing::Test {
 protected:
  // varnel-cli ARGS..., with the program file in the test's folder.
  CliRun Run(const std::vector<std::string>& args) { return RunWith(args, false, ""); }
  // The same on a terminal, with the person's typed answers.
  CliRun RunOnTerminal(const std::vector<std::string>& args, const std::string& typed) {
    return RunWith(args, true, typed);
  }
  // A watch that runs while `keep_watching` says so.
  CliRun RunWatching(const std::vector<std::string>& args, std::function<bool()> keep_watching) {
    return RunWith(args, false, "", std::move(keep_watching));
  }

  TempDir dir;
  const std::string program = dir / "varnel-cli";
  // Whether the program's folder takes a new file; empty: the system's probe.
  FolderProbe program_folder_probe;
  // What starts the game for --play; nullptr: the system's launcher.
  ShellLauncher* launcher = nullptr;
  // Where Steam is for games and files.game; nothing: the system's Steam folders.
  std::optional<std::vector<std::string>> steam_folders;

 private:
  CliRun RunWith(const std::vector<std::string>& args, bool terminal, const std::string& typed,
                 std::function<bool()> keep_watching = {}) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::ostringstream out, err;
    std::istringstream in(typed);
    cli::CliIo io{out,      err,           in,
                  terminal, false,         program_folder_probe,
                  launcher, steam_folders, std::move(keep_watching)};
    CliRun run;
    run.exit = cli::RunCli(all, io);
    run.out = out.str();
    run.err = err.str();
    return run;
  }
};

}  // namespace varnel::testing
