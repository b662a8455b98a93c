// The commands of varnel-cli.
#pragma once

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_args.h"

namespace varnel::cli {

int RunCompile(const CliCommand& command, const std::string& program_file, CliIo& io);
int RunVersions(const CliCommand& command, const std::string& program_file, CliIo& io);
// "leak LEVEL.map ...": reads its own options (args as RunCli has them).
int RunLeak(const std::vector<std::string>& args, CliIo& io);
std::string LeakHelpText();

}  // namespace varnel::cli
