#include "compile/compile_watch.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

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

// The signals a tool dies of when it crashes, or is killed from outside.
#ifndef _WIN32
constexpr std::pair<int, const char*> kSignals[] = {
    {SIGABRT, "SIGABRT"}, {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
    {SIGILL, "SIGILL"},   {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"},   {SIGKILL, "SIGKILL"},
    {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"},   {SIGHUP, "SIGHUP"},   {SIGPIPE, "SIGPIPE"},
    {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"}, {SIGQUIT, "SIGQUIT"},
};
#endif

// The exceptions a Windows program's exit code names when it crashed.
constexpr std::pair<unsigned, const char*> kExceptions[] = {
    {0xC0000005u, "access violation"},
    {0xC0000006u, "in-page error"},
    {0xC000001Du, "illegal instruction"},
    {0xC000008Cu, "array bounds exceeded"},
    {0xC000008Eu, "float division by zero"},
    {0xC0000090u, "invalid float operation"},
    {0xC0000094u, "integer division by zero"},
    {0xC0000095u, "integer overflow"},
    {0xC0000096u, "privileged instruction"},
    {0xC00000FDu, "stack overflow"},
    {0xC0000374u, "heap corruption"},
    {0xC0000409u, "stack buffer overrun"},
    {0xC0000417u, "invalid parameter"},
    {0xC0000420u, "assertion failure"},
    {0x80000003u, "breakpoint"},
};

// An exit code as a person reads it: a Windows status (negative as a number)
// in hexadecimal, as Windows writes those.
std::string ExitText(int code) {
  if (code >= 0 && code < 0x10000) return std::to_string(code);
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

// A file's last-write time as "2026-12-18 05:40"; empty when it cannot be read.
std::string FileTimeText(const std::string& path) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return {};
  const std::time_t time = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(
          std::chrono::file_clock::to_sys(written)));
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &time) != 0) return {};
#else
  if (!localtime_r(&time, &local)) return {};
#endif
  char text[32];
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) ? text : std::string();
}

// Where a COPY line puts its file: into the target folder under the source's
// name, or onto the target file; relative paths from `folder`.
std::string CopyDestination(const BatchLine& line, const std::string& folder) {
  const auto resolve = [&folder](const std::string& path) {
    return folder.empty() ? path : (std::filesystem::path(folder) / path).string();
  };
  const std::string target = resolve(line.arguments[1]);
  if (platform::DirectoryExists(target) || platform::IsPathDelimiter(target.back()))
    return platform::IncludeTrailingDelimiter(target) +
           platform::ExtractFileName(line.arguments[0]);
  return target;
}

}  // namespace

std::string CrashName(const LineResult& result) {
  if (result.stopped) return {};
  if (result.signal != 0) {
#ifndef _WIN32
    for (const auto& [number, name] : kSignals)
      if (number == result.signal) return name;
#endif
    return "signal " + std::to_string(result.signal);
  }
  for (const auto& [code, words] : kExceptions)
    if (static_cast<unsigned>(result.exit_code) == code) return words;
  return {};
}

std::string StepWords(const WatchedStep& step, BatchClock::time_point now) {
  switch (step.state) {
    case StepState::kWaiting:
      return "waiting";
    case StepState::kRunning:
      return "running, " + FormatDuration(now - step.started);
    case StepState::kDone:
      return step.leaks > 0 ? "leak found" : "done in " + FormatDuration(step.ended - step.started);
    case StepState::kFailed:
      if (step.stopped) return "stopped";
      if (!step.crash.empty())
        return (step.leaks > 0 ? "leak found; crashed: " : "crashed: ") + step.crash;
      if (step.leaks > 0) return "leak found";
      return "failed: exit " + ExitText(step.exit_code);
    case StepState::kSkipped:
      return step.nothing_to_copy ? "no leak: nothing to copy" : "skipped";
  }
  return {};
}

std::string StepTitle(const BatchStep& step) {
  if (step.name != "COPY") return step.name;
  const BatchLine line = ParseBatchLine(step.text);
  if (line.command != BatchCommand::kCopy || line.arguments.empty()) return step.name;
  return step.name + ' ' + platform::ExtractFileName(line.arguments[0]);
}

OutputKind ClassifyOutputLine(std::string_view line) {
  line = AfterCounter(line);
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

void CompileWatch::TakeLine(std::string_view shown) {
  // A message the tool printed straight after a progress counter is taken as a
  // line of its own; the output keeps the line as shown.
  const std::string_view line = AfterCounter(shown);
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
  } else if (!banner_ && (!explaining_ || trimmed.starts_with("for Face "))) {
    // RAD names the face of its bare "Error:" on the next line: no paragraph.
    explaining_ = false;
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
  if (sink_) sink_(shown, kind);
  ++line_number_;
}

void CompileWatch::TakeCrash(const std::string& crash) {
  const WatchedStep* step = Current();
  const std::string line =
      (step ? step->step.name : std::string("The tool")) + " crashed: " + crash;
  Report(&ToolCrashed(), Severity::kFatal, {}, line);
  if (sink_) sink_(line, OutputKind::kError);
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
    step->state = sealed          ? StepState::kSkipped
                  : result.failed ? StepState::kFailed
                                  : StepState::kDone;
    // Stopping at a failure, a leak fails the step that found it: what it wrote
    // goes no further.
    if (stop_at_failure_ && step->leaks > 0 && !result.failed) {
      step->state = StepState::kFailed;
      step->note = "leak";
    }
    if (sealed) {
      step->nothing_to_copy = true;
      ++sealed_copies_;
    }
    step->exit_code = result.exit_code;
    step->stopped = result.stopped;
    step->crash = CrashName(result);
    step->started = result.started;
    step->ended = result.ended;
    if (!step->crash.empty()) {
      step->state = StepState::kFailed;
      TakeCrash(step->crash);
    }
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
    if (!step.Succeeded()) return false;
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

const WatchedStep* CompileWatch::PointfileCopy() const {
  for (const auto& watched : steps_)
    if (IsPointfileCopy(ParseBatchLine(watched.step.text))) return &watched;
  return nullptr;
}

std::string CompileWatch::LeakAdvice(AdviceFor where) const {
  if (leak_step_.empty()) return {};
  const std::string pointfile = Pointfile();
  const std::string name =
      pointfile.empty() ? std::string("<level>.pts") : platform::ExtractFileName(pointfile);
  std::string text =
      "The level is not sealed: " + leak_step_ + " found a hole to the void. The pointfile " + name;
  if (!pointfile.empty() && pointfile != name) text += " (" + pointfile + ")";
  // Only a copy that ran put the pointfile where the game reads it.
  const WatchedStep* copy = PointfileCopy();
  const bool copied = copy && copy->state == StepState::kDone;
  const std::string copied_to = PointfileCopiedTo();
  if (copied && !copied_to.empty()) text += ", copied to " + copied_to + ",";
  text += " shows the path from the entity to the hole: ";
  if (where == AdviceFor::kConsole) {
    text += "Show Leak draws it from above, the front and the side";
  } else {
    std::string map = LevelPath() + ".map";
    if (map.find(' ') != std::string::npos) map = '"' + map + '"';
    text += "varnel-cli leak " + map + " --png draws it";
  }
  text += copied ? ", the editor loads it, and so does \"pointfile\" in the game's console with "
                   "the level loaded."
                 : ", and the editor loads it.";
  return text;
}

std::vector<std::string> CompileWatch::GameFolderWords(const std::string& folder) const {
  std::vector<std::string> words;
  if (!finished_ || Succeeded()) return words;
  // The COPY lines by the folder they copy into, in the batch's order.
  struct Target {
    std::string to;
    std::vector<std::string> copied, missed;
    std::vector<std::string> kept;  // the destinations of levels that were not copied
  };
  std::vector<Target> targets;
  for (const auto& watched : steps_) {
    const BatchLine line = ParseBatchLine(watched.step.text);
    if (line.command != BatchCommand::kCopy || line.arguments.size() < 2 || watched.nothing_to_copy)
      continue;
    auto target = std::find_if(targets.begin(), targets.end(),
                               [&line](const Target& t) { return t.to == line.arguments[1]; });
    if (target == targets.end()) {
      targets.push_back(Target{line.arguments[1], {}, {}, {}});
      target = targets.end() - 1;
    }
    const std::string name = platform::ExtractFileName(line.arguments[0]);
    if (watched.state == StepState::kDone) {
      target->copied.push_back(name);
    } else {
      target->missed.push_back(name +
                               (watched.state == StepState::kFailed ? " (its copy failed)" : ""));
      if (platform::UpperCase(name).ends_with(".BSP"))
        target->kept.push_back(CopyDestination(line, folder));
    }
  }
  for (const Target& t : targets) {
    if (t.copied.empty())
      words.push_back("Nothing reached " + t.to + ": " + platform::JoinListed(t.missed) +
                      (t.missed.size() == 1 ? " was" : " were") + " not copied.");
    else if (t.missed.empty())
      words.push_back("Copied to " + t.to + ": " + platform::JoinListed(t.copied) + ".");
    else
      words.push_back("Copied to " + t.to + ": " + platform::JoinListed(t.copied) +
                      "; not copied: " + platform::JoinListed(t.missed) + ".");
    for (const std::string& kept : t.kept) {
      const std::string name = platform::ExtractFileName(kept);
      const std::string time = platform::FileExists(kept) ? FileTimeText(kept) : std::string();
      words.push_back(time.empty() ? t.to + " has no " + name + " from an earlier compile."
                                   : t.to + " keeps the last good " + name + ", of " + time +
                                         ": the game plays that one until a compile succeeds.");
    }
  }
  return words;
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
      return "Failed: " + step.step.name +
             (step.crash.empty() ? " exited with " + ExitText(step.exit_code)
                                 : " crashed: " + step.crash) +
             skipped;
  }
  if (AnyFailed())
    return "Failed: " + Plural(result_.failed_lines - sealed_copies_, "line", "lines") + " failed";
  int done = 0;
  for (const auto& step : steps_) done += step.Succeeded() ? 1 : 0;
  return "Finished: " + std::to_string(done) + " of " +
         Plural(static_cast<int>(steps_.size()), "step", "steps") + " succeeded in " +
         FormatDuration(run_ended_ - run_started_);
}

}  // namespace varnel
