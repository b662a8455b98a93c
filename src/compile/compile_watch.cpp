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

// What tells two reports of one fault apart: the brush it names, else the
// whole place. A brush named once per hull at growing bounds is one fault.
std::string PlaceKey(const MessagePlace& place) {
  if (place.brush >= 0)
    return std::to_string(place.entity) + '/' + std::to_string(place.brush) + '/' +
           std::to_string(place.side);
  return place.Text();
}

// An unknown line's key in the problem list: its digits left out, so a flood
// of one message with changing numbers is one entry.
std::string ShapeOf(std::string_view line) {
  std::string shape;
  for (char c : line.substr(0, 200))
    if (!std::isdigit(static_cast<unsigned char>(c))) shape += c;
  return shape;
}

std::string_view TrimmedLine(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  return line;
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

std::string Problem::Title() const {
  if (message) return std::string(message->title);
  switch (severity) {
    case Severity::kWarning:
      return "Warning";
    case Severity::kLeak:
      return "Leak";
    default:
      return "Error";
  }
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
  step_seen_.clear();
  step_problems_ = 0;
  explaining_ = false;
  corners_of_ = nullptr;
  last_problem_ = -1;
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
  const OutputKind kind = ClassifyOutputLine(line);
  if (entity_line_next_ && leak_entity_.empty() && line.starts_with("Entity ")) {
    leak_entity_ = line;
    // BSP names the entity its leak was traced from: where to look first.
    if (last_problem_ >= 0) {
      Problem& leak = problems_[static_cast<std::size_t>(last_problem_)];
      MessagePlace place;
      const std::size_t at = line.find(" @ ");
      if (leak.severity == Severity::kLeak && !leak.place.position &&
          at != std::string_view::npos &&
          MatchPattern("({x}, {y}, {z})", TrimmedLine(line.substr(at + 3)), place)) {
        leak.place.position = place.position;
        ++problems_changed_;
      }
    }
  }
  entity_line_next_ = line.find("=== LEAK in hull 0 ===") != std::string_view::npos;

  const std::string_view trimmed = TrimmedLine(line);
  // RAD lists the corners of the face it just named: the first is where it is,
  // unless the fault already has a brush or a position.
  if (corners_of_ && last_problem_ >= 0) {
    Problem& problem = problems_[static_cast<std::size_t>(last_problem_)];
    MessagePlace corner;
    if (problem.message && problem.message->id == corners_of_->id && problem.place.brush < 0 &&
        !problem.place.position && MatchPattern("({x} {y} {z}) {*}", trimmed, corner)) {
      problem.place.position = corner.position;
      ++problems_changed_;
    }
  }
  corners_of_ = nullptr;
  const bool banner = banner_;
  banner_ = trimmed.starts_with("****") && trimmed.find("ERROR") != std::string_view::npos;
  std::string_view note_text;
  const LineNote note = ToolNote(trimmed, &note_text);
  if (trimmed.empty()) {
    explaining_ = false;
  } else if (trimmed == "Error:") {
    explaining_ = true;  // a paragraph of the tool's own words follows
  } else if (note != LineNote::kNone) {
    if (last_problem_ >= 0 && note != LineNote::kLogHint) {
      Problem& problem = problems_[static_cast<std::size_t>(last_problem_)];
      std::string& kept =
          note == LineNote::kDescription ? problem.tool_description : problem.tool_howto;
      if (kept.empty()) {
        kept = note_text;
        ++problems_changed_;
      }
    }
  } else if (!explaining_ && !banner_) {
    // Most lines are progress: only those that may be messages are looked up.
    std::optional<MessageMatch> match;
    if (kind != OutputKind::kNormal || banner || trimmed.starts_with(">>") ||
        trimmed.find("MAX_") != std::string_view::npos || trimmed.starts_with("light at") ||
        trimmed.starts_with("Too many") || trimmed.starts_with("Entity ") ||
        trimmed.starts_with("for Face "))
      match = MatchToolMessage(trimmed);
    if (match) {
      if (match->message->corners_next) corners_of_ = match->message;
      Report(match->message, match->message->severity, std::move(match->place), line);
    } else if (kind != OutputKind::kNormal || banner) {
      const Severity severity = kind == OutputKind::kLeak      ? Severity::kLeak
                                : kind == OutputKind::kWarning ? Severity::kWarning
                                                               : Severity::kError;
      Report(nullptr, severity, {}, line);
    }
  }
  if (sink_) sink_(line, kind);
  ++line_number_;
}

void CompileWatch::Report(const ToolMessage* message, Severity severity, MessagePlace place,
                          std::string_view line) {
  WatchedStep* step = Current();
  // A tool's closing words after its own error add nothing.
  if (message && message->alone && step_problems_ > 0) return;
  // A known fault counts once in a step: a line naming no place repeats the
  // fault's line before it (the tools' title after the line with the brush),
  // one naming a place counts once per place. A repeat of a warning as an error
  // ("texture not found", then "could not load it") turns the count into an error.
  bool counts = true;
  if (message) {
    const std::string id(message->id);
    const auto [seen, fresh] =
        step_seen_.emplace(place.empty() ? id : id + '\n' + PlaceKey(place), severity);
    if (!place.empty()) step_seen_.emplace(id, severity);
    counts = fresh;
    if (!fresh && seen->second == Severity::kWarning && severity != Severity::kWarning &&
        severity != Severity::kLeak) {
      Count(Severity::kWarning, -1);
      Count(severity, 1);
      seen->second = severity;
    }
  }
  const std::string key = message ? std::string(message->id) : ShapeOf(line);
  auto found = problem_index_.find(key);
  if (found == problem_index_.end() && problems_.size() < kMaxProblems) {
    Problem problem;
    problem.message = message;
    problem.severity = severity;
    problem.step = current_;
    problem.step_name = step ? step->step.name : std::string();
    problem.first_line = line_number_;
    problem.line = line;
    problem.place = place;
    found = problem_index_.emplace(key, problems_.size()).first;
    problems_.push_back(std::move(problem));
  }
  if (found != problem_index_.end()) {
    Problem& problem = problems_[found->second];
    if (problem.lines.size() < Problem::kMaxLines) problem.lines.push_back(line_number_);
    if (counts) ++problem.count;
    if (severity > problem.severity && problem.severity != Severity::kLeak)
      problem.severity = severity;
    if (problem.place.empty() && !place.empty()) problem.place = place;
    last_problem_ = static_cast<int>(found->second);
    ++problems_changed_;
  }
  if (!counts) return;
  ++step_problems_;
  Count(severity, 1);
  if (severity == Severity::kLeak && leak_step_.empty())
    leak_step_ = step ? step->step.name : std::string("the batch");
}

void CompileWatch::Count(Severity severity, int change) {
  WatchedStep* step = Current();
  switch (severity) {
    case Severity::kLeak:
      leaks_ += change;
      if (step) step->leaks += change;
      break;
    case Severity::kError:
    case Severity::kFatal:
      errors_ += change;
      if (step) step->errors += change;
      break;
    case Severity::kWarning:
      warnings_ += change;
      if (step) step->warnings += change;
      break;
  }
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
    // Stopping at a failure, a leak fails the step that found it: what it wrote
    // goes no further.
    if (stop_at_failure_ && step->leaks > 0 && !result.failed) {
      step->state = StepState::kFailed;
      step->note = "leak";
    }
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
      step.state = result.stopped || (result.cut_short && step.state == StepState::kWaiting)
                       ? StepState::kSkipped
                       : StepState::kFailed;
  }
  current_ = -1;
}

bool CompileWatch::GoOn(const LineResult& result) const {
  if (!stop_at_failure_) return true;
  for (const auto& step : steps_) {
    if (step.step.number == result.number) return step.state != StepState::kFailed;
  }
  return !result.failed;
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
  return platform::ExtractFileName(LevelPath());
}

std::string CompileWatch::LevelPath() const {
  for (const auto& watched : steps_) {
    const std::string& name = watched.step.name;
    if (name != "CSG" && name != "BSP" && name != "VIS" && name != "RAD") continue;
    const BatchLine line = ParseBatchLine(watched.step.text);
    if (!line.arguments.empty()) return line.arguments.back();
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
  const std::string skipped = result_.cut_short ? "; the steps after it did not run" : "";
  if (!leak_step_.empty())
    return "Leak found in " + leak_step_ + ": the level is not sealed" + skipped;
  for (const auto& step : steps_) {
    if (step.state == StepState::kFailed)
      return "Failed: " + step.step.name + " exited with " + std::to_string(step.exit_code) +
             skipped;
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
