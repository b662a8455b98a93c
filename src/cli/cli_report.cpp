// varnel-cli report: what a compiled level uses of every limit, and how that
// changed since its last compile; also printed by compile --report.
#include <ostream>

#include "cli/cli.h"
#include "cli/cli_commands.h"
#include "cli/cli_level.h"
#include "compile/compile_report.h"
#include "map/bsp_file.h"
#include "platform/platform.h"

namespace varnel::cli {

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

  --json                   the report as JSON (UTF-8, see varnel-cli -h)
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

int RunReport(const CliCommand& command, const std::string& program_file, CliIo& io) {
  // Taken before the settings make VARNEL's folder the current one.
  const std::string bsp = platform::ExpandFileName(command.level);
  if (!platform::FileExists(bsp)) throw CliError("no level file " + command.level, kExitUsage);
  const CommandLevel level = LoadCommandLevel(program_file, command, io);
  return PrintReport({bsp, level.settings.tools_folder,
                      HistoryPath(level.files_dir, ReportLevelName(bsp)), command.warn_percent},
                     command.json, false, io);
}

}  // namespace varnel::cli
