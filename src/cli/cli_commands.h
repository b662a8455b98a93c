// The two commands of varnel-cli.
#pragma once

#include <string>

#include "cli/cli.h"
#include "cli/cli_args.h"

namespace varnel::cli {

int RunCompile(const CliCommand& command, const std::string& program_file, CliIo& io);
int RunVersions(const CliCommand& command, const std::string& program_file, CliIo& io);

}  // namespace varnel::cli
