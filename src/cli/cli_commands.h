// The commands of varnel-cli.
#pragma once

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "compile/compile_report.h"

namespace varnel::cli {

int RunCompile(const CliCommand& command, const std::string& program_file, CliIo& io);
// "watch [SETTINGS]": compiles the level each time it is saved, until interrupted.
int RunWatch(const CliCommand& command, const std::string& program_file, CliIo& io);
int RunVersions(const CliCommand& command, const std::string& program_file, CliIo& io);
// "leak LEVEL.map ...": reads its own options (args as RunCli has them).
int RunLeak(const std::vector<std::string>& args, CliIo& io);
std::string LeakHelpText();
// "report LEVEL.bsp [SETTINGS]": the level report, exit 3 past a limit.
int RunReport(const CliCommand& command, const std::string& program_file, CliIo& io);
std::string ReportHelpText();
// "games [--json] [SETTINGS]": the installed games and mods.
int RunGames(const CliCommand& command, const std::string& program_file, CliIo& io);
std::string GamesHelpText();
// Prints the report of the level in `files` (as text or JSON) and, with keep,
// adds its figures to the history. Returns kExitOk, or kExitLimitPassed.
int PrintReport(const ReportFiles& files, bool json, bool keep, CliIo& io);

}  // namespace varnel::cli
