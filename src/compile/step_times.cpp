#include "compile/step_times.h"

#include <algorithm>

#include "compile/compile_report.h"
#include "core/files_folder.h"
#include "platform/platform.h"

namespace varnel {

namespace {

constexpr std::string_view kHeading = "# VARNEL: each step's time in ms, one compile a line";

std::string StepName(std::size_t index) {
  return "step" + std::to_string(index + 1);
}

// No step takes a week: a longer time is no time of ours (a line typed over),
// and keeps the sums far from overflowing.
constexpr std::int64_t kMaxStepMs = std::int64_t{7} * 24 * 3600 * 1000;

std::int64_t Median(std::vector<std::int64_t> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

std::string StepTimesPath(const std::string& files_dir, const std::string& level) {
  return LevelRecordPath(files_dir, level, ".times");
}

std::int64_t BatchKey(const std::vector<BatchStep>& plan) {
  // FNV-1a over each step's name and line, kept positive for the history's figures.
  std::uint64_t hash = 0xcbf29ce484222325u;
  const auto add = [&hash](std::string_view text) {
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3u;
    hash = (hash ^ 0xffu) * 0x100000001b3u;
  };
  for (const BatchStep& step : plan) {
    add(step.name);
    add(step.text);
  }
  return static_cast<std::int64_t>(hash >> 2);
}

std::optional<map::Compile> StepTimesLine(const std::vector<WatchedStep>& steps, std::int64_t key,
                                          const std::string& when) {
  if (steps.empty()) return std::nullopt;
  map::Compile line{when, {}};
  line.figures["batch"] = key;
  line.figures["steps"] = static_cast<std::int64_t>(steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const WatchedStep& step = steps[i];
    if (!step.Succeeded()) return std::nullopt;
    line.figures[StepName(i)] = std::max<std::int64_t>(
        0,
        std::chrono::duration_cast<std::chrono::milliseconds>(step.ended - step.started).count());
  }
  return line;
}

std::string KeepStepTimes(const std::string& path, const map::Compile& line) {
  const std::string problem = KeepHistoryLine(path, line, kHeading);
  return problem.empty() ? problem : problem + ": the step times of this compile are not kept";
}

std::vector<std::vector<std::int64_t>> PastStepTimes(const map::History& history, std::int64_t key,
                                                     std::size_t steps) {
  std::vector<std::vector<std::int64_t>> past;
  for (const map::Compile& compile : history.compiles) {
    const auto figure = [&compile](const std::string& name) -> const std::int64_t* {
      const auto found = compile.figures.find(name);
      return found == compile.figures.end() ? nullptr : &found->second;
    };
    const std::int64_t* batch = figure("batch");
    const std::int64_t* count = figure("steps");
    if (!batch || *batch != key || !count || *count != static_cast<std::int64_t>(steps)) continue;
    std::vector<std::int64_t> times;
    for (std::size_t i = 0; i < steps; ++i) {
      const std::int64_t* ms = figure(StepName(i));
      if (!ms || *ms > kMaxStepMs) break;
      times.push_back(*ms);
    }
    if (times.size() == steps) past.push_back(std::move(times));
  }
  return past;
}

RunProgress EstimateProgress(const std::vector<std::vector<std::int64_t>>& past,
                             const std::vector<WatchedStep>& steps, BatchClock::time_point now,
                             std::optional<int> tool_percent) {
  RunProgress progress;
  if (steps.empty()) return progress;
  const int percent = tool_percent ? std::clamp(*tool_percent, 0, 100) : 0;
  const auto ended = [](const WatchedStep& s) {
    return s.state == StepState::kDone || s.state == StepState::kFailed ||
           s.state == StepState::kSkipped;
  };
  const bool usable =
      !past.empty() && std::all_of(past.begin(), past.end(),
                                   [&](const auto& times) { return times.size() == steps.size(); });
  if (!usable) {
    double done = 0;
    for (const WatchedStep& s : steps)
      done += ended(s) ? 1.0 : s.state == StepState::kRunning ? percent / 100.0 : 0.0;
    progress.percent = static_cast<int>(100 * done / static_cast<double>(steps.size()));
    return progress;
  }

  // The work done against the work done and left, each step's work its
  // expected time; the running step's is the time it has run.
  const auto ms = [](BatchClock::duration d) {
    return std::max<std::int64_t>(0,
                                  std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
  };
  const std::size_t runs = std::min(past.size(), kEstimateRuns);
  std::int64_t done = 0;
  std::int64_t left = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    std::vector<std::int64_t> times;
    for (std::size_t r = past.size() - runs; r < past.size(); ++r) times.push_back(past[r][i]);
    const std::int64_t expected = Median(std::move(times));
    const WatchedStep& s = steps[i];
    if (s.state == StepState::kWaiting) {
      left += expected;
    } else if (s.state == StepState::kRunning) {
      const std::int64_t running = ms(now - s.started);
      done += running;
      if (running < expected)
        left += expected - running;
      else if (percent > 0 && percent < 100)
        left += running * (100 - percent) / percent;
    } else if (s.state != StepState::kSkipped) {
      done += expected;
    }
  }
  progress.percent = done + left > 0 ? static_cast<int>(done * 100 / (done + left)) : 100;
  progress.left = std::chrono::seconds((left + 999) / 1000);
  return progress;
}

std::optional<int> ToolPercent(std::string_view line) {
  // Only the end of the line counts: a line without line ends can be long.
  if (line.size() > 160) line.remove_prefix(line.size() - 160);
  for (std::size_t at = line.rfind('%'); at != std::string_view::npos && at > 0;
       at = line.rfind('%', at - 1)) {
    std::size_t start = at;
    const auto digit = [&line](std::size_t i) { return line[i] >= '0' && line[i] <= '9'; };
    while (start > 0 && digit(start - 1) && at - start < 3) --start;
    if (start == at || (start > 0 && digit(start - 1))) continue;
    const int value = std::stoi(std::string(line.substr(start, at - start)));
    if (value <= 100) return value;
  }
  return std::nullopt;
}

std::string TimeLeftText(std::chrono::seconds left) {
  return "about " + FormatDuration(left) + " left";
}

}  // namespace varnel
