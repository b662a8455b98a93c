// How long each step of a level's compile took, kept in VARNEL's files folder
// beside the level's figures (vc/LEVEL/LEVEL.times), one compile a line in the
// figures' own shape:
//
//   2026-12-16 14:02:11 batch=81234567 steps=6 step1=1200 step2=830 ... step6=2
//
// "batch" tells compiles of the same steps with the same options apart (the
// steps' lines, hashed), "stepN" is the Nth step's time in milliseconds. From the
// last compiles of the same batch, a running compile's progress and the time it
// has left are worked out; without any, the running tool's own percentage stands
// in for its step.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compile/compile_watch.h"
#include "map/level_history.h"

namespace varnel {

// The step-times file of a level: FOLDER/vc/LEVEL/LEVEL.times.
std::string StepTimesPath(const std::string& files_dir, const std::string& level);

// The number that names a batch's steps and options; the same steps with the
// same lines give the same number.
std::int64_t BatchKey(const std::vector<BatchStep>& plan);

// A finished run's line, when every step ran and succeeded; nothing for a run
// that failed, was stopped or skipped a step, whose times say little about the next.
std::optional<map::Compile> StepTimesLine(const std::vector<WatchedStep>& steps, std::int64_t key,
                                          const std::string& when);

// Adds a run's line to the file (see StepTimesLine). Returns what went wrong, or "".
std::string KeepStepTimes(const std::string& path, const map::Compile& line);

// The milliseconds each step took in the last compiles (newest last) of the batch
// `key` with `steps` steps; lines of other batches, lines that say too little
// and lines with a step of a week or more are passed over.
std::vector<std::vector<std::int64_t>> PastStepTimes(const map::History& history, std::int64_t key,
                                                     std::size_t steps);

// How far a run has come.
struct RunProgress {
  int percent = 0;                           // 0 to 100
  std::optional<std::chrono::seconds> left;  // nothing without past compiles to go by
};

// The progress of a run whose steps stand as `steps` at `now`. With past
// compiles of the same batch (PastStepTimes), each step is expected to take the
// median of its last kEstimateRuns times, and counts as that much work; a step
// running longer than that is expected to end as its tool's own percentage
// says, or soon. Without any, each
// step counts the same and the running one as far as its tool's percentage.
inline constexpr std::size_t kEstimateRuns = 5;
RunProgress EstimateProgress(const std::vector<std::vector<std::int64_t>>& past,
                             const std::vector<WatchedStep>& steps, BatchClock::time_point now,
                             std::optional<int> tool_percent);

// The percentage the tools print as they go ("10%...20%...", "(42%: est. time
// to completion ...)"): the last one in the line being written, if any.
std::optional<int> ToolPercent(std::string_view line);

// "about 2:10 left".
std::string TimeLeftText(std::chrono::seconds left);

}  // namespace varnel
