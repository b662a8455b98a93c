// Following a compile batch: what each output line reports, the steps' states,
// the counts, the leak and the status line, and the console's feed of it all.
#include "compile/compile_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "compile/console_feed.h"
#include "platform/platform.h"
#include "support/stand_in_tools.h"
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
    // BSP failed, so no pointfile is no sign of a sealed level: its copy fails too.
    auto watch = Watch();
    Feed(watch, {{}, {"", 1}, {"", 1}, {"", 1}, {}, {"", 1}});
    EXPECT_EQ(watch.Status(BatchClock::now()), "Failed: BSP exited with 1");
    EXPECT_EQ(watch.steps()[5].state, StepState::kFailed);
    EXPECT_EQ(watch.steps()[5].note, "");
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

using Lines = std::vector<std::string>;

// One step's part of the output, read back as the view reads it.
Lines PartLines(const varnel::ConsoleFeed& feed, int step) {
  const varnel::OutputSpan span = feed.Span(step);
  return feed.Lines(span.first, std::size_t(span.end - span.first));
}

TEST(ConsoleFeed, ShowsEachStepsOutputAndTheLineBeingWritten) {
  varnel::ConsoleFeed feed(varnel::PlanBatch(kBatch, {}));
  const auto lines = varnel::SplitBatchLines(kBatch);
  Feed(feed, {{"csg one\ncsg two\n"}, {"bsp 1 / 2\rbsp 2 / 2\n"}}, false);
  feed.LineStarted(4, varnel::ParseBatchLine(lines[3]));
  feed.Output("vis done\nvis 10%\rvis 20%");
  feed.Flush();
  const varnel::ConsoleUpdate update = feed.Take(BatchClock::now());
  EXPECT_EQ(update.current, "vis 20%");
  EXPECT_EQ(update.current_step, 2);

  EXPECT_EQ(PartLines(feed, 0), (Lines{"csg one", "csg two"}));
  EXPECT_FALSE(feed.Span(0).live);
  EXPECT_EQ(feed.Span(0).current, "");
  EXPECT_EQ(PartLines(feed, 1), Lines{"bsp 2 / 2"});
  EXPECT_EQ(PartLines(feed, 2), Lines{"vis done"});
  EXPECT_TRUE(feed.Span(2).live);
  EXPECT_EQ(feed.Span(2).current, "vis 20%");
  EXPECT_EQ(PartLines(feed, 3), Lines{});
  EXPECT_EQ(PartLines(feed, -1), (Lines{"csg one", "csg two", "bsp 2 / 2", "vis done"}));
  EXPECT_EQ(feed.Span(-1).current, "vis 20%");
  EXPECT_EQ(feed.Lines(1, 2, 3), (Lines{"csg", "bsp"}));  // cut as a view asks
}

// A tool that floods the console: most lines warnings, some "\r" counters, runs
// of errors with long stretches between them, a leak, a line longer than a block
// and bytes that are not UTF-8, through a log that mostly lives on disk. The
// counts, Next Error's order and every line read back stay exact, and saving
// writes every line.
TEST(ConsoleFeed, StaysExactOverAFlood) {
  varnel::testing::TempDir dir;
  varnel::ConsoleFeed feed({}, 1 << 16);
  std::string output;
  Lines shown;                        // the lines as the view must show them
  std::vector<std::uint64_t> marked;  // the error and leak lines, in order
  int errors = 0;
  int warnings = 0;
  std::uint64_t long_line = 0;
  const auto add = [&](const std::string& bytes, const std::string& line) {
    output += bytes + "\n";
    shown.push_back(line);
  };
  for (int i = 0; i < 60000; ++i) {
    if (i % 10 == 9) {
      add("\rCreateBrush: " + std::to_string(i) + "\rCreateBrush: " + std::to_string(i + 1),
          "CreateBrush: " + std::to_string(i + 1));
    } else if (i % 9000 < 3) {  // a few errors together, then thousands of lines without
      marked.push_back(shown.size());
      ++errors;
      add("Error: brush " + std::to_string(i) + " has no faces",
          "Error: brush " + std::to_string(i) + " has no faces");
    } else {
      ++warnings;
      const std::string line =
          "Warning: brush " + std::to_string(i) + " texture axis perpendicular";
      add(line, line);
    }
    if (i == 30000) {
      marked.push_back(shown.size());
      add("Warning: === LEAK in hull 0 ===", "Warning: === LEAK in hull 0 ===");
      long_line = shown.size();
      marked.push_back(long_line);
      ++errors;
      std::string accents;  // 200 KB of one character in Windows-1252, two bytes in UTF-8
      for (int n = 0; n < 100000; ++n) accents += "\xe9";
      std::string utf8;
      for (int n = 0; n < 100000; ++n) utf8 += "\xc3\xa9";
      add("Error: " + accents, "Error: " + utf8);
    }
  }
  for (std::size_t at = 0; at < output.size(); at += 4093)
    feed.Output(std::string_view(output).substr(at, 4093));
  feed.Output("last");
  feed.Flush();

  const varnel::ConsoleUpdate update = feed.Take(BatchClock::now());
  EXPECT_EQ(update.errors, errors);
  EXPECT_EQ(update.warnings, warnings);
  EXPECT_EQ(update.leaks, 1);

  const varnel::OutputSpan span = feed.Span(-1);
  ASSERT_EQ(span.end, shown.size());
  EXPECT_EQ(span.current, "last");
  EXPECT_EQ(span.longest, 7u + 200000u);
  EXPECT_EQ(feed.Lines(0, shown.size()), shown);
  for (const int first : {0, 1023, 1024, 29999, 54321})
    EXPECT_EQ(feed.Lines(std::uint64_t(first), 3), Lines(&shown[first], &shown[first + 3]))
        << first;
  // A long line is read only as far as asked, and never cut inside a character.
  EXPECT_EQ(feed.Lines(long_line, 1, 10), Lines{"Error: \xc3\xa9"});

  std::vector<std::uint64_t> visited;
  std::optional<std::uint64_t> at;
  for (std::size_t n = 0; n <= marked.size(); ++n) {
    at = feed.NextError(-1, at);
    ASSERT_TRUE(at.has_value());
    visited.push_back(*at);
  }
  std::vector<std::uint64_t> expected = marked;
  expected.push_back(marked.front());  // round again
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(feed.NextError(-1, 5), *std::upper_bound(marked.begin(), marked.end(), 5u));

  feed.SaveTo(dir / "output.txt");
  std::string saved;
  for (const std::string& line : shown) saved += line + "\n";
  EXPECT_EQ(dir.Read("output.txt"), saved + "last");
}

}  // namespace

// A tool that pours out output is left to run while the feed rests; once the
// output stops, the feed works through what waits on its own, with no Flush.
TEST(ConsoleFeed, CatchesUpByItselfAfterAFlood) {
  varnel::ConsoleFeed feed({}, 1 << 16);
  std::string flood;
  constexpr int kWarnings = 150000;
  for (int i = 0; i < kWarnings; ++i)
    flood += "Warning: brush " + std::to_string(i) + ": texture axis perpendicular\n";
  for (std::size_t at = 0; at < flood.size(); at += 65536)
    feed.Output(std::string_view(flood).substr(at, 65536));
  feed.BatchFinished(varnel::BatchResult{});

  // A bound on waiting for a feed that never catches up, not a measure of speed.
  varnel::ConsoleUpdate update;
  EXPECT_TRUE(varnel::testing::WaitFor(
      [&] {
        update = feed.Take(BatchClock::now());
        return update.finished;
      },
      std::chrono::minutes(2)));
  EXPECT_EQ(update.warnings, kWarnings);
  EXPECT_EQ(feed.Span(-1).end, std::uint64_t{kWarnings});
}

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
