#include "compile/compile_watch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/platform.h"

namespace varnel {

namespace {

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// True when `word` stands in `line` with no letter or digit right before or after it.
bool HasWord(std::string_view line, std::string_view word) {
  for (std::size_t at = line.find(word); at != std::string_view::npos;
       at = line.find(word, at + 1)) {
    const bool starts = at == 0 || !IsWordChar(line[at - 1]);
    const std::size_t end = at + word.size();
    const bool ends = end == line.size() || !IsWordChar(line[end]);
    if (starts && ends) return true;
  }
  return false;
}

// A COPY line that copies the pointfile.
bool IsPointfileCopy(const BatchLine& line) {
  return line.command == BatchCommand::kCopy && !line.arguments.empty() &&
         platform::UpperCase(line.arguments[0]).ends_with(".PTS");
}

std::string Plural(int count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

}  // namespace

OutputKind ClassifyOutputLine(std::string_view line) {
  if (HasWord(line, "LEAK")) return OutputKind::kLeak;
  if (HasWord(line, "Error") || line.find("error:") != std::string_view::npos ||
      HasWord(line, "FATAL"))
    return OutputKind::kError;
  if (HasWord(line, "Warning")) return OutputKind::kWarning;
  return OutputKind::kNormal;
}

std::string FormatDuration(BatchClock::duration elapsed) {
  long long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  if (seconds < 0) seconds = 0;
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

CompileWatch::CompileWatch(std::vector<BatchStep> plan) {
  steps_.reserve(plan.size());
  for (auto& step : plan) {
    steps_.emplace_back();
    steps_.back().step = std::move(step);
  }
}

WatchedStep* CompileWatch::Current() {
  return current_ >= 0 ? &steps_[static_cast<std::size_t>(current_)] : nullptr;
}

void CompileWatch::LineStarted(int number, const BatchLine&) {
  const auto now = BatchClock::now();
  if (!started_) {
    started_ = true;
    run_started_ = now;
  }
  current_ = -1;
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (steps_[i].step.number == number && steps_[i].state == StepState::kWaiting) {
      current_ = static_cast<int>(i);
      steps_[i].state = StepState::kRunning;
      steps_[i].started = now;
      break;
    }
  }
}

void CompileWatch::Output(std::string_view chunk) {
  lines_.Write(chunk);
}

void CompileWatch::TakeLine(std::string_view line) {
  WatchedStep* step = Current();
  const OutputKind kind = ClassifyOutputLine(line);
  if (entity_line_next_ && leak_entity_.empty() && line.starts_with("Entity ")) leak_entity_ = line;
  entity_line_next_ = line.find("=== LEAK in hull 0 ===") != std::string_view::npos;
  switch (kind) {
    case OutputKind::kLeak:
      ++leaks_;
      if (step) ++step->leaks;
      if (leak_step_.empty()) leak_step_ = step ? step->step.name : std::string("the batch");
      break;
    case OutputKind::kError:
      ++errors_;
      if (step) ++step->errors;
      break;
    case OutputKind::kWarning:
      ++warnings_;
      if (step) ++step->warnings;
      break;
    case OutputKind::kNormal:
      break;
  }
  if (sink_) sink_(line, kind);
}

void CompileWatch::LineFinished(const LineResult& result) {
  // A line's last output belongs to it, even without a line end.
  lines_.Finish();
  WatchedStep* step = Current();
  if (step && step->step.number == result.number) {
    // BSP writes a pointfile only for a leak: the batch's copy of it fails for a
    // sealed level, which is how it should be. After a failed BSP the missing
    // pointfile says nothing about the level, and the failed copy stays failed.
    const bool bsp_failed = std::any_of(steps_.begin(), steps_.end(), [](const WatchedStep& s) {
      return s.step.name == "BSP" && s.state == StepState::kFailed;
    });
    const bool sealed = result.failed && !result.stopped && leak_step_.empty() && !bsp_failed &&
                        IsPointfileCopy(ParseBatchLine(step->step.text));
    step->state = result.failed && !sealed ? StepState::kFailed : StepState::kDone;
    if (sealed) {
      step->note = "sealed, no pointfile";
      ++sealed_copies_;
    }
    step->exit_code = result.exit_code;
    step->stopped = result.stopped;
    step->started = result.started;
    step->ended = result.ended;
  }
  current_ = -1;
}

void CompileWatch::BatchFinished(const BatchResult& result) {
  lines_.Finish();
  result_ = result;
  finished_ = true;
  run_ended_ = BatchClock::now();
  if (!started_) run_started_ = run_ended_;
  for (auto& step : steps_) {
    if (step.state == StepState::kWaiting || step.state == StepState::kRunning)
      step.state = result.stopped ? StepState::kSkipped : StepState::kFailed;
  }
  current_ = -1;
}

bool CompileWatch::AnyFailed() const {
  return result_.any_failed && (result_.failed_lines == 0 || result_.failed_lines > sealed_copies_);
}

bool CompileWatch::Succeeded() const {
  if (!finished_ || result_.stopped || AnyFailed() || leaks_ > 0) return false;
  for (const auto& step : steps_) {
    if (step.state != StepState::kDone) return false;
  }
  return true;
}

std::string CompileWatch::Level() const {
  for (const auto& watched : steps_) {
    const std::string& name = watched.step.name;
    if (name != "CSG" && name != "BSP" && name != "VIS" && name != "RAD") continue;
    const BatchLine line = ParseBatchLine(watched.step.text);
    if (!line.arguments.empty()) return platform::ExtractFileName(line.arguments.back());
  }
  return {};
}

std::string CompileWatch::Pointfile() const {
  std::string from_bsp;
  for (const auto& watched : steps_) {
    const BatchLine line = ParseBatchLine(watched.step.text);
    if (IsPointfileCopy(line)) return line.arguments[0];
    if (watched.step.name == "BSP" && from_bsp.empty() && !line.arguments.empty())
      from_bsp = line.arguments.back() + ".pts";
  }
  return from_bsp;
}

std::string CompileWatch::PointfileCopiedTo() const {
  for (const auto& watched : steps_) {
    const BatchLine line = ParseBatchLine(watched.step.text);
    if (IsPointfileCopy(line) && line.arguments.size() >= 2) return line.arguments[1];
  }
  return {};
}

std::string CompileWatch::LeakAdvice() const {
  if (leak_step_.empty()) return {};
  const std::string pointfile = Pointfile();
  const std::string name =
      pointfile.empty() ? std::string("<level>.pts") : platform::ExtractFileName(pointfile);
  std::string text =
      "The level is not sealed: " + leak_step_ + " found a hole to the void. The pointfile " + name;
  if (!pointfile.empty() && pointfile != name) text += " (" + pointfile + ")";
  const std::string copied_to = PointfileCopiedTo();
  if (!copied_to.empty()) text += ", copied to " + copied_to + ",";
  text +=
      " shows the path to the hole: load it in the editor, or type \"pointfile\" in the "
      "game's console with the level loaded.";
  return text;
}

std::string CompileWatch::Status(BatchClock::time_point now) const {
  if (!finished_) {
    if (!started_) return "Waiting";
    if (current_ >= 0) {
      const WatchedStep& step = steps_[static_cast<std::size_t>(current_)];
      return "Running " + step.step.name + ", " + FormatDuration(now - step.started);
    }
    return "Running, " + FormatDuration(now - run_started_);
  }
  if (result_.stopped) return "Stopped";
  if (!leak_step_.empty()) return "Leak found in " + leak_step_ + ": the level is not sealed";
  for (const auto& step : steps_) {
    if (step.state == StepState::kFailed)
      return "Failed: " + step.step.name + " exited with " + std::to_string(step.exit_code);
  }
  if (AnyFailed())
    return "Failed: " + Plural(result_.failed_lines - sealed_copies_, "line", "lines") + " failed";
  int done = 0;
  for (const auto& step : steps_) done += step.state == StepState::kDone ? 1 : 0;
  return "Finished: " + std::to_string(done) + " of " +
         Plural(static_cast<int>(steps_.size()), "step", "steps") + " succeeded in " +
         FormatDuration(run_ended_ - run_started_);
}

}  // namespace varnel
