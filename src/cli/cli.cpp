#include "cli/cli.h"

#include <exception>
#include <ostream>

#include "cli/cli_args.h"
#include "cli/cli_commands.h"

namespace varnel::cli {

int RunCli(const std::vector<std::string>& args, CliIo& io) {
  try {
    if (args.size() > 1 && args[1] == "leak") return RunLeak(args, io);
    const CliCommand command = ParseCommandLine(args);
    switch (command.kind) {
      case CommandKind::kHelp:
        io.out << HelpText(command.help_topic);
        return kExitOk;
      case CommandKind::kVersion:
        io.out << VersionText();
        return kExitOk;
      case CommandKind::kCompile:
        return RunCompile(command, args.at(0), io);
      case CommandKind::kWatch:
        return RunWatch(command, args.at(0), io);
      case CommandKind::kVersions:
        return RunVersions(command, args.at(0), io);
      case CommandKind::kReport:
        return RunReport(command, args.at(0), io);
      case CommandKind::kGames:
        return RunGames(command, args.at(0), io);
    }
  } catch (const CliError& e) {
    io.err << "varnel-cli: " << e.what() << '\n';
    return e.exit_code();
  } catch (const std::exception& e) {
    // A file that could not be written or copied, or anything else unforeseen:
    // one line, never a crash.
    io.err << "varnel-cli: " << e.what() << '\n';
    return kExitFailed;
  } catch (...) {
    io.err << "varnel-cli: an unexpected error ended the command\n";
    return kExitFailed;
  }
  return kExitFailed;
}

}  // namespace varnel::cli
