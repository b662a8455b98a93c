// The steps' times kept per level and the progress and time left worked out
// from them, with the tools' own percentages where there are none.
#include "compile/step_times.h"

#include <gtest/gtest.h>

#include "compile/compile_report.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using varnel::BatchClock;
using varnel::StepState;
using varnel::WatchedStep;

const BatchClock::time_point kStart{};

// Four steps: those before `running` done in 10 s each, `running` running, the rest waiting.
std::vector<WatchedStep> Steps(int running) {
  std::vector<WatchedStep> steps(4);
  BatchClock::time_point at = kStart;
  for (int i = 0; i < 4; ++i) {
    WatchedStep& s = steps[std::size_t(i)];
    s.step.name = "S" + std::to_string(i);
    if (i < running) {
      s.state = StepState::kDone;
      s.started = at;
      at += 10s;
      s.ended = at;
    } else if (i == running) {
      s.state = StepState::kRunning;
      s.started = at;
    }
  }
  return steps;
}

TEST(StepTimes, ProgressAndTimeLeftFromTheLastCompiles) {
  // Past compiles: 10 s, 20 s, 60 s and 10 s a step, give or take; the
  // median of the last five counts, so one slow compile long ago does not. The
  // steps done took 10 s each this time, but count as the work they stand for.
  const std::vector<std::vector<std::int64_t>> past = {
      {900000, 900000, 900000, 900000},  // the oldest, past the last five
      {10000, 20000, 60000, 10000},     {11000, 19000, 50000, 10000}, {9000, 21000, 70000, 10000},
      {10000, 20000, 60000, 9000},      {10000, 20000, 61000, 10000}};
  struct Case {
    const char* what;
    int running;
    BatchClock::duration spent;
    std::optional<int> tool_percent;
    int percent;
    long left;  // seconds
  } const kCases[] = {
      {"at the start", 0, 0s, {}, 0, 100},
      {"half way through the first step", 0, 5s, {}, 5, 95},
      {"the third step just begun", 2, 0s, {}, 30, 70},
      {"the third step half done", 2, 30s, {}, 60, 40},
      {"the third step past its time, its tool at 75%", 2, 90s, 75, 75, 40},
      {"the third step past its time, no percentage", 2, 90s, {}, 92, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<WatchedStep> steps = Steps(c.running);
    // The running step began after the ones before it, `spent` ago.
    const BatchClock::time_point began = steps[std::size_t(c.running)].started;
    const varnel::RunProgress p =
        varnel::EstimateProgress(past, steps, began + c.spent, c.tool_percent);
    ASSERT_TRUE(p.left);
    EXPECT_EQ(p.left->count(), c.left);
    EXPECT_NEAR(p.percent, c.percent, 1);
  }
}

TEST(StepTimes, WithoutPastCompilesTheToolsPercentagesStandIn) {
  // Each step counts the same; the running one as far as its tool says.
  const std::vector<WatchedStep> steps = Steps(2);
  const varnel::RunProgress none = varnel::EstimateProgress({}, steps, kStart + 25s, {});
  EXPECT_EQ(none.percent, 50);
  EXPECT_FALSE(none.left);
  EXPECT_EQ(varnel::EstimateProgress({}, steps, kStart + 25s, 40).percent, 60);
  // Past compiles of another number of steps are no guide either.
  EXPECT_FALSE(varnel::EstimateProgress({{1, 2, 3}}, steps, kStart + 25s, {}).left);
}

TEST(StepTimes, TheToolsPercentageIsTheLastOneOnTheLine) {
  const struct {
    std::string_view line;
    std::optional<int> percent;
  } kCases[] = {
      {"10%...20%...30%...", 30},
      {"  (42%: est. time to completion 1/2/3 secs)   ", 42},
      {"BuildVisLeafs: 100%", 100},
      {"no percentage here", std::nullopt},
      {"%%% 250% 1000%", std::nullopt},
      {"", std::nullopt},
      {"%", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(varnel::ToolPercent(c.line), c.percent) << c.line;
  // Only the end of a long line is looked at.
  EXPECT_EQ(varnel::ToolPercent("7%" + std::string(100000, '.') + "8%"), 8);
  EXPECT_EQ(varnel::ToolPercent("7%" + std::string(100000, '.')), std::nullopt);
}

TEST(StepTimes, OnlyCleanRunsAreKeptAndReadBackForTheSameBatch) {
  varnel::testing::TempDir dir;
  std::vector<varnel::BatchStep> plan(2);
  plan[0].name = "CSG";
  plan[0].text = "hlcsg arena";
  plan[1].name = "BSP";
  plan[1].text = "hlbsp arena";
  const std::int64_t key = varnel::BatchKey(plan);
  std::vector<varnel::BatchStep> other = plan;
  other[1].text = "hlbsp -noclip arena";
  EXPECT_NE(varnel::BatchKey(other), key);

  std::vector<WatchedStep> steps = Steps(2);
  steps.resize(2);
  ASSERT_FALSE(varnel::StepTimesLine(Steps(1), key, "2026-12-16 10:00:00"));
  std::vector<WatchedStep> failed = steps;
  failed[1].state = StepState::kFailed;
  ASSERT_FALSE(varnel::StepTimesLine(failed, key, "2026-12-16 10:00:00"));

  const std::string path = varnel::StepTimesPath(dir.path() + "files", "arena");
  EXPECT_EQ(path, dir / "files/vc/arena/arena.times");
  for (std::int64_t k : {key, varnel::BatchKey(other), key}) {
    const auto line = varnel::StepTimesLine(steps, k, "2026-12-16 10:00:00");
    ASSERT_TRUE(line);
    EXPECT_EQ(varnel::KeepStepTimes(path, *line), "");
  }
  // A line typed over is told and kept; the others count.
  dir.Write("files/vc/arena/arena.times", dir.Read("files/vc/arena/arena.times") +
                                              "2026-12-16 10:00:00 batch=x\n" +
                                              "2026-12-16 10:00:00 batch=" + std::to_string(key) +
                                              " steps=2 step1=1 step2=9223372036854775807\n");
  const varnel::map::History history = varnel::ReadHistoryFile(path);
  EXPECT_EQ(history.problems.size(), 1u);
  const auto past = varnel::PastStepTimes(history, key, 2);
  ASSERT_EQ(past.size(), 2u);
  EXPECT_EQ(past[0], (std::vector<std::int64_t>{10000, 10000}));
  EXPECT_TRUE(varnel::PastStepTimes(history, key, 3).empty());
}

}  // namespace
