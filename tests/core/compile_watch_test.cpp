// Following a compile batch: what each output line reports, the steps' states,
// the counts, the leak and the status line, and the console's feed of it all.
#include "compile/compile_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "compile/console_feed.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using varnel::BatchClock;
using varnel::OutputKind;
using varnel::StepState;

TEST(ClassifyOutputLine, FindsTheToolsWordsAndOnlyThem) {
  struct Case {
    const char* line;
    OutputKind kind;
  } const kCases[] = {
      {"Error: brush 3 has no faces", OutputKind::kError},
      {"qbsp2: error: could not open arena.map", OutputKind::kError},
      {"*** FATAL ERROR: out of memory", OutputKind::kError},
      {"Warning: texture axis perpendicular to face", OutputKind::kWarning},
      {"Warning: === LEAK in hull 0 ===", OutputKind::kLeak},  // a leak, not a warning
      {"Error: LEAK found", OutputKind::kLeak},
      {"LEAK LEAK LEAK", OutputKind::kLeak},
      // Counts and longer words are not reports.
      {"0 errors, 0 warnings", OutputKind::kNormal},
      {"Errors: 0  Warnings: 0", OutputKind::kNormal},
      {"LEAKED nothing; leak check done", OutputKind::kNormal},
      {"NoError TerrorWarning", OutputKind::kNormal},
      {"", OutputKind::kNormal},
  };
  for (const auto& c : kCases) EXPECT_EQ(varnel::ClassifyOutputLine(c.line), c.kind) << c.line;
}

TEST(FormatDuration, MinutesAndSecondsThenHours) {
  using std::chrono::seconds;
  EXPECT_EQ(varnel::FormatDuration(seconds(0)), "0:00");
  EXPECT_EQ(varnel::FormatDuration(seconds(134)), "2:14");
  EXPECT_EQ(varnel::FormatDuration(seconds(3600 + 62)), "1:01:02");
  EXPECT_EQ(varnel::FormatDuration(seconds(-5)), "0:00");
}

const char kBatch[] =
    "@echo off\r\n"
    "qcsg.exe \"/maps/arena\"\r\n"
    "qbsp2.exe \"/maps/arena\"\r\n"
    "vis.exe \"/maps/arena\"\r\n"
    "qrad.exe \"/maps/arena\"\r\n"
    "COPY \"/maps/arena.bsp\" \"/game/maps\"\r\n"
    "COPY \"/maps/arena.pts\" \"/game/maps\"\r\n";

// How one line of kBatch ends when it runs.
struct Ending {
  std::string output;
  int exit_code = 0;
  bool stopped = false;
};

// Feeds the events of a run of kBatch whose lines end as `endings` say, in
// order from the first step; `finish`: then the run ends.
template <typename Events>
void Feed(Events& events, const std::vector<Ending>& endings, bool finish = true) {
  const auto lines = varnel::SplitBatchLines(kBatch);
  std::size_t next = 0;
  bool stopped = false;
  for (std::size_t i = 0; i < lines.size() && next < endings.size() && !stopped; ++i) {
    varnel::LineResult result;
    result.number = int(i) + 1;
    result.line = varnel::ParseBatchLine(lines[i]);
    result.started = BatchClock::now();
    events.LineStarted(result.number, result.line);
    if (result.line.command == varnel::BatchCommand::kEchoMode) {
      events.LineFinished(result);
      continue;
    }
    const Ending& ending = endings[next++];
    events.Output(ending.output);
    result.exit_code = ending.exit_code;
    result.failed = ending.exit_code != 0;
    result.stopped = stopped = ending.stopped;
    result.ended = result.started + std::chrono::seconds(3);
    events.LineFinished(result);
  }
  if (!finish) return;
  varnel::BatchResult batch;
  batch.stopped = stopped;
  for (const Ending& ending : endings) {
    batch.any_failed |= ending.exit_code != 0;
    batch.failed_lines += ending.exit_code != 0 ? 1 : 0;
  }
  events.BatchFinished(batch);
}

varnel::CompileWatch Watch() {
  return varnel::CompileWatch(varnel::PlanBatch(kBatch, {}));
}

std::vector<StepState> States(const varnel::CompileWatch& watch) {
  std::vector<StepState> states;
  for (const auto& step : watch.steps()) states.push_back(step.state);
  return states;
}

TEST(CompileWatch, ASucceedingRunCountsWhatTheToolsReport) {
  varnel::CompileWatch watch(varnel::PlanBatch(kBatch, {}));
  EXPECT_EQ(watch.Level(), "arena");
  EXPECT_EQ(watch.Status(BatchClock::now()), "Waiting");
  Feed(watch, {{"Warning: texture axis\nplain\n"},
               {"Error: brush 3 has no faces\n1 / 2\r2 / 2\n"},
               {},
               {"Warning: no lights\nWarning: no sky"},  // the last line has no line end
               {},
               // No pointfile to copy: the level is sealed, which is no failure.
               {"The system cannot find the file specified.\n", 1}});
  EXPECT_TRUE(watch.Succeeded());
  EXPECT_EQ(States(watch), std::vector<StepState>(6, StepState::kDone));
  EXPECT_EQ(watch.errors(), 1);
  EXPECT_EQ(watch.warnings(), 3);
  EXPECT_EQ(watch.leaks(), 0);
  EXPECT_EQ(watch.steps()[3].warnings, 2);
  EXPECT_EQ(watch.Status(BatchClock::now()), "Finished: 6 of 6 steps succeeded in 0:00");
  EXPECT_EQ(watch.LeakAdvice(), "");
  EXPECT_EQ(watch.steps()[5].note, "sealed, no pointfile");
}

TEST(CompileWatch, ALeakNamesItsStepAndThePointfile) {
  varnel::CompileWatch watch(varnel::PlanBatch(kBatch, {}));
  Feed(watch, {{},
               {"Warning: === LEAK in hull 0 ===\nLEAK LEAK LEAK\n"},
               {"Error: cannot open arena.prt\n", 1},
               {"Error: no vis data\n", 1},
               {},
               {}});
  EXPECT_FALSE(watch.Succeeded());
  EXPECT_EQ(watch.leak_step(), "BSP");
  EXPECT_EQ(watch.leaks(), 2);
  EXPECT_EQ(watch.warnings(), 0);
  EXPECT_EQ(watch.Status(BatchClock::now()), "Leak found in BSP: the level is not sealed");
  EXPECT_EQ(watch.Pointfile(), "/maps/arena.pts");
  EXPECT_EQ(watch.PointfileCopiedTo(), "/game/maps");
  const std::string advice = watch.LeakAdvice();
  EXPECT_NE(advice.find("not sealed"), std::string::npos) << advice;
  EXPECT_NE(advice.find("arena.pts"), std::string::npos) << advice;
  EXPECT_NE(advice.find("pointfile"), std::string::npos) << advice;
  EXPECT_EQ(States(watch),
            (std::vector<StepState>{StepState::kDone, StepState::kDone, StepState::kFailed,
                                    StepState::kFailed, StepState::kDone, StepState::kDone}));
}

TEST(CompileWatch, RunningFailedAndStoppedStatus) {
  {
    auto watch = Watch();
    const auto lines = varnel::SplitBatchLines(kBatch);
    watch.LineStarted(4, varnel::ParseBatchLine(lines[3]));
    EXPECT_EQ(watch.current(), 2);
    EXPECT_EQ(watch.steps()[2].state, StepState::kRunning);
    EXPECT_EQ(watch.Status(watch.steps()[2].started + std::chrono::seconds(134)),
              "Running VIS, 2:14");
  }
  {
    auto watch = Watch();
    Feed(watch, {{}, {}, {"", 1}, {}, {}, {"", 1}});
    EXPECT_EQ(watch.Status(BatchClock::now()), "Failed: VIS exited with 1");
    EXPECT_EQ(watch.steps()[2].exit_code, 1);
  }
  {
    auto watch = Watch();
    Feed(watch, {{}, {}, {"", 143, true}});
    EXPECT_EQ(watch.Status(BatchClock::now()), "Stopped");
    EXPECT_EQ(States(watch), (std::vector<StepState>{StepState::kDone, StepState::kDone,
                                                     StepState::kFailed, StepState::kSkipped,
                                                     StepState::kSkipped, StepState::kSkipped}));
    EXPECT_TRUE(watch.steps()[2].stopped);
  }
}

TEST(ConsoleFeed, ShowsEachStepsOutputAndTheLineBeingWritten) {
  varnel::ConsoleFeed feed(varnel::PlanBatch(kBatch, {}));
  const auto lines = varnel::SplitBatchLines(kBatch);
  Feed(feed, {{"csg one\ncsg two\n"}, {"bsp 1 / 2\rbsp 2 / 2\n"}}, false);
  feed.LineStarted(4, varnel::ParseBatchLine(lines[3]));
  feed.Output("vis done\nvis 10%\rvis 20%");
  feed.Flush();
  const varnel::ConsoleUpdate update = feed.Take(BatchClock::now());
  ASSERT_EQ(update.lines.size(), 4u);
  EXPECT_EQ(update.lines[2].text, "bsp 2 / 2");
  EXPECT_EQ(update.lines[2].step, 1);
  EXPECT_EQ(update.current, "vis 20%");
  EXPECT_EQ(update.current_step, 2);
  EXPECT_TRUE(feed.Take(BatchClock::now()).lines.empty());  // taken once

  std::string current;
  EXPECT_EQ(feed.StepOutput(0, &current), "csg one\ncsg two\n");
  EXPECT_EQ(current, "");
  EXPECT_EQ(feed.StepOutput(1, &current), "bsp 2 / 2\n");
  EXPECT_EQ(feed.StepOutput(2, &current), "vis done\n");
  EXPECT_EQ(current, "vis 20%");
  EXPECT_EQ(feed.StepOutput(3, &current), "");
  EXPECT_EQ(feed.StepOutput(-1, &current), "csg one\ncsg two\nbsp 2 / 2\nvis done\n");
}

TEST(ConsoleFeed, TheViewKeepsTheNewestLinesAndSavingKeepsThemAll) {
  varnel::testing::TempDir dir;
  varnel::ConsoleFeed feed({}, 1 << 16);  // a small memory: most of the log goes to disk
  const std::size_t count = varnel::ConsoleFeed::kViewLines + 1000;
  std::string all;
  for (std::size_t i = 0; i < count; ++i) all += "line " + std::to_string(i) + "\n";
  for (std::size_t at = 0; at < all.size(); at += 4096)
    feed.Output(std::string_view(all).substr(at, 4096));
  feed.Output("last");
  feed.Flush();

  const varnel::ConsoleUpdate update = feed.Take(BatchClock::now());
  EXPECT_TRUE(update.lines_dropped);
  ASSERT_EQ(update.lines.size(), varnel::ConsoleFeed::kViewLines);
  EXPECT_EQ(update.lines.front().text, "line 1000");
  EXPECT_EQ(update.lines.back().text, "line " + std::to_string(count - 1));

  std::string current;
  const std::string shown = feed.StepOutput(-1, &current);
  EXPECT_EQ(shown, all.substr(all.find("\nline 1000\n") + 1));
  EXPECT_EQ(current, "last");

  feed.SaveTo(dir / "output.txt");
  EXPECT_EQ(dir.Read("output.txt"), all + "last");
}

}  // namespace

TEST(CompileWatch, KeepsTheEntityBspNamesAfterHullZerosLeak) {
  varnel::CompileWatch watch(varnel::PlanBatch(kBatch, {}));
  Feed(watch, {{"Entity light @ (1, 1, 1)\n"},
               {"Warning: === LEAK in hull 1 ===\nEntity light @ (2, 2, 2)\n"
                "Warning: === LEAK in hull 0 ===\nEntity info_target @ (  40,   8, 200)\n"
                "Warning: === LEAK in hull 0 ===\nEntity light @ (3, 3, 3)\n"},
               {},
               {},
               {},
               {}});
  EXPECT_EQ(watch.leak_entity(), "Entity info_target @ (  40,   8, 200)");
}
