// varnel-cli compile: COMPILE of the window, with the batch run here by the
// batch runner, its output on standard output and a summary at the end.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <thread>

#include "cli/cli_commands.h"
#include "cli/cli_level.h"
#include "compile/batch_runner.h"
#include "compile/compile_watch.h"
#include "compile/entity_compile.h"
#include "compile/problem_text.h"
#include "compile/save_queue.h"
#include "compile/shell_launch.h"
#include "compile/stage_lines.h"
#include "compile/stale_err.h"
#include "compile/step_times.h"
#include "compile/tool_finder.h"
#include "compile/wad_check.h"
#include "map/map_file.h"
#include "platform/file_watch.h"
#include "platform/json_text.h"
#include "platform/platform.h"
#include "platform/process_lock.h"
#include "settings/settings_keys.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#endif

namespace varnel::cli {

namespace {

// Hands each of the runner's events to the watch first, then to the printer, so
// the printer sees the step the watch has just started.
class BothEvents : public BatchEvents {
 public:
  BothEvents(BatchEvents& first, BatchEvents& second) : first_(first), second_(second) {}
  void LineStarted(int number, const BatchLine& line) override {
    first_.LineStarted(number, line);
    second_.LineStarted(number, line);
  }
  void Output(std::string_view chunk) override {
    first_.Output(chunk);
    second_.Output(chunk);
  }
  void LineFinished(const LineResult& result) override {
    first_.LineFinished(result);
    second_.LineFinished(result);
  }
  void BatchFinished(const BatchResult& result) override {
    first_.BatchFinished(result);
    second_.BatchFinished(result);
  }

 private:
  BatchEvents& first_;
  BatchEvents& second_;
};

// The tools' output as it comes, "\r" and all, with a header line before each step.
class RunPrinter : public BatchEvents {
 public:
  RunPrinter(std::ostream& out, const CompileWatch& watch) : out_(out), watch_(watch) {}

  void LineStarted(int, const BatchLine&) override {
    const int index = watch_.current();
    if (index < 0) return;
    const BatchStep& step = watch_.steps()[static_cast<std::size_t>(index)].step;
    StartLine();
    out_ << "==> [" << index + 1 << '/' << watch_.steps().size() << "] " << step.name << ": "
         << step.text << '\n'
         << std::flush;
  }
  void Output(std::string_view chunk) override {
    if (chunk.empty()) return;
    out_.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    out_.flush();
    at_line_start_ = chunk.back() == '\n';
  }
  void LineFinished(const LineResult&) override {}
  void BatchFinished(const BatchResult&) override {}

  void Summary() {
    StartLine();
    out_ << "==> Summary\n";
    std::vector<std::string> titles;
    std::size_t width = 4;
    for (const WatchedStep& s : watch_.steps()) {
      titles.push_back(StepTitle(s.step));
      width = std::max(width, titles.back().size());
    }
    const auto now = BatchClock::now();
    for (std::size_t i = 0; i < titles.size(); ++i)
      out_ << "  " << titles[i] << std::string(width - titles[i].size() + 2, ' ')
           << StepWords(watch_.steps()[i], now) << '\n';
    out_ << "  Errors: " << watch_.errors() << ", warnings: " << watch_.warnings() << '\n';
    if (!watch_.leak_step().empty()) {
      const std::string pointfile = watch_.Pointfile();
      out_ << "  Leak found in " << watch_.leak_step()
           << (pointfile.empty() ? std::string() : ", pointfile " + pointfile) << '\n';
      out_ << "  " << watch_.LeakAdvice(AdviceFor::kTerminal) << '\n';
    }
    // VARNEL's batches name the game folder in full; a relative one is taken
    // from the folder varnel-cli runs in.
    for (const std::string& words : watch_.GameFolderWords({})) out_ << "  " << words << '\n';
    out_ << "==> " << watch_.Status(now) << '\n' << std::flush;
  }

 private:
  void StartLine() {
    if (!at_line_start_) out_ << '\n';
    at_line_start_ = true;
  }

  std::ostream& out_;
  const CompileWatch& watch_;
  bool at_line_start_ = true;
};

#ifndef _WIN32
// While it stands, Ctrl+C, termination and a closed terminal go to `handler`;
// the actions they had come back after.
class EndingSignals {
 public:
  explicit EndingSignals(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      ::sigaction(kSignals[i], &action, &old_[i]);
  }
  ~EndingSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      ::sigaction(kSignals[i], &old_[i], nullptr);
  }
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction old_[std::size(kSignals)] = {};
};

// While a batch runs, Ctrl+C, termination and a closed terminal stop it, so the tools end with the
// program instead of running on unseen. The signal only writes to a pipe; a
// thread reads it and calls Stop outside the signal handler.
class InterruptStop {
 public:
  InterruptStop(BatchRunner& runner, bool active) {
    if (!active || ::pipe2(pipe_, O_CLOEXEC) != 0) return;
    write_end_ = pipe_[1];
    signals_.emplace([](int signal) {
      const char byte = signal == SIGINT ? 'i' : 'e';
      [[maybe_unused]] const auto written = ::write(write_end_, &byte, 1);
    });
    thread_ = std::thread([this, &runner] {
      char byte = 0;
      while (::read(pipe_[0], &byte, 1) == 1 && byte != 'q') {
        interrupted_ = true;
        if (byte == 'e') ended_ = true;
        runner.Stop();
      }
    });
  }
  ~InterruptStop() {
    if (!thread_.joinable()) return;
    signals_.reset();
    const char byte = 'q';
    [[maybe_unused]] const auto written = ::write(pipe_[1], &byte, 1);
    thread_.join();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  InterruptStop(const InterruptStop&) = delete;
  InterruptStop& operator=(const InterruptStop&) = delete;
  // A signal stopped a run since the program started: a queue ends there.
  static bool Interrupted() { return interrupted_; }
  // Termination or a closed terminal stopped a run: the program ends with it,
  // where Ctrl+C ends only the run (a watch goes on watching).
  static bool Ended() { return ended_; }

 private:
  static inline std::atomic<int> write_end_{-1};
  static inline std::atomic<bool> interrupted_{false};
  static inline std::atomic<bool> ended_{false};
  int pipe_[2] = {-1, -1};
  std::optional<EndingSignals> signals_;
  std::thread thread_;
};
#else
class InterruptStop {
 public:
  InterruptStop(BatchRunner&, bool) {}
  static bool Interrupted() { return false; }
  static bool Ended() { return false; }
};
#endif

// The problems the tools reported, after the summary: a block each on standard
// error, or with --json the JSON array into `json`.
void TellProblems(const CompileWatch& watch, const LevelSettings& settings, std::string* json,
                  CliIo& io) {
  const std::vector<std::string> wads = WadsSearched(settings.map, settings.tools_folder);
  if (json) {
    *json = ProblemsJson(watch.problems(), wads);
  } else if (!watch.problems().empty()) {
    io.err << ProblemBlocks(watch.problems(), wads) << std::flush;
  }
}

// Each step's time of a run in which every step succeeded, for the time-left
// estimate of the next compile of the level (the console's too).
void KeepTimes(const CompileWatch& watch, std::int64_t key, const std::string& files_dir,
               CliIo& io) {
  const std::optional<map::Compile> line = StepTimesLine(watch.steps(), key, map::NowText());
  if (!line || files_dir.empty() || watch.Level().empty()) return;
  const std::string problem = KeepStepTimes(StepTimesPath(files_dir, watch.Level()), *line);
  if (!problem.empty()) io.err << "varnel-cli: warning: " << problem << '\n';
}

// What one level's compile leaves for the end of the run.
struct LevelOutcome {
  std::string name;                  // the level's name, once its settings are read
  std::string settings_path;         // the settings file read
  std::string problems_json = "[]";  // --json: the problems the tools reported
};

int RunBatch(const std::string& path, const LevelSettings& settings, const std::string& files_dir,
             const CliCommand& command, CliIo& io, LevelOutcome& outcome) {
  const std::string text = platform::ReadFileBytes(path);
  std::vector<BatchStep> plan = PlanBatch(text, EnvironmentVariable);
  const std::int64_t key = BatchKey(plan);
  CompileWatch watch(std::move(plan));
  watch.SetStopAtFailure(!command.keep_going);
  RunPrinter printer(io.out, watch);
  BothEvents events(watch, printer);
  BatchRunner runner(events);
  {
    InterruptStop stop(runner, io.handle_signals);
    runner.SetGoOn([&watch](const LineResult& result) { return watch.GoOn(result); });
    runner.Run(text, {settings.tools_folder, {}});
  }
  printer.Summary();
  TellProblems(watch, settings, command.json ? &outcome.problems_json : nullptr, io);
  KeepTimes(watch, key, files_dir, io);
  return watch.Succeeded() ? kExitOk : kExitFailed;
}

// BSP, VIS and RAD refuse to run past the .err of a failed compile, and only
// CSG removes it.
void WarnStaleErr(const LevelSettings& settings, CliIo& io) {
  const std::string err = StaleErrFile(settings);
  if (!err.empty())
    io.err << "varnel-cli: warning: " << StaleErrFinding(err) << " Remove it to compile.\n";
}

// The tools the folder holds in place of missing ones, and the --set that names
// them; varnel-cli never writes the settings file itself.
void TellToolSwaps(const LevelSettings& settings, CliIo& io) {
  const std::vector<ToolSwap> swaps = ToolSwaps(settings);
  if (swaps.empty()) return;
  const std::string_view section = ToolsSection(settings.zhlt);
  io.err << "varnel-cli: " << ToolSwapFinding(swaps) << " To use "
         << (swaps.size() == 1 ? "it" : "them") << ":";
  for (const ToolSwap& s : swaps)
    io.err << " --set " << section << '.' << kToolNameKeys[static_cast<std::size_t>(s.stage)] << '='
           << s.to;
  io.err << '\n';
}

// The level's WADs that CSG will not find: a warning each, and the compile goes on.
void WarnMissingWads(const LevelSettings& settings, CliIo& io) {
  for (const std::string& line :
       MissingWadLines(LevelMissingWads(settings, map::LevelWadKey(settings.map))))
    io.err << "varnel-cli: warning: CSG will not find the WAD " << line << '\n';
}

// --play after a clean compile: the game on the level, as HALF-LIFE starts it.
int Play(const GameStart& game, CliIo& io) {
  std::unique_ptr<ShellLauncher> own;
  ShellLauncher* launcher = io.launcher;
  if (!launcher) {
    own = CreateReportingLauncher(
        [&io](const std::string& message) { io.err << "varnel-cli: " << message << '\n'; });
    launcher = own.get();
  }
  io.out << "==> Play: " << game.program << ' ' << game.parameters << '\n' << std::flush;
  // Above 32: the game was handed over (a failure has been told through `report`).
  return launcher->ShellLaunch(game.program, game.parameters, game.folder, kShowNormal) > 32
             ? kExitOk
             : kExitFailed;
}

// --report: the report of the .bsp the tools wrote beside the level's .map,
// whose figures are kept for the next compile. A passed limit is told in the
// report; the compile's own status stands.
void Report(const LevelSettings& settings, const std::string& files_dir, CliIo& io) {
  const std::string bsp = LevelFile(settings.map, ".bsp");
  io.out << "==> Report\n";
  try {
    PrintReport({bsp, settings.tools_folder, HistoryPath(files_dir, LevelName(settings.map))},
                false, true, io);
  } catch (const CliError& e) {
    io.err << "varnel-cli: " << e.what() << '\n';
  }
}

// Checks the folders the compile needs. Printing runs nothing, so a batch made
// for another machine can still be read.
void CheckFolders(const LevelSettings& settings, const CliCommand& command, CliIo& io) {
  const std::string& tools = settings.tools_folder;
  if (tools.empty())
    throw CliError("no tools folder in the settings: files.tools is empty", kExitUsage);
  if (!platform::DirectoryExists(tools)) {
    if (!command.print || !settings.generate_batch)
      throw CliError("the tools folder does not exist: " + tools + " (files.tools)", kExitUsage);
    io.err << "varnel-cli: warning: the tools folder does not exist: " << tools
           << " (files.tools)\n";
  }
  if (settings.generate_batch) {
    if (settings.map.empty()) throw CliError("no level to compile: files.map is empty", kExitUsage);
    // The COPY lines would write the level into a file of the folder's name.
    const std::string bsp = CopyTargetFolder(settings);
    if (!command.print && !bsp.empty() && !platform::DirectoryExists(bsp))
      throw CliError("the BSP folder does not exist: " + bsp + " (files.bsp)", kExitUsage);
  }
}

// The generated batch, written and run: a full compile, or with auto_onlyents
// an entity-only one when the level allows. After a compile in which every
// step succeeded, what it was made from is kept for the next choice.
int CompileGenerated(const LevelSettings& settings, const std::string& files_dir,
                     const CliCommand& command, CliIo& io,
                     const std::function<int(const std::string&)>& run) {
  const ToolRun tool_run = ToolRunFor(settings);
  CompileChoice choice = ChooseCompile(settings, files_dir, tool_run);
  if (command.auto_onlyents)
    io.out << "==> " << ChoiceText(choice) << '\n' << std::flush;
  else
    choice.entities_only = false;
  const std::vector<std::string> lines = ChosenBatch(choice, settings, tool_run);
  if (command.print) {
    io.out << platform::JoinLines(lines) << std::flush;
    return kExitOk;
  }
  // COMPILE as the window runs it: the batch file written anew, then run.
  const std::string batch = BatchFilePath(settings);
  try {
    platform::SaveLines(batch, lines);
  } catch (const platform::FileError& e) {
    throw CliError(e.what(), kExitUsage);
  }
  const int status = run(batch);
  if (status == kExitOk) {
    const std::string kept = KeepCompiledFrom(settings, files_dir, tool_run, choice);
    if (!kept.empty()) io.err << "varnel-cli: warning: " << kept << '\n';
  }
  return status;
}

#ifndef _WIN32
// While the watch waits, Ctrl+C, termination and a closed terminal end it.
// A running compile's own handler stands in for this one while it runs: there
// Ctrl+C stops the compile and the watch goes on, while termination and a
// closed terminal end the watch as well.
class WatchInterrupt {
 public:
  explicit WatchInterrupt(bool active) {
    if (!active) return;
    interrupted_ = false;
    signals_.emplace([](int) { interrupted_ = true; });
  }
  bool interrupted() const { return interrupted_ || InterruptStop::Ended(); }

 private:
  static inline volatile std::sig_atomic_t interrupted_ = false;
  std::optional<EndingSignals> signals_;
};
#else
class WatchInterrupt {
 public:
  explicit WatchInterrupt(bool) {}
  bool interrupted() const { return false; }
};
#endif

// One level's compile; `outcome` takes the level's name once its settings are read.
int CompileLevel(const CliCommand& command, const std::string& program_file, CliIo& io,
                 LevelOutcome& outcome) {
  const CommandLevel level = LoadCommandLevel(program_file, command, io);
  const LevelSettings& settings = level.settings;
  outcome.settings_path = level.settings_path;
  if (!settings.map.empty()) outcome.name = LevelName(settings.map);
  const std::string& files_dir = level.files_dir;
  CheckFolders(settings, command, io);

  const std::optional<GameStart> game = GameOnLevel(settings);
  if (command.play && !command.print && !game)
    throw CliError("--play needs the game and the level: files.halflife and files.map", kExitUsage);
  // Runs the batch; when every step succeeded, --report prints the level
  // report and --play starts the game.
  const auto run = [&](const std::string& path) {
    int status = RunBatch(path, settings, files_dir, command, io, outcome);
    if (status == kExitOk && command.report) Report(settings, files_dir, io);
    return status == kExitOk && command.play ? Play(*game, io) : status;
  };

  WarnMissingWads(settings, io);
  if (!command.print) WarnStaleErr(settings, io);
  const std::string batch = BatchFilePath(settings);
  if (settings.generate_batch) {
    TellToolSwaps(settings, io);
    for (const std::string& line : ToolsFromPath(settings))
      io.err << "varnel-cli: " << line << '\n';
    return CompileGenerated(settings, files_dir, command, io, run);
  }

  // "Generate BAT File" off: the batch file that is there, as the user left it.
  if (!platform::FileExists(batch))
    throw CliError(
        "no batch file to run: " + batch + " (\"Generate BAT File\" is off: buttons.genbat=0)",
        kExitUsage);
  if (command.print) {
    io.out << platform::ReadFileBytes(batch) << std::flush;
    return kExitOk;
  }
  return run(batch);
}

// One level of a run: a row of the table that ends a queue, and of the --json
// document.
struct QueueRow {
  std::string level;
  int status = kExitOk;
  std::string result;
  BatchClock::duration time{};
  std::string settings;               // the settings file
  std::string problems_json = "[]";   // the problems the tools reported
  std::vector<std::string> warnings;  // what else was told on standard error
  std::string error;                  // what kept the level from compiling
};

void QueueTable(const std::vector<QueueRow>& rows, std::size_t levels, CliIo& io) {
  std::size_t width = 5;
  for (const QueueRow& row : rows) width = std::max(width, row.level.size());
  io.out << "==> Queue: " << rows.size() << " of " << levels << " levels compiled\n";
  io.out << "  level" << std::string(width - 5 + 2, ' ') << "result   time\n";
  for (const QueueRow& row : rows)
    io.out << "  " << row.level << std::string(width - row.level.size() + 2, ' ') << row.result
           << std::string(row.result.size() < 9 ? 9 - row.result.size() : 1, ' ')
           << FormatDuration(row.time) << '\n';
  for (std::size_t i = rows.size(); i < levels; ++i) io.out << "  (not run: stopped)\n";
  io.out << std::flush;
}

// The same streams, but standard error into `err`: --json keeps a level's words
// for its document.
CliIo ErrInto(const CliIo& io, std::ostream& err) {
  return {io.out,
          err,
          io.in,
          io.terminal,
          io.handle_signals,
          io.program_folder_probe,
          io.launcher,
          io.steam_folders,
          io.keep_watching};
}

// The lines told on standard error, less the program's name and "warning: ".
std::vector<std::string> ToldLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string_view line : platform::SplitLines(text)) {
    for (const std::string_view prefix : {"varnel-cli: ", "warning: "})
      if (line.starts_with(prefix)) line.remove_prefix(prefix.size());
    lines.emplace_back(line);
  }
  return lines;
}

// compile --json: one document for the whole run, each level with its result,
// its exit status, its problems and the rest of what it told; the levels a
// stop kept from running are listed with their settings files.
std::string CompileJson(const std::vector<QueueRow>& rows,
                        const std::vector<std::string>& stopped) {
  using platform::JsonText;
  std::string json = "{\"levels\": [";
  const auto level = [&json](const QueueRow& row) {
    json += std::string(json.ends_with('[') ? "\n " : ",\n ") +
            "{\"level\": " + JsonText(row.level) + ", " +
            platform::JsonPathField("settings", row.settings) +
            ", \"result\": " + JsonText(row.result) + ", \"exit\": " + std::to_string(row.status) +
            ", \"error\": " + (row.error.empty() ? "null" : JsonText(row.error)) +
            ",\n  \"problems\": " + row.problems_json + ",\n  \"warnings\": [";
    for (std::size_t i = 0; i < row.warnings.size(); ++i)
      json += (i ? ", " : "") + JsonText(row.warnings[i]);
    json += "]}";
  };
  for (const QueueRow& row : rows) level(row);
  for (const std::string& settings : stopped) {
    QueueRow row;
    row.level = platform::ExtractFileName(settings);
    row.settings = settings;
    row.status = kExitFailed;
    row.result = "not run";
    row.error = "stopped";
    level(row);
  }
  return json + (json.ends_with('[') ? "]}\n" : "\n]}\n");
}

}  // namespace

int RunCompile(const CliCommand& command, const std::string& program_file, CliIo& io) {
  if (command.more_settings.empty() && !command.json) {
    LevelOutcome outcome;
    return CompileLevel(command, program_file, io, outcome);
  }

  // A queue, or a run whose words go into one JSON document: each level as if
  // it were alone. The files are named from the folder the command started
  // in, which each level's loading changes.
  const bool queue = !command.more_settings.empty();
  std::vector<std::string> files{command.settings ? *command.settings : std::string()};
  files.insert(files.end(), command.more_settings.begin(), command.more_settings.end());
  for (std::string& file : files)
    if (!file.empty()) file = platform::ExpandFileName(file);
  std::vector<QueueRow> rows;
  int worst = kExitOk;
  for (std::size_t i = 0; i < files.size() && !InterruptStop::Interrupted(); ++i) {
    CliCommand one = command;
    one.more_settings.clear();
    if (files[i].empty())
      one.settings.reset();
    else
      one.settings = files[i];
    QueueRow row;
    row.level = files[i].empty() ? "varnel.ini" : platform::ExtractFileName(files[i]);
    row.settings = files[i];
    if (queue)
      io.out << "==> Level " << i + 1 << " of " << files.size() << ": " << row.level << '\n'
             << std::flush;
    std::ostringstream told;
    CliIo captured = ErrInto(io, told);
    CliIo& level_io = command.json ? captured : io;
    LevelOutcome outcome;
    const auto started = BatchClock::now();
    try {
      row.status = CompileLevel(one, program_file, level_io, outcome);
      row.result = row.status == kExitOk ? "done" : "failed";
    } catch (const CliError& e) {
      if (command.json)
        row.error = e.what();
      else
        io.err << "varnel-cli: " << row.level << ": " << e.what() << '\n';
      row.status = e.exit_code();
      row.result = "not run";
    } catch (const std::exception& e) {
      // Anything unforeseen ends a run as it ends one level alone, but the
      // document is still written whole.
      if (!command.json) throw;
      row.error = e.what();
      row.status = kExitFailed;
      row.result = "not run";
    }
    row.time = BatchClock::now() - started;
    if (!outcome.name.empty()) row.level = outcome.name;
    if (!outcome.settings_path.empty()) row.settings = outcome.settings_path;
    row.problems_json = outcome.problems_json;
    row.warnings = ToldLines(told.str());
    worst = std::max(worst, row.status);
    rows.push_back(std::move(row));
  }
  if (queue) QueueTable(rows, files.size(), io);
  if (command.json)
    io.err << CompileJson(rows, std::vector<std::string>(files.begin() + rows.size(), files.end()))
           << std::flush;
  return InterruptStop::Interrupted() ? std::max(worst, kExitFailed) : worst;
}

namespace {

// The level's watch, held while it runs: a second watch of the same level
// would run its tools over this one's files. The lock is a file in VARNEL's
// files folder with the watching process's number.
std::unique_ptr<platform::ProcessLock> HoldLevel(const CommandLevel& level, CliIo& io) {
  const std::string name = LevelName(level.settings.map);
  const std::string folder = LevelFolder(level.files_dir, name);
  if (!platform::DirectoryExists(folder)) platform::CreateDir(folder);
  const std::string path =
      platform::ExpandFileName(LevelRecordPath(level.files_dir, name, ".watch"));
  platform::LockTry taken = platform::TakeLock(path);
  if (taken.lock) return std::move(taken.lock);
  if (taken.problem.empty())
    throw CliError("another watch of " + name + " runs" +
                       (taken.holder ? ": process " + std::to_string(taken.holder) : "") + " (" +
                       path + ")",
                   kExitUsage);
  io.err << "varnel-cli: warning: " << taken.problem
         << ": a second watch of the level would not be stopped\n";
  return nullptr;
}

// What the watch compiles with: the settings as loaded, checked as at its start.
CommandLevel LoadWatchedLevel(const std::string& program_file, const CliCommand& command,
                              CliIo& io) {
  CommandLevel level = LoadCommandLevel(program_file, command, io);
  if (!level.settings.generate_batch)
    throw CliError(
        "watch compiles the stages' batch: \"Generate BAT File\" is off (buttons.genbat=0)",
        kExitUsage);
  CheckFolders(level.settings, command, io);
  return level;
}

constexpr auto kLookEvery = std::chrono::milliseconds(1000);

// The level a watch compiles: its settings, the hold on its watch and the
// watch of its .map.
struct WatchedLevel {
  CommandLevel level;
  std::unique_ptr<platform::ProcessLock> hold;
  std::unique_ptr<platform::FileWatch> file;

  const std::string& map() const { return level.settings.map; }
  // The settings as they are now; a level of another .map is held and
  // watched in place of this one.
  void Change(CommandLevel changed, CliIo& io) {
    if (changed.settings.map != map()) {
      hold.reset();
      hold = HoldLevel(changed, io);
      file = platform::WatchFile(changed.settings.map, kLookEvery);
    }
    level = std::move(changed);
  }
};

// One save's compile. With --json its words become a document on a line of
// standard error, and an error that keeps it from running ends the watch
// there; without, the error goes up.
int CompileSave(const WatchedLevel& watched, const CliCommand& command, CliIo& io,
                const WatchInterrupt& interrupt, bool& ends) {
  const LevelSettings& settings = watched.level.settings;
  std::ostringstream told;
  CliIo captured = ErrInto(io, told);
  CliIo& compile_io = command.json ? captured : io;
  LevelOutcome outcome;
  const auto run = [&](const std::string& path) {
    // A signal that ended the watch while the batch was written: nothing runs.
    if (interrupt.interrupted()) return kExitFailed;
    return RunBatch(path, settings, watched.level.files_dir, command, compile_io, outcome);
  };
  QueueRow row;
  row.level = LevelName(settings.map);
  row.settings = watched.level.settings_path;
  try {
    WarnMissingWads(settings, compile_io);
    row.status = CompileGenerated(settings, watched.level.files_dir, command, compile_io, run);
    row.result = row.status == kExitOk ? "done" : "failed";
  } catch (const CliError& e) {
    if (!command.json) throw;
    row.status = e.exit_code();
    row.result = "not run";
    row.error = e.what();
    ends = true;
  }
  if (command.json) {
    row.problems_json = outcome.problems_json;
    row.warnings = ToldLines(told.str());
    std::string json = CompileJson({row}, {});
    std::erase(json, '\n');
    io.err << json << '\n' << std::flush;
  }
  return row.status;
}

}  // namespace

int RunWatch(const CliCommand& command_given, const std::string& program_file, CliIo& io) {
  // The settings are read again when they change, after the load has made the
  // files folder the current one: their file is named from where the command started.
  CliCommand command = command_given;
  if (command.settings) command.settings = platform::ExpandFileName(*command.settings);
  WatchedLevel watched{LoadWatchedLevel(program_file, command, io), nullptr, nullptr};
  TellToolSwaps(watched.level.settings, io);
  watched.hold = HoldLevel(watched.level, io);
  watched.file = platform::WatchFile(watched.map(), kLookEvery);
  const std::string settings_path = watched.level.settings_path;
  const std::unique_ptr<platform::FileWatch> settings_watch =
      platform::WatchFile(settings_path, kLookEvery);
  bool settings_there = platform::FileExists(settings_path);
  SaveQueue saves{std::chrono::milliseconds(command.quiet_ms)};
  SaveQueue settings_saves{std::chrono::milliseconds(command.quiet_ms)};
  WatchInterrupt interrupt(io.handle_signals);
  io.out << "==> Watching " << watched.map() << " (" << watched.file->How() << "); Ctrl+C ends\n"
         << std::flush;

  int status = kExitOk;
  bool ends = false;
  while (!ends && !interrupt.interrupted() && (!io.keep_watching || io.keep_watching())) {
    // Short waits, so an interrupt or the caller's end is seen soon.
    auto wait = std::chrono::milliseconds(100);
    for (const SaveQueue* queue : {&saves, &settings_saves})
      if (const auto due = queue->Due())
        wait = std::clamp(
            std::chrono::duration_cast<std::chrono::milliseconds>(*due - SaveQueue::Clock::now()),
            std::chrono::milliseconds(0), wait);
    if (watched.file->Wait(wait)) saves.Changed(SaveQueue::Clock::now());
    if (settings_watch->Wait(std::chrono::milliseconds(0)))
      settings_saves.Changed(SaveQueue::Clock::now());

    // The settings file changed: the next compile uses what it says now.
    if (settings_saves.Start(SaveQueue::Clock::now(), [] { return true; })) {
      settings_saves.Finished();
      const bool there = platform::FileExists(settings_path);
      if (!there && settings_there) {
        io.err << "varnel-cli: the settings file is gone: " << settings_path
               << "; the watch ends\n";
        status = kExitUsage;
        break;
      }
      settings_there = there;
      try {
        watched.Change(LoadWatchedLevel(program_file, command, io), io);
      } catch (const CliError& e) {
        throw CliError(
            std::string("the changed settings cannot be used: ") + e.what() + "; the watch ends",
            e.exit_code());
      }
      io.out << "==> Settings read again: " << settings_path << '\n' << std::flush;
      TellToolSwaps(watched.level.settings, io);
      continue;
    }

    const std::string& map = watched.map();
    if (!saves.Start(SaveQueue::Clock::now(), [&] { return LevelReadsWhole(map); })) continue;
    io.out << "==> Saved: " << map << '\n' << std::flush;
    status = CompileSave(watched, command, io, interrupt, ends);
    // Saves made while it ran were seen by the watch and wait as one.
    saves.Finished();
  }
  io.out << "==> Watch ended\n" << std::flush;
  return status;
}

}  // namespace varnel::cli
