// varnel-cli report: what a compiled level uses of every limit, and how that
// changed since its last compile; also printed by compile --report.
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_commands.h"
#include "cli/cli_level.h"
#include "compile/compile_report.h"
#include "map/bsp_file.h"
#include "platform/platform.h"
#include "settings/ini_file.h"

namespace varnel::cli {

namespace {

struct ReportOptions {
  std::string level;
  bool json = false;
  bool help = false;
  int warn_percent = map::kDefaultWarnPercent;
  CliCommand settings;  // --set and the settings file, as for compile
};

[[noreturn]] void Usage(const std::string& message) {
  throw CliError(message + " (see varnel-cli report --help)", kExitUsage);
}

ReportOptions ParseReportArgs(const std::vector<std::string>& args) {
  ReportOptions o;
  std::vector<std::string> operands;
  bool options = true;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options || arg.empty() || arg[0] != '-' || arg == "-") {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options = false;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
      return o;
    } else if (arg == "--json") {
      o.json = true;
    } else if (arg == "--warn" || arg.starts_with("--warn=")) {
      if (arg == "--warn" && i + 1 >= args.size()) Usage("--warn needs a percentage");
      const std::string value = arg == "--warn" ? args[++i] : arg.substr(7);
      const std::optional<int> percent = ParseIniInteger(value);
      if (!percent || *percent < 1 || *percent > 100)
        Usage("--warn takes a percentage from 1 to 100, not \"" + value + "\"");
      o.warn_percent = *percent;
    } else if (arg == "--set" || arg.starts_with("--set=")) {
      if (arg == "--set" && i + 1 >= args.size()) Usage("--set needs SECTION.KEY=VALUE");
      o.settings.overrides.push_back(ParseOverride(arg == "--set" ? args[++i] : arg.substr(6)));
    } else {
      Usage("unknown option for report: " + arg);
    }
  }
  if (operands.empty()) Usage("report needs the level's .bsp file");
  o.level = operands[0];
  if (operands.size() > 1) o.settings.settings = operands[1];
  if (operands.size() > 2) Usage("unexpected argument: " + operands[2]);
  return o;
}

}  // namespace

std::string ReportHelpText() {
  return R"(Usage: varnel-cli report [--json] [--warn PERCENT] [--set SECTION.KEY=VALUE]... LEVEL.bsp [SETTINGS]

Reads a compiled level and shows what it uses of every limit of the compile
tools and of the game, one row each, the fullest first: the figure, the limit,
how full, the change since the last compile and since the lowest figure kept,
and whose limit it is. The figures are those the tools print with -chart, and
the game's own: world leaves (8192), lightmap blocks (AllocBlock, 64), entities
and how far the world reaches from the centre. Then the entities by class, the
textures stored in the level and those to come from WADs, each WAD the
worldspawn names (looked for from the tools folder, files.tools, as CSG looks
for it), and the textures in neither, which the game shows as missing.

The figures of past compiles are those COMPILE and compile --report kept in
VARNEL's folder (vc/LEVEL/LEVEL.figures); report only reads them.

  --json                   the report as JSON
  --warn PERCENT           mark rows at least this full (default 80)
  --set SECTION.KEY=VALUE  as for compile
  SETTINGS                 the settings file; default: varnel.ini in VARNEL's folder

Exit status: 0 when every figure is within its limit; 3 when one is past it; 2
for bad usage, a settings file that cannot be read, or a level that cannot be
read (what is wrong with it is told).
)";
}

int PrintReport(const ReportFiles& files, bool json, bool keep, CliIo& io) {
  map::LevelReport report;
  try {
    report = ReportLevel(files);
  } catch (const map::BspError& e) {
    throw CliError(files.bsp + ": " + e.what(), kExitUsage);
  } catch (const platform::FileError& e) {
    throw CliError(std::string("cannot read the level: ") + e.what(), kExitUsage);
  }
  io.out << (json ? map::ReportJson(report) : map::ReportText(report)) << std::flush;
  if (keep && !files.history.empty()) {
    const std::string problem = KeepFigures(report, files.history);
    if (!problem.empty()) io.err << "varnel-cli: warning: " << problem << '\n';
  }
  return report.Passed() ? kExitLimitPassed : kExitOk;
}

int RunReport(const std::vector<std::string>& args, CliIo& io) {
  const ReportOptions o = ParseReportArgs(args);
  if (o.help) {
    io.out << ReportHelpText();
    return kExitOk;
  }
  // Taken before the settings make VARNEL's folder the current one.
  const std::string bsp = platform::ExpandFileName(o.level);
  if (!platform::FileExists(bsp)) throw CliError("no level file " + o.level, kExitUsage);
  const CommandLevel level = LoadCommandLevel(args.at(0), o.settings, io);
  return PrintReport({bsp, level.settings.tools_folder,
                      HistoryPath(level.files_dir, ReportLevelName(bsp)), o.warn_percent},
                     o.json, false, io);
}

}  // namespace varnel::cli
