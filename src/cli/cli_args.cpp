#include "cli/cli_args.h"

#include "cli/cli.h"
#include "cli/cli_commands.h"
#include "platform/platform.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"

#ifndef VARNEL_VERSION
#define VARNEL_VERSION "0"
#endif

namespace varnel::cli {

namespace {

[[noreturn]] void Usage(const std::string& message, std::string_view command = {}) {
  const std::string help =
      command.empty() ? "varnel-cli --help" : "varnel-cli " + std::string(command) + " --help";
  throw CliError(message + " (see " + help + ")", kExitUsage);
}

bool SameName(std::string_view a, std::string_view b) {
  return platform::UpperCase(std::string(a)) == platform::UpperCase(std::string(b));
}

// The on/off words a person may type for a check box, besides a number.
std::optional<bool> OnOff(std::string_view value) {
  for (std::string_view on : {"on", "true", "yes"})
    if (SameName(value, on)) return true;
  for (std::string_view off : {"off", "false", "no"})
    if (SameName(value, off)) return false;
  if (const auto number = ParseIniInteger(value)) return *number != 0;
  return std::nullopt;
}

std::optional<VersionsAction> ActionNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    VersionsAction action;
  };
  static constexpr Named kActions[] = {{"list", VersionsAction::kList},
                                       {"update", VersionsAction::kUpdate},
                                       {"rollback", VersionsAction::kRollback},
                                       {"delete", VersionsAction::kDelete},
                                       {"clear", VersionsAction::kClear}};
  for (const Named& a : kActions)
    if (a.name == name) return a.action;
  return std::nullopt;
}

// The number of a stored version: 1 to 999, digits only.
int VersionNumber(const std::string& text) {
  const bool digits = !text.empty() && text.size() <= 3 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  const int number = digits ? std::stoi(text) : 0;
  if (number < 1) Usage("not a version number: \"" + text + "\" (1 to 999)", "versions");
  return number;
}

// The keys of one section, as the compile help lists them.
std::string KeyList() {
  std::string text;
  std::string_view section;
  for (const SettingsKey& k : SettingsKeys()) {
    if (k.section != section) {
      section = k.section;
      text += "\n    " + std::string(section) + ":";
    }
    // Wrapped at a width a terminal shows.
    const std::size_t line_start = text.rfind('\n') + 1;
    if (text.size() - line_start + k.key.size() + 1 > 78) text += "\n     ";
    text += " " + std::string(k.key);
  }
  // The tool names are read from the section in use and never written.
  for (std::string_view tools : {kToolsSection, kZhltToolsSection}) {
    text += "\n    " + std::string(tools) + ":";
    for (std::string_view key : kToolNameKeys) text += " " + std::string(key);
  }
  return text;
}

// "files.game=NAME" picks a found game by name; it is no key of the file.
std::optional<std::string> GameOverride(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos || !SameName(text.substr(0, equals), "files.game"))
    return std::nullopt;
  const std::string name(text.substr(equals + 1));
  if (name.empty()) Usage("--set files.game needs the name of a game (see varnel-cli games)");
  return name;
}

}  // namespace

SettingsOverride ParseOverride(std::string_view text) {
  const std::size_t equals = text.find('=');
  const std::string_view name = text.substr(0, equals);
  const std::size_t dot = name.find('.');
  if (equals == std::string_view::npos || dot == std::string_view::npos)
    Usage("--set needs SECTION.KEY=VALUE, not \"" + std::string(text) + "\"", "compile");
  const std::string_view section = name.substr(0, dot);
  const std::string_view key = name.substr(dot + 1);
  std::string value(text.substr(equals + 1));
  for (const SettingsKey& k : SettingsKeys()) {
    if (!SameName(k.section, section) || !SameName(k.key, key)) continue;
    const std::string full = std::string(k.section) + '.' + std::string(k.key);
    if (value.find_first_of("\r\n") != std::string::npos)
      Usage("--set " + full + ": the value must be one line", "compile");
    if (k.kind == KeyKind::Boolean) {
      const std::optional<bool> on = OnOff(value);
      if (!on) Usage("--set " + full + "=" + value + ": the value must be 1 or 0", "compile");
      value = *on ? "1" : "0";
    } else if (k.kind == KeyKind::Integer && !ParseIniInteger(value)) {
      Usage("--set " + full + "=" + value + ": the value must be a number", "compile");
    }
    return {std::string(k.section), std::string(k.key), value};
  }
  for (std::string_view tools : {kToolsSection, kZhltToolsSection}) {
    for (std::string_view tool : kToolNameKeys) {
      if (!SameName(tools, section) || !SameName(tool, key)) continue;
      if (value.empty() || value.find_first_of("\r\n") != std::string::npos)
        Usage("--set " + std::string(name) + ": the tool's name must be one line, not empty",
              "compile");
      return {std::string(tools), std::string(tool), value};
    }
  }
  Usage("unknown settings key: " + std::string(name), "compile");
}

CliCommand ParseCommandLine(const std::vector<std::string>& args) {
  CliCommand c;
  if (args.size() < 2) Usage("no command given");
  const std::string& command = args[1];
  if (command == "--help" || command == "-h" || command == "help") {
    c.kind = CommandKind::kHelp;
    if (args.size() > 2) c.help_topic = args[2];
    if (!c.help_topic.empty() && c.help_topic != "compile" && c.help_topic != "versions" &&
        c.help_topic != "leak" && c.help_topic != "report" && c.help_topic != "watch" &&
        c.help_topic != "games")
      Usage("no help for \"" + c.help_topic + "\"");
    return c;
  }
  if (command == "--version") {
    c.kind = CommandKind::kVersion;
    return c;
  }
  if (command == "compile") {
    c.kind = CommandKind::kCompile;
  } else if (command == "versions") {
    c.kind = CommandKind::kVersions;
  } else if (command == "report") {
    c.kind = CommandKind::kReport;
  } else if (command == "watch") {
    c.kind = CommandKind::kWatch;
    c.auto_onlyents = true;
  } else if (command == "games") {
    c.kind = CommandKind::kGames;
  } else {
    Usage("unknown command: " + command);
  }

  // Options and operands may come in any order; "--" ends the options.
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
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      c.help_topic = command;
      c.kind = CommandKind::kHelp;
      return c;
    }
    // "--set X" or "--set=X", and the same for --preset.
    const auto value_of = [&](std::string_view option) -> std::optional<std::string> {
      if (arg == option) {
        if (i + 1 >= args.size()) Usage(std::string(option) + " needs a value", command);
        return args[++i];
      }
      if (arg.starts_with(std::string(option) + "=")) return arg.substr(option.size() + 1);
      return std::nullopt;
    };
    if (auto set = value_of("--set")) {
      if (auto game = GameOverride(*set))
        c.game = *game;
      else
        c.overrides.push_back(ParseOverride(*set));
    } else if (command == "compile" && arg == "--print") {
      c.print = true;
    } else if (command == "compile" && arg == "--play") {
      c.play = true;
    } else if (command == "compile" && arg == "--report") {
      c.report = true;
    } else if ((command == "compile" || command == "watch") && arg == "--keep-going") {
      c.keep_going = true;
    } else if (command == "compile" && arg == "--auto-onlyents") {
      c.auto_onlyents = true;
    } else if (command == "watch" && arg == "--full") {
      c.auto_onlyents = false;
    } else if (auto quiet = command == "watch" ? value_of("--quiet") : std::nullopt) {
      const std::optional<int> ms = ParseIniInteger(*quiet);
      if (!ms || *ms < 0 || *ms > 60000)
        Usage("--quiet takes milliseconds from 0 to 60000, not \"" + *quiet + "\"", command);
      c.quiet_ms = *ms;
    } else if ((command == "compile" || command == "report" || command == "watch" ||
                command == "games") &&
               arg == "--json") {
      c.json = true;
    } else if (auto warn = command == "report" ? value_of("--warn") : std::nullopt) {
      const std::optional<int> percent = ParseIniInteger(*warn);
      if (!percent || *percent < 1 || *percent > 100)
        Usage("--warn takes a percentage from 1 to 100, not \"" + *warn + "\"", command);
      c.warn_percent = *percent;
    } else if (auto preset = command == "compile" || command == "watch" ? value_of("--preset")
                                                                        : std::nullopt) {
      if (preset->empty()) Usage("--preset needs a name", command);
      c.preset = *preset;
    } else if (command == "versions" && (arg == "--yes" || arg == "-y")) {
      c.yes = true;
    } else {
      Usage("unknown option for " + command + ": " + arg, command);
    }
  }

  std::size_t next = 0;
  if (c.kind == CommandKind::kReport) {
    if (operands.empty()) Usage("report needs the level's .bsp file", command);
    c.level = operands[next++];
  }
  if (c.kind == CommandKind::kVersions) {
    if (operands.empty())
      Usage("versions needs an action: list, update, rollback, delete or clear", command);
    const auto action = ActionNamed(operands[next]);
    if (!action) Usage("unknown versions action: " + operands[next], command);
    c.action = *action;
    ++next;
    if (c.action == VersionsAction::kRollback || c.action == VersionsAction::kDelete) {
      if (next >= operands.size()) Usage(operands[0] + " needs a version number", command);
      c.version = VersionNumber(operands[next++]);
    }
  }
  if (next < operands.size()) c.settings = operands[next++];
  if (c.kind == CommandKind::kCompile) {
    c.more_settings.assign(operands.begin() + static_cast<std::ptrdiff_t>(next), operands.end());
    next = operands.size();
    if (!c.more_settings.empty() && c.play)
      Usage("--play starts the game on one level: name one settings file", command);
  }
  if (next < operands.size()) Usage("unexpected argument: " + operands[next], command);
  return c;
}

std::string VersionText() {
  return "varnel-cli " VARNEL_VERSION "\n";
}

namespace {

// The part of a help text that holds on one system only.
std::string On(platform::System system, std::string_view posix, std::string_view windows) {
  return std::string(system == platform::System::Windows ? windows : posix);
}

}  // namespace

std::string HelpText(std::string_view topic, platform::System system) {
  if (topic == "leak") return LeakHelpText();
  if (topic == "report") return ReportHelpText();
  if (topic == "games") return GamesHelpText();
  if (topic == "watch")
    return R"(Usage: varnel-cli watch [--full] [--quiet MS] [--keep-going] [--json] [--preset NAME] [--set SECTION.KEY=VALUE]... [SETTINGS]

Compiles the level each time its .map is saved, as compile does, until Ctrl+C.
A save starts a compile once the file has not been written for MS milliseconds
(default 100) and reads whole (every entity closed; blanks and // comments may
follow the last); an editor that writes in several steps starts one compile.
One compile runs at a time: saves made while it runs start one more compile
after it, of the newest save. Ctrl+C stops a running compile; when none runs,
it ends the watch.)" +
           On(system, R"( Termination (SIGTERM, a service stopped) and a closed
terminal (SIGHUP) end the watch at once: a running compile's tools are ended
first, and the game folder keeps the level it had.)",
              "") +
           R"(

One watch per level: the watch holds vc/LEVEL/LEVEL.watch in VARNEL's folder,
with its process number, and a second watch of the same level says which
process holds it and exits 2. A watch that was killed leaves nothing that
stops the next one.

The settings file is read again when it changes: the next compile uses what
it says then. When it is removed, or says what cannot be compiled, the watch
ends with a line saying so.

When only entities the game reads changed since the last compile in which every
step succeeded (a monster moved, a trigger's target renamed), the compile is
entity-only: CSG with -onlyents writes the entities into the level's .bsp, then
the COPY lines; BSP, VIS and RAD do not run. Brushes, textures, lights and the
entities the compile tools read need a full compile, and so do changed compile
options. Each compile begins with a line saying which it is and why.

The system's )" +
           On(system, "file notifications (inotify)", "change notifications") +
           R"( tell of saves; the file is looked at every second
besides, for folders whose changes the system does not tell.

  --full                   always a full compile
  --quiet MS               how long the file must stay unwritten; 0 to 60000
  --json                   after each compile, its document as compile --json
                           writes it, on one line of standard error
  --keep-going, --preset, --set   as for compile
  SETTINGS                 the settings file; default: varnel.ini in VARNEL's folder

Exit status: 0 when the watch ended after a compile in which every step
succeeded, or before any compile; 1 when the last compile failed or was
stopped; 2 for bad usage, a settings file that cannot be read or was removed,
no level, a missing folder, or another watch of the level.
)";
  if (topic == "compile")
    return R"(Usage: varnel-cli compile [--print] [--play] [--report] [--keep-going] [--json] [--auto-onlyents] [--preset NAME] [--set SECTION.KEY=VALUE]... [SETTINGS...]

Loads the settings as the window does and writes varnel.bat in the tools folder
exactly as COMPILE does, then runs it: the tools' output goes to standard output
as it comes, each step begins with a "==>" line, and a summary ends the run (each
step's state in words and its time, errors, warnings, a leak and its pointfile,
and after a run that did not succeed what reached the game folder). With
"Generate BAT File" off (buttons.genbat=0) the varnel.bat already in the tools
folder runs unchanged. The settings file is never written.

The run stops at the first step that fails (a leak fails BSP): the later stages
and COPY lines do not run, so a broken level never replaces a good one in the
game folder. Then each problem the tools reported follows on standard error,
one block each: what it is, how often, the tool's first line of it, what to do
and where in the level. Without CSG, a LEVEL.err beside the level (left by a
failed compile) makes BSP, VIS and RAD refuse; that is told before the run.

)" +
           On(system, R"(A stage whose threads field is empty runs its tool (a Linux build) with
-threads N, N the machine's logical processors. )",
              "") +
           R"(A tool the settings name that is missing while the tools folder holds a
known one for its stage (hlcsg, hlbsp, hlvis, hlrad; qcsg, qbsp2, vis, qrad) is
told on standard error, with the --set that names it. So is each WAD of the
level that CSG will not find.

  --print                  write the batch to standard output; run and write nothing
  --play                   after a compile in which every step succeeded and no
                           leak was found, start the game on the level as
                           HALF-LIFE does (files.halflife, files.cline)
  --report                 after a compile in which every step succeeded, print
                           the level report (see varnel-cli report --help) and
                           keep its figures for the next compile's report
  --keep-going             run every line of the batch, whatever fails
  --auto-onlyents          an entity-only compile (CSG with -onlyents, then the
                           COPY lines) when only entities the game reads changed
                           since the last compile in which every step succeeded;
                           a line before the run says which compile and why
  --json                   in place of the blocks, one JSON document for the
                           whole run on standard error, and nothing else
                           there: {"levels": [...]}, each level with its name,
                           settings file, result, exit status, the error that
                           kept it from running (or null), its problems (id,
                           title, severity, step, count, line, meaning, todo,
                           the tool's description and fix, place, the WADs
                           searched) and its warnings
  --preset NAME            load the stored settings NAME.stg in VARNEL's folder
                           over the settings first, as Load does in the window
  --set SECTION.KEY=VALUE  use VALUE for one key of the settings file in this run;
                           repeatable, applied after --preset. On/off keys take
                           1 or 0 (also on/off, yes/no, true/false). Relative paths
                           are taken from VARNEL's folder, as in the window.
                           files.game=NAME picks a game varnel-cli games lists:
                           its program, its maps folder and its -game
  SETTINGS                 the settings file; default: varnel.ini in VARNEL's folder

Several settings files compile their levels one after the other, each with the
options above, whatever an earlier one did; a table of each level's result and
time ends the run, and the exit status is the worst of theirs. Ctrl+C stops the
running level and the rest of the queue.

Exit status: 0 when every step succeeded and no leak was found; 1 otherwise; 2
for bad usage, a settings file that cannot be read, no level (files.map empty), a
missing tools folder or BSP folder, a batch file that cannot be written or (with
Generate BAT File off) no batch file to run.

Settings keys:)" +
           KeyList() + "\n";
  if (topic == "versions")
    return R"(Usage: varnel-cli versions ACTION [--yes] [--set SECTION.KEY=VALUE]... [SETTINGS]

Works on the versions of the level the settings name (files.map), kept in "vc"
in VARNEL's folder, with the window's rules. Every action but list needs
"Version Control ON" (buttons.VCON).

Actions:
  list          one line per version, newest first: number, time, files
  update        store the level's .map and .rmf as the next version; with
                "Overwrite Last Version ON" (buttons.VCOverwrite) over the newest,
                unless another level of the same name took that one
  rollback N    copy version N over the level's .map and .rmf (asks first)
  delete N      delete version N
  clear         delete every version of the level (asks first)

  --yes, -y                do not ask; without a terminal, rollback and clear
                           refuse unless it is given
  --set SECTION.KEY=VALUE  as for compile
  SETTINGS                 the settings file; default: varnel.ini in VARNEL's folder

Exit status: 0 on success; 1 when a file could not be copied, no version could be
taken or the question was declined; 2 for bad usage, a settings file that cannot
be read, no level, a version that does not exist, or a version of another level
of the same name to roll back without a terminal to ask on.
)";
  return R"(Usage: varnel-cli COMMAND [OPTIONS] [SETTINGS]

Compiles a Half-Life level and keeps its versions with VARNEL's settings,
without a window: )" +
         On(system, "over ssh, from a Makefile, on a build server.",
            "from a batch file, a Makefile, a build server.") +
         R"(

Commands:
  compile            write varnel.bat as COMPILE does and run it; several
                     settings files compile their levels one after the other
  watch              compile the level each time its .map is saved
  versions ACTION    list, update, rollback N, delete N or clear the level's versions
  leak LEVEL.map     where the level leaks, from its pointfile; --png draws it
  report LEVEL.bsp   what the compiled level uses of every limit, and the change
                     since its last compile
  games              Half-Life and its mods where Steam and the settings find them
  help COMMAND       the help of one command (also: COMMAND --help)

SETTINGS is a settings file written by VARNEL; without it, varnel.ini in VARNEL's
folder is used, with the WAD list, stored settings and versions there too.
VARNEL's folder is the program's folder; when that takes no new file (an
installed program), )" +
         On(system, "$XDG_DATA_HOME/varnel (by default ~/.local/share/varnel).",
            "%APPDATA%\\VARNEL.") +
         R"(

  --help, -h         this help
  --version          the program's version

JSON (--json) is UTF-8 whatever bytes a name or path holds: a byte that is no
part of valid UTF-8 is read as Windows-1252, as the compile console shows it.
A path that is not valid UTF-8 (a game's folder, a WAD, a settings file) comes
also as NAME_bytes, one character per byte (U+0000 to U+00FF), which encoded as
Latin-1 gives the path's bytes back.

Exit status: 0 on success, 1 when a compile or a version action failed, 2 for
bad usage or a settings file that cannot be read, 3 when report finds a figure
past its limit.
)";
}

}  // namespace varnel::cli
