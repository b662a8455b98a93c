// Follows a compile batch as it runs: the state and time of each step, the
// error, warning and leak lines the tools print, and a one-line status. The
// compile console and varnel-cli both feed it the batch runner's events.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/batch_runner.h"
#include "console/terminal_lines.h"

namespace varnel {

// What an output line reports, from the words the tools print: "LEAK" marks a
// leak; "Error", "error:" and "FATAL" an error; "Warning" a warning. A leak line
// ("Warning: === LEAK in hull 0 ===") counts as a leak only.
enum class OutputKind { kNormal, kWarning, kError, kLeak };
OutputKind ClassifyOutputLine(std::string_view line);

enum class StepState { kWaiting, kRunning, kDone, kFailed, kSkipped };

struct WatchedStep {
  BatchStep step;
  StepState state = StepState::kWaiting;
  int exit_code = 0;
  bool stopped = false;  // kFailed: ended by Stop
  std::string note;      // kDone: why a line that failed counts as done
  BatchClock::time_point started{};
  BatchClock::time_point ended{};
  int errors = 0;
  int warnings = 0;
  int leaks = 0;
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

  const std::vector<WatchedStep>& steps() const { return steps_; }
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
  // Two sentences for a reported leak: the level is not sealed, and how the
  // pointfile shows the way to the hole.
  std::string LeakAdvice() const;

  // Where the run stands: "Running VIS, 2:14", "Finished: 6 of 6 steps
  // succeeded in 3:02", "Failed: VIS exited with 1", "Leak found in BSP: the
  // level is not sealed", "Stopped".
  std::string Status(BatchClock::time_point now) const;

 private:
  void TakeLine(std::string_view line);
  WatchedStep* Current();
  bool AnyFailed() const;  // a line failed that counts as failed

  std::vector<WatchedStep> steps_;
  int current_ = -1;
  TerminalLines lines_{[this](std::string_view line) { TakeLine(line); }};
  LineSink sink_;
  int errors_ = 0;
  int warnings_ = 0;
  int leaks_ = 0;
  std::string leak_step_;
  std::string leak_entity_;
  bool entity_line_next_ = false;  // the line before reported hull 0's leak
  int sealed_copies_ = 0;          // pointfile copies that failed for a sealed level
  bool started_ = false;
  BatchClock::time_point run_started_{};
  BatchClock::time_point run_ended_{};
  bool finished_ = false;
  BatchResult result_;
};

}  // namespace varnel
