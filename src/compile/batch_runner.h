// The batch runner: carries out a batch file line by line, the way the Windows
// command interpreter runs a compile batch, without any shell in between. The
// compile console and varnel-cli both run "varnel.bat" with it.
//
// A line is first expanded (%NAME% and %%), then parsed into one command. Only
// the commands a compile batch needs are understood; any other syntax outside
// quotes (pipes, "&", blocks, IF, FOR, GOTO, CALL, SET, START) is reported and the
// line is not run.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace varnel {

// One redirection of a program line, outside quotes.
using platform::Redirection;

enum class BatchCommand {
  kNothing,      // blank line, REM, "::" comment, a lone "@"
  kEchoMode,     // ECHO OFF / ECHO ON
  kEcho,         // ECHO text, ECHO.
  kCd,           // CD / CHDIR folder
  kPause,        // PAUSE
  kCopy,         // COPY source target
  kProgram,      // any other line: a program with its parameter text
  kUnsupported,  // syntax the runner does not carry out
};

struct BatchLine {
  BatchCommand command = BatchCommand::kNothing;
  bool quiet = false;  // "@" in front: the line is not echoed
  std::string text;    // the expanded line, without "@" and line end
  // kProgram: the program as named (quotes removed) and its parameter text with
  // the redirections taken out; arguments is that text split by the Windows rules.
  // kCopy: arguments holds source and target. kCd: arguments[0] is the folder.
  std::string program;
  std::string parameters;
  std::vector<std::string> arguments;
  std::vector<Redirection> redirections;  // kProgram, and the output of kCopy, kEcho, kCd, kPause
  bool echo_on = true;                    // kEchoMode: the new mode
  // kEcho: the text printed, to the end of the line with the redirections taken
  // out but the blanks around them kept ("" for "ECHO.").
  std::string echo_text;
  bool echo_shows_mode = false;  // kEcho: a bare "ECHO", which prints "ECHO is on."/"off."
  std::string unsupported;       // kUnsupported: the construct, e.g. "|" or "IF"
  std::string error;  // kUnsupported: a line that cannot be read, e.g. "> " without a file
};

// The value of an environment variable, or nothing when it is not set.
using VariableLookup = std::function<std::optional<std::string>(const std::string& name)>;
// The process environment.
std::optional<std::string> EnvironmentVariable(const std::string& name);

// %NAME% becomes the variable's value when it is set, %% becomes %; any other %
// stays as typed.
std::string ExpandBatchVariables(std::string_view line, const VariableLookup& lookup);

// One expanded line (no line end) parsed into its command.
BatchLine ParseBatchLine(std::string_view line);

// A COPY line whose source and target are one and the same file (the target, or
// the source's name in the target folder), paths taken from `folder`. Such a copy
// has nothing to do, and succeeds.
bool CopiesOntoItself(const BatchLine& line, const std::string& folder);

// The lines of a batch text: split at CR LF or LF; a line end at the very end
// adds no empty line.
std::vector<std::string> SplitBatchLines(std::string_view text);

// The name a step is shown under: "CSG", "BSP", "VIS" or "RAD" for a line that
// runs a compile stage's tool, "COPY" for a copy, else the program's file name.
std::string StepName(const BatchLine& line);

// A line that runs a program or copies, numbered from 1 as in the file.
struct BatchStep {
  int number = 0;
  std::string text;
  std::string name;  // StepName
};
// The steps a batch text will run, in order, before it runs: the compile console
// lists them as waiting.
std::vector<BatchStep> PlanBatch(std::string_view text, const VariableLookup& lookup);

using BatchClock = std::chrono::steady_clock;

struct LineResult {
  int number = 0;
  BatchLine line;
  BatchClock::time_point started;
  BatchClock::time_point ended;
  int exit_code = 0;     // the program's exit code; 1 for a line that failed to run
  int signal = 0;        // the signal that ended the program (POSIX); 0: none
  bool failed = false;   // a non-zero exit, a program not started, an unsupported line
  bool stopped = false;  // ended by Stop
};

struct BatchResult {
  int exit_code = 0;        // the last program's exit code
  bool any_failed = false;  // some line failed
  bool stopped = false;     // Stop was called
  int failed_lines = 0;
  bool cut_short = false;  // the go-on rule ended the run before its last line
};

// What a run reports, in order, on the thread that called Run. Output carries the
// programs' merged output and the runner's own messages as they come, in chunks
// that need not end at a line end.
class BatchEvents {
 public:
  virtual ~BatchEvents() = default;
  virtual void LineStarted(int number, const BatchLine& line) = 0;
  virtual void Output(std::string_view chunk) = 0;
  virtual void LineFinished(const LineResult& result) = 0;
  virtual void BatchFinished(const BatchResult& result) = 0;
};

struct BatchRunOptions {
  std::string folder;        // the current folder at the start; empty: the process's
  VariableLookup variables;  // empty: the process environment
};

// Asked after each line's LineFinished whether the run goes on: false runs no
// further line, and the result is cut short. The batch text stays as it is;
// only the runner leaves the rest out.
using GoOnRule = std::function<bool(const LineResult&)>;

class BatchRunner {
 public:
  explicit BatchRunner(BatchEvents& events) : events_(events) {}

  // Runs every line of the batch text in order, whatever earlier lines returned
  // (unless the go-on rule says otherwise), and returns when the last one has
  // ended or Stop was called.
  //
  // Blank lines, REM, "::" comments and ":labels" raise no events. Every other
  // line raises LineStarted, then (with ECHO ON and no "@") the line after a
  // prompt, "\n" + the current folder + ">" + the line + "\n", on Output, then its
  // output and LineFinished. Lines that cannot run (a program not found or not
  // executable, an unsupported line, a failed COPY or CD) say why on Output and
  // count as failed. The current folder is the runner's own: CD never changes the
  // process's folder.
  BatchResult Run(std::string_view batch_text, const BatchRunOptions& options = {});
  // Reads the batch file (a regular file only) and runs it; a file that cannot be
  // read gives one message on Output and a failed result.
  BatchResult RunFile(const std::string& path, const BatchRunOptions& options = {});

  // From any thread: ends the running program and every process it started (its
  // process group: asked to end, and after two seconds ended), and runs no
  // further line. A Stop before Run makes that Run stop at once; a Run clears it
  // when it ends.
  void Stop();
  // Set before Run; empty (the default): every line runs.
  void SetGoOn(GoOnRule go_on) { go_on_ = std::move(go_on); }

 private:
  BatchEvents& events_;
  GoOnRule go_on_;
  std::atomic<bool> stop_{false};
};

}  // namespace varnel
