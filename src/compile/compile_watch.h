// Follows a compile batch as it runs: the state and time of each step, the
// error, warning and leak lines the tools print, and a one-line status. The
// compile console and varnel-cli both feed it the batch runner's events.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "compile/batch_runner.h"
#include "compile/tool_messages.h"
#include "console/terminal_lines.h"

namespace varnel {

// What an output line reports, from the words the tools print: "LEAK" marks a
// leak; "Error", "error:" and "FATAL" an error; "Warning" a warning. A leak line
// ("Warning: === LEAK in hull 0 ===") is a leak only. This colours the lines;
// the counts are of problems (see Problem).
enum class OutputKind { kNormal, kWarning, kError, kLeak };
OutputKind ClassifyOutputLine(std::string_view line);

enum class StepState { kWaiting, kRunning, kDone, kFailed, kSkipped };

struct WatchedStep {
  BatchStep step;
  StepState state = StepState::kWaiting;
  int exit_code = 0;
  bool stopped = false;  // kFailed: ended by Stop
  std::string crash;     // kFailed: how the tool crashed (CrashName); empty when it did not
  // kSkipped: a pointfile copy of a sealed level, which has no pointfile: nothing
  // to copy, and no failure.
  bool nothing_to_copy = false;
  std::string note;  // kFailed: "leak" for a step failed by its leak
  BatchClock::time_point started{};
  BatchClock::time_point ended{};
  int errors = 0;
  int warnings = 0;
  int leaks = 0;

  // The step did what it is there for: done, or a copy with nothing to copy.
  bool Succeeded() const {
    return state == StepState::kDone || (state == StepState::kSkipped && nothing_to_copy);
  }
};

// How a program's run ended when it crashed: the signal that ended it
// ("SIGABRT", "SIGSEGV"), or on Windows the exception its exit code stands for
// ("access violation"); empty when it did not crash or was stopped.
std::string CrashName(const LineResult& result);

// A step's state in words, as the console's list and varnel-cli's summary show
// it: "waiting", "running, 0:12", "done in 0:03", "failed: exit 1", "crashed:
// SIGABRT", "leak found", "stopped", "skipped", "no leak: nothing to copy".
std::string StepWords(const WatchedStep& step, BatchClock::time_point now);

// The name a step is listed under: its StepName, and for a COPY what it copies
// ("COPY arena.bsp", "COPY arena.pts").
std::string StepTitle(const BatchStep& step);

// Where the words of a leak or a run are read: the console names its buttons,
// a terminal the command that does the same.
enum class AdviceFor { kConsole, kTerminal };

// One fault the tools reported, however many lines they spent on it: a row of
// the message catalogue, or an error, warning or leak line no row knows.
struct Problem {
  const ToolMessage* message = nullptr;  // nullptr: a line no row knows
  Severity severity = Severity::kError;
  int step = -1;                 // the step that first reported it; -1: outside any
  std::string step_name;         // that step's name
  int count = 0;                 // how many times, a fault named twice counted once
  std::uint64_t first_line = 0;  // its first line in the run's output, from 0
  std::string line;              // that line
  MessagePlace place;            // the first place it names
  // The tool's own "Description:" and "Howto Fix:" lines after it.
  std::string tool_description;
  std::string tool_howto;
  // The output lines that belong to it, the first kMaxLines of them.
  static constexpr std::size_t kMaxLines = 1000;
  std::vector<std::uint64_t> lines;

  // The catalogue's title, or "Error", "Warning" or "Leak" for a line no row knows.
  std::string Title() const;
};

// "m:ss", or "h:mm:ss" from an hour on.
std::string FormatDuration(BatchClock::duration elapsed);

class CompileWatch : public BatchEvents {
 public:
  // The steps the batch will run, as PlanBatch lists them.
  explicit CompileWatch(std::vector<BatchStep> plan);
  CompileWatch(const CompileWatch&) = delete;
  CompileWatch& operator=(const CompileWatch&) = delete;

  // Called with each output line as a terminal shows it ("\r" and the rest
  // applied, see TerminalLines) and what it reports, after it is counted.
  using LineSink = std::function<void(std::string_view line, OutputKind kind)>;
  void SetLineSink(LineSink sink) { sink_ = std::move(sink); }
  // The output line being written now, as a terminal shows it.
  const std::string& current_line() const { return lines_.current(); }

  void LineStarted(int number, const BatchLine& line) override;
  void Output(std::string_view chunk) override;
  void LineFinished(const LineResult& result) override;
  void BatchFinished(const BatchResult& result) override;

  // After a step fails, or leaks, the batch should go no further (the runner
  // asks GoOn); a leak then counts as a failure of its step. Off: every line runs.
  void SetStopAtFailure(bool stop) { stop_at_failure_ = stop; }
  bool stop_at_failure() const { return stop_at_failure_; }
  // Whether the runner should run the next line after `result`'s, which this
  // watch has just been told of.
  bool GoOn(const LineResult& result) const;

  const std::vector<WatchedStep>& steps() const { return steps_; }
  // The problems in the order they were first reported; at most kMaxProblems
  // (later ones are counted, not listed). problems_changed() grows with each change.
  static constexpr std::size_t kMaxProblems = 500;
  const std::vector<Problem>& problems() const { return problems_; }
  std::uint64_t problems_changed() const { return problems_changed_; }
  // The step running now, or -1.
  int current() const { return current_; }
  int errors() const { return errors_; }
  int warnings() const { return warnings_; }
  int leaks() const { return leaks_; }
  bool finished() const { return finished_; }
  const BatchResult& result() const { return result_; }

  // True when the run ended with every step done and no leak reported.
  bool Succeeded() const;
  // The level's name: the file name the first compile stage's line ends with
  // (its map less the extension); empty when the batch runs no stage.
  std::string Level() const;
  // The level as that line names it: its path less the extension, as the tools
  // take it (relative to the folder the batch runs in); empty as for Level().
  std::string LevelPath() const;
  // The name of the step that first reported a leak; empty when none did.
  const std::string& leak_step() const { return leak_step_; }
  // The line after the first "=== LEAK in hull 0 ===", where BSP names the
  // entity the leak was traced from ("Entity light @ (40, 8, 200)"); empty
  // until then.
  const std::string& leak_entity() const { return leak_entity_; }
  // The leak's pointfile: the ".pts" file the batch copies, or the one beside
  // the level the BSP step compiles; and the folder the batch copies it to.
  std::string Pointfile() const;
  std::string PointfileCopiedTo() const;
  // The COPY step that copies the pointfile; nullptr when the batch has none.
  const WatchedStep* PointfileCopy() const;
  // Two sentences for a reported leak: the level is not sealed, and how the
  // pointfile shows the way to the hole, with the way to see it where the words
  // are read: the console's Show Leak, or varnel-cli's leak command. The game's
  // console is named only once the pointfile has been copied.
  std::string LeakAdvice(AdviceFor where = AdviceFor::kConsole) const;
  // After a run that did not succeed: what its COPY lines brought into the game
  // folder and what they did not, and the level the game folder keeps from
  // before ("... keeps the last good arena.bsp, of 2026-12-18 05:40"); relative
  // paths count from `folder`, the one the batch ran in. Nothing after a run
  // that succeeded, or for a batch without COPY lines.
  std::vector<std::string> GameFolderWords(const std::string& folder) const;

  // Where the run stands: "Running VIS, 2:14", "Finished: 6 of 6 steps
  // succeeded in 3:02", "Failed: VIS exited with 1", "Leak found in BSP: the
  // level is not sealed", "Stopped".
  std::string Status(BatchClock::time_point now) const;

 private:
  void TakeLine(std::string_view line);
  // Lists a crash of the running step as a problem, with a line of its own.
  void TakeCrash(const std::string& crash);
  // Lists one problem line, and counts it unless it repeats a fault already
  // counted in this step.
  void Report(const ToolMessage* message, Severity severity, MessagePlace place,
              std::string_view line);
  void Count(Severity severity, int change);  // the counts of all and of the step
  WatchedStep* Current();
  bool AnyFailed() const;  // a line failed that counts as failed

  std::vector<WatchedStep> steps_;
  int current_ = -1;
  TerminalLines lines_{[this](std::string_view line) { TakeLine(line); }};
  LineSink sink_;
  int errors_ = 0;
  int warnings_ = 0;
  int leaks_ = 0;
  bool stop_at_failure_ = false;
  std::uint64_t line_number_ = 0;  // of the line being taken, over the whole run
  std::vector<Problem> problems_;
  std::map<std::string, std::size_t, std::less<>> problem_index_;  // key to problems_
  std::uint64_t problems_changed_ = 0;
  int last_problem_ = -1;  // the problem the last problem line counted for
  // This step's faults (and faults at a place) so far, with the weight counted.
  std::map<std::string, Severity> step_seen_;
  int step_problems_ = 0;    // problems this step reported
  bool explaining_ = false;  // inside a tool's paragraph after a bare "Error:"
  bool banner_ = false;      // the line before was an "**** ERROR ****" banner
  std::string leak_step_;
  std::string leak_entity_;
  bool entity_line_next_ = false;  // the line before reported hull 0's leak
  // The row of the line before when it named a face whose corners follow.
  const ToolMessage* corners_of_ = nullptr;
  int sealed_copies_ = 0;  // pointfile copies that failed for a sealed level
  bool started_ = false;
  BatchClock::time_point run_started_{};
  BatchClock::time_point run_ended_{};
  bool finished_ = false;
  BatchResult result_;
};

}  // namespace varnel
