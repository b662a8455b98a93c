// The step-times file and the queue's job files on any bytes: each is read or
// refused with a message, never crashing; the times read give a progress from
// 0 to 100, and a job read writes back as the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compile/compile_queue.h"
#include "compile/step_times.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  std::string problem;
  if (const auto job = varnel::DecodeQueueJob(bytes, problem)) {
    if (varnel::EncodeQueueJob(*job) != bytes) std::abort();
  } else if (problem.empty()) {
    std::abort();
  }

  const varnel::map::History history = varnel::map::ReadHistory(bytes);
  std::vector<varnel::WatchedStep> steps(3);
  const auto start = varnel::BatchClock::time_point{};
  steps[0].state = varnel::StepState::kDone;
  steps[0].ended = start + std::chrono::seconds(2);
  steps[1].state = varnel::StepState::kRunning;
  steps[1].started = start + std::chrono::seconds(2);
  for (const auto& line : history.compiles) {
    // Every batch the file names, as the key of the running compile.
    const auto key = line.figures.find("batch");
    if (key == line.figures.end()) continue;
    const auto past = varnel::PastStepTimes(history, key->second, steps.size());
    const auto progress = varnel::EstimateProgress(past, steps, start + std::chrono::seconds(9),
                                                   varnel::ToolPercent(bytes));
    if (progress.percent < 0 || progress.percent > 100) std::abort();
    if (progress.left && progress.left->count() < 0) std::abort();
  }
  return 0;
}
