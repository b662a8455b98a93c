// Following a compile batch: what each output line reports, the steps' states,
// the counts, the leak and the status line, and the console's feed of it all.
#include "compile/compile_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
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
      // A message straight after a progress counter, as the tools print one.
      {"     7 /    70Error: Entity 0, Brush 7, Side 6: has a coplanar plane", OutputKind::kError},
      {"     7 /    18  (38%: est. time to completion <1 sec)   Warning: odd",
       OutputKind::kWarning},
      {"    12 /    70Warning: === LEAK in hull 0 ===", OutputKind::kLeak},
      {"     7 /    70", OutputKind::kNormal},
      {"7 / 70 Errors", OutputKind::kNormal},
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
  int signal = 0;
};

// Feeds the events of a run of kBatch whose lines end as `endings` say, in
// order from the first step; `finish`: then the run ends.
template <typename Events>
void Feed(Events& events, const std::vector<Ending>& endings, bool finish = true,
          std::string_view batch_text = kBatch) {
  const auto lines = varnel::SplitBatchLines(batch_text);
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
    result.signal = ending.signal;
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
  EXPECT_EQ(States(watch),
            (std::vector<StepState>{StepState::kDone, StepState::kDone, StepState::kDone,
                                    StepState::kDone, StepState::kDone, StepState::kSkipped}));
  EXPECT_EQ(watch.errors(), 1);
  EXPECT_EQ(watch.warnings(), 3);
  EXPECT_EQ(watch.leaks(), 0);
  EXPECT_EQ(watch.steps()[3].warnings, 2);
  EXPECT_EQ(watch.Status(BatchClock::now()), "Finished: 6 of 6 steps succeeded in 0:00");
  EXPECT_EQ(watch.LeakAdvice(), "");
  EXPECT_TRUE(watch.steps()[5].nothing_to_copy);
  EXPECT_EQ(varnel::StepWords(watch.steps()[5], BatchClock::now()), "no leak: nothing to copy");
  EXPECT_EQ(watch.GameFolderWords({}), std::vector<std::string>{});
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

// What the SDHLT tools printed for levels with one fault each: the problems
// are faults, not lines. BSP names a leak once per hull and explains it in a
// paragraph of its own; the tools name a brush, then their title for the fault;
// a step refusing for a failed one before says so in two lines of its own.
TEST(CompileWatch, CountsFaultsNotLines) {
  const std::string kLeak =
      "SolidBSP [hull 0] 155 (0.01 seconds)\nWarning: === LEAK in hull 0 ===\n"
      "Entity light @ (1344, 320, 208)\nError: \n"
      "  A LEAK is a hole in the map, where the inside of it is exposed to the\n"
      "(unwanted) outside region.  The entity listed in the error is just a helpful\n\n"
      "Leak pointfile generated\n\n"
      "SolidBSP [hull 1] 162 (0.00 seconds)\nWarning: === LEAK in hull 1 ===\n"
      "Entity light @ (1344, 320, 208)\n"
      "SolidBSP [hull 3] 165 (0.00 seconds)\nWarning: === LEAK in hull 3 ===\n"
      "Entity light @ (1344, 320, 208)\n";
  const std::string kRefusal =
      ">> There was a problem compiling the map.\n>> Check the file arena.log for the cause.\n";
  struct Expected {
    std::string id;
    std::string step;
    int count;
    std::string place;
  };
  struct Case {
    const char* what;
    std::vector<Ending> endings;
    int errors, warnings, leaks;
    std::vector<Expected> problems;
    std::string tool_description;  // of the first problem
  } const kCases[] = {
      {"a missing WAD",
       {{"Error: Could not open wad file nowhere/gone.wad\nError: Could not find wad file\n"
         "Description: The compile tools could not locate a wad file that the map was "
         "referencing.\nHowto Fix: Make sure the wad's listed in the level editor actually all "
         "exist\n" +
             kRefusal,
         1},
        {kRefusal, 1},
        {kRefusal, 1}},
       3,
       0,
       0,
       {{"wad-missing", "CSG", 1, "file nowhere/gone.wad"}, {"stale-err", "BSP", 2, ""}},
       "The compile tools could not locate a wad file that the map was referencing."},
      {"a missing texture",
       {{"Warning: ::FindTexture() texture MISSING_TEX not found!\n"
         "Error: ::LoadLump() texture MISSING_TEX not found!\n" +
             kRefusal,
         1}},
       1,
       0,
       0,
       {{"texture-missing", "CSG", 1, "texture MISSING_TEX"}},
       ""},
      {"a brush past the edge, once per hull",
       {{"Error: Entity 0, Brush 6: outside world(+/-32768): (160,160,0)-(192,192,60000)\n"
         "Error: brush outside world\nDescription: The map has a problem which must be fixed\n"
         "Error: Entity 0, Brush 6: outside world(+/-32768): (144,144,-36)-(208,208,60036)\n"
         "Error: Entity 0, Brush 7: outside world(+/-32768): (128,128,-32)-(224,224,60032)\n",
         1}},
       2,
       0,
       0,
       {{"outside", "CSG", 2, "entity 0, brush 6, at (160 160 0)"}},
       "The map has a problem which must be fixed"},
      {"a leak",
       {{}, {kLeak}, {kRefusal, 1}, {kRefusal, 1}},
       2,
       0,
       1,
       {{"leak", "BSP", 1, "at (1344 320 208)"}, {"stale-err", "VIS", 2, ""}},
       ""},
      {"RAD's bad surface extents: the face's texture, then its corners",
       {{},
        {},
        {},
        {"\r     5 /    88\r     6 /    88Error: \nfor Face 6 (texture varnel_grey) at \n"
         "(1024.000 1024.000 0.000) (1024.000 1024.000 256.000) (1024.000 520.000 256.000) "
         "(1024.000 520.000 0.000) \nError: Bad surface extents (32 x 16)\n",
         1}},
       1,
       0,
       0,
       {{"bad-extents", "RAD", 1, "at (1024 1024 0), texture varnel_grey"}},
       ""},
      {"RAD without CSG's .wa_: warnings, then the error they lead to",
       {{},
        {},
        {},
        {"Warning: Couldn't open arena.wa_\nOpening wad files from directories:\n"
         "Warning: No wad directories have been set.\n"
         "Error: Could not locate wad file varnel.wad\nError: Could not locate WAD file\n"
         "Description: The compile tools could not locate a wad file that the map was "
         "referencing.\n",
         1}},
       2,
       0,
       0,
       {{"wa-missing", "RAD", 1, ""}, {"wad-missing", "RAD", 1, "file varnel.wad"}},
       "The compile tools could not locate a wad file that the map was referencing."},
      {"lines no row knows",
       {{"Warning: odd face 1\nWarning: odd face 2\nError: bad 1\n"}},
       1,
       2,
       0,
       {{"", "CSG", 2, ""}, {"", "CSG", 1, ""}},
       ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    varnel::CompileWatch watch(varnel::PlanBatch(kBatch, {}));
    Feed(watch, c.endings);
    EXPECT_EQ(watch.errors(), c.errors);
    EXPECT_EQ(watch.warnings(), c.warnings);
    EXPECT_EQ(watch.leaks(), c.leaks);
    const auto& problems = watch.problems();
    ASSERT_EQ(problems.size(), c.problems.size());
    for (std::size_t i = 0; i < problems.size(); ++i) {
      EXPECT_EQ(problems[i].message ? std::string(problems[i].message->id) : "", c.problems[i].id);
      EXPECT_EQ(problems[i].step_name, c.problems[i].step);
      EXPECT_EQ(problems[i].count, c.problems[i].count);
      EXPECT_EQ(problems[i].place.Text(), c.problems[i].place);
    }
    EXPECT_EQ(problems[0].tool_description, c.tool_description);
  }
}

// Stopping at a failure: after a failed step, or a step that found a leak, the
// runner is told to go no further, and the steps left are skipped.
TEST(CompileWatch, StopsAtAFailedStepOrALeak) {
  struct Case {
    const char* what;
    bool stop;
    std::vector<Ending> endings;
    std::vector<bool> go_on;  // after each step
  } const kCases[] = {
      {"a failure", true, {{}, {"", 2}}, {true, false}},
      {"a leak", true, {{}, {"Warning: === LEAK in hull 0 ===\n"}}, {true, false}},
      {"a leak, going on",
       false,
       {{}, {"Warning: === LEAK in hull 0 ===\n"}, {"", 1}},
       {true, true, true}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    varnel::CompileWatch watch(varnel::PlanBatch(kBatch, {}));
    watch.SetStopAtFailure(c.stop);
    const auto lines = varnel::SplitBatchLines(kBatch);
    std::vector<bool> go_on;
    for (std::size_t i = 0; i < c.endings.size(); ++i) {
      varnel::LineResult result;
      result.number = int(i) + 2;
      result.line = varnel::ParseBatchLine(lines[i + 1]);
      watch.LineStarted(result.number, result.line);
      watch.Output(c.endings[i].output);
      result.exit_code = c.endings[i].exit_code;
      result.failed = result.exit_code != 0;
      watch.LineFinished(result);
      go_on.push_back(watch.GoOn(result));
    }
    EXPECT_EQ(go_on, c.go_on);
    varnel::BatchResult batch;
    batch.cut_short = !go_on.back();
    batch.any_failed = true;
    watch.BatchFinished(batch);
    if (c.stop) {
      EXPECT_EQ(watch.steps()[1].state, StepState::kFailed);
      EXPECT_EQ(watch.steps()[2].state, StepState::kSkipped);
      EXPECT_TRUE(watch.Status(BatchClock::now()).ends_with("; the steps after it did not run"));
    }
  }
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

// The real CSG prints a brush's fault straight after its progress counter, with
// or without the time estimate (tests/data/tool_lines.txt has the lines): the
// fault is a line of its own, counted once with its place, and the output keeps
// the line as a terminal shows it.
TEST(CompileWatch, AMessageGluedToACounterIsALineOfItsOwn) {
  const std::string kMessage =
      "Error: Entity 0, Brush 7, Side 6: has a coplanar plane at (504, 304, 0), texture "
      "VARNEL_GREY";
  struct Case {
    const char* what;
    std::string counter;
  } const kCases[] = {
      {"no estimate, no space", "\r     0 /    70\r     6 /    70\r     7 /    70"},
      {"after the estimate",
       "\r     6 /    70  (8%: est. time to completion <1 sec)   "
       "\r     7 /    70  (10%: est. time to completion <1 sec)   "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    varnel::CompileWatch watch(varnel::PlanBatch(kBatch, {}));
    std::vector<std::pair<std::string, OutputKind>> shown;
    watch.SetLineSink([&](std::string_view line, OutputKind kind) {
      shown.emplace_back(std::string(line), kind);
    });
    Feed(watch, {{c.counter + kMessage + "\nError: brush with coplanar faces\n", 1}});
    ASSERT_EQ(watch.problems().size(), 1u);
    const varnel::Problem& problem = watch.problems()[0];
    EXPECT_EQ(problem.message->id, "coplanar");
    EXPECT_EQ(problem.count, 1);
    EXPECT_EQ(watch.errors(), 1);
    EXPECT_EQ(problem.place.Text(),
              "entity 0, brush 7, side 6, at (504 304 0), texture VARNEL_GREY");
    EXPECT_EQ(problem.line, kMessage);
    EXPECT_EQ(problem.first_line, 0u);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, c.counter.substr(c.counter.rfind('\r') + 1) + kMessage);
    EXPECT_EQ(shown[0].second, OutputKind::kError);
  }
}

TEST(StepWords, EachStateInWords) {
  const BatchClock::time_point t0{};
  struct Case {
    const char* words;
    StepState state;
    int exit_code = 0;
    bool stopped = false;
    const char* crash = "";
    int leaks = 0;
    bool nothing_to_copy = false;
  } const kCases[] = {
      {"waiting", StepState::kWaiting},
      {"running, 0:12", StepState::kRunning},
      {"done in 0:03", StepState::kDone},
      {"failed: exit 1", StepState::kFailed, 1},
      {"failed: exit 0xC0000135", StepState::kFailed, int(0xC0000135u)},
      {"crashed: SIGABRT", StepState::kFailed, 134, false, "SIGABRT"},
      {"crashed: access violation", StepState::kFailed, int(0xC0000005u), false,
       "access violation"},
      {"leak found", StepState::kFailed, 0, false, "", 1},
      {"leak found", StepState::kDone, 0, false, "", 2},  // going on after a leak
      {"leak found; crashed: SIGSEGV", StepState::kFailed, 139, false, "SIGSEGV", 1},
      {"stopped", StepState::kFailed, 143, true},
      {"skipped", StepState::kSkipped},
      {"no leak: nothing to copy", StepState::kSkipped, 1, false, "", 0, true},
  };
  for (const auto& c : kCases) {
    varnel::WatchedStep step;
    step.state = c.state;
    step.exit_code = c.exit_code;
    step.stopped = c.stopped;
    step.crash = c.crash;
    step.leaks = c.leaks;
    step.nothing_to_copy = c.nothing_to_copy;
    step.started = t0;
    step.ended = t0 + std::chrono::seconds(3);
    EXPECT_EQ(varnel::StepWords(step, t0 + std::chrono::seconds(12)), c.words);
  }
  // The COPY rows by what they copy.
  const auto plan = varnel::PlanBatch(kBatch, {});
  std::vector<std::string> titles;
  for (const auto& step : plan) titles.push_back(varnel::StepTitle(step));
  EXPECT_EQ(titles, (std::vector<std::string>{"CSG", "BSP", "VIS", "RAD", "COPY arena.bsp",
                                              "COPY arena.pts"}));
}

TEST(CrashName, ASignalOrAWindowsExceptionButNeverAStop) {
  struct Case {
    int signal;
    int exit_code;
    bool stopped;
    const char* name;
  } const kCases[] = {
#ifndef _WIN32
      // Signals end programs on POSIX systems only.
      {SIGABRT, 134, false, "SIGABRT"},
      {SIGSEGV, 139, false, "SIGSEGV"},
#endif
      {0, int(0xC0000005u), false, "access violation"},
      {0, int(0xC00000FDu), false, "stack overflow"},
      {0, int(0xC0000409u), false, "stack buffer overrun"},
      {0, 134, false, ""},  // an exit code, however high, is no crash
      {0, 1, false, ""},
      {SIGTERM, 143, true, ""},  // Stop ended it
      {0, int(0xC000013Au), true, ""},
  };
  for (const auto& c : kCases) {
    varnel::LineResult result;
    result.signal = c.signal;
    result.exit_code = c.exit_code;
    result.stopped = c.stopped;
    result.failed = true;
    EXPECT_EQ(varnel::CrashName(result), c.name) << c.signal << " " << c.exit_code;
  }
}

#ifndef _WIN32
// The Linux BSP crashes now and then after writing a leak's pointfile; a
// stand-in does the same by killing itself. The step says both, the crash is a
// problem of its own after the leak, and the output before it is kept. (On
// Windows a crash is an exception status: CrashName's table has those.)
TEST(CompileWatch, AToolThatKillsItselfHasCrashed) {
  varnel::testing::TempDir dir;
  const varnel::testing::StandInLevel level(dir);
  dir.Write("tools dir/qbsp2.exe",
            "#!/bin/sh\nulimit -c 0\necho 'Warning: === LEAK in hull 0 ==='\n"
            "echo leak > \"$1.pts\"\necho 'free(): invalid pointer'\nkill -ABRT $$\n");
  ::chmod((level.tools + "/qbsp2.exe").c_str(), 0755);
  const std::string name = dir.path() + "my maps/arena";
  const std::string batch = "@qcsg.exe \"" + name + "\"\r\n@qbsp2.exe \"" + name +
                            "\"\r\n@vis.exe \"" + name + "\"\r\n@COPY \"" + name + ".bsp\" \"" +
                            level.bsp + "\"\r\n@COPY \"" + name + ".pts\" \"" + level.bsp +
                            "\"\r\n";
  varnel::CompileWatch watch(varnel::PlanBatch(batch, {}));
  watch.SetStopAtFailure(true);
  std::vector<std::pair<std::string, OutputKind>> shown;
  watch.SetLineSink(
      [&](std::string_view line, OutputKind kind) { shown.emplace_back(std::string(line), kind); });
  varnel::BatchRunner runner(watch);
  runner.SetGoOn([&watch](const varnel::LineResult& result) { return watch.GoOn(result); });
  runner.Run(batch, {level.tools, {}});

  const varnel::WatchedStep& bsp = watch.steps()[1];
  EXPECT_EQ(bsp.state, StepState::kFailed);
  EXPECT_EQ(bsp.crash, "SIGABRT");
  EXPECT_EQ(varnel::StepWords(bsp, BatchClock::now()), "leak found; crashed: SIGABRT");
  EXPECT_EQ(watch.steps()[2].state, StepState::kSkipped);
  EXPECT_EQ(watch.Status(BatchClock::now()),
            "Leak found in BSP: the level is not sealed; the steps after it did not run");
  ASSERT_EQ(watch.problems().size(), 2u);
  EXPECT_EQ(watch.problems()[0].message->id, "leak");
  const varnel::Problem& crash = watch.problems()[1];
  EXPECT_EQ(crash.message, &varnel::ToolCrashed());
  EXPECT_EQ(crash.Title(), "The tool crashed");
  EXPECT_EQ(crash.severity, varnel::Severity::kFatal);
  EXPECT_EQ(crash.step_name, "BSP");
  EXPECT_EQ(crash.line, "BSP crashed: SIGABRT");
  EXPECT_EQ(watch.errors(), 1);
  // The tool's last words, then the crash in a line of its own.
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[shown.size() - 2].first, "free(): invalid pointer");
  EXPECT_EQ(shown.back(),
            (std::pair<std::string, OutputKind>{"BSP crashed: SIGABRT", OutputKind::kError}));
  EXPECT_EQ(crash.first_line, shown.size() - 1);
}
#endif

// After a leak that stopped the run before its COPY lines: nothing is said to be
// copied, the game folder's last good level is named with its time, and the
// way to see the leak is the one where the words are read.
TEST(CompileWatch, AfterALeakTheWordsSayWhatReachedTheGameFolder) {
  varnel::testing::TempDir dir;
  const std::string game = dir.path() + "game maps";
  const std::string kept = dir.Write("game maps/my arena.bsp", "the level last played\n");
  const std::string batch =
      "qcsg.exe \"/maps/my arena\"\r\nqbsp2.exe \"/maps/my arena\"\r\n"
      "COPY \"/maps/my arena.bsp\" \"" +
      game + "\"\r\nCOPY \"/maps/my arena.pts\" \"" + game + "\"\r\n";
  const auto leaked = [&] {
    auto watch = std::make_unique<varnel::CompileWatch>(varnel::PlanBatch(batch, {}));
    watch->SetStopAtFailure(true);
    Feed(*watch, {{}, {"Warning: === LEAK in hull 0 ===\n"}}, false, batch);
    varnel::BatchResult result;
    result.cut_short = true;
    watch->BatchFinished(result);
    return watch;
  };
  const auto watch = leaked();
  EXPECT_EQ(varnel::StepWords(watch->steps()[1], BatchClock::now()), "leak found");
  EXPECT_EQ(varnel::StepWords(watch->steps()[2], BatchClock::now()), "skipped");
  EXPECT_EQ(varnel::StepWords(watch->steps()[3], BatchClock::now()), "skipped");

  const std::vector<std::string> words = watch->GameFolderWords({});
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0],
            "Nothing reached " + game + ": my arena.bsp and my arena.pts were not copied.");
  EXPECT_TRUE(std::regex_match(
      words[1], std::regex(".* keeps the last good my arena\\.bsp, of \\d{4}-\\d\\d-\\d\\d "
                           "\\d\\d:\\d\\d: the game plays that one until a compile succeeds\\.")))
      << words[1];
  EXPECT_TRUE(words[1].starts_with(game + " keeps")) << words[1];

  const std::string terminal = watch->LeakAdvice(varnel::AdviceFor::kTerminal);
  const std::string console = watch->LeakAdvice(varnel::AdviceFor::kConsole);
  for (const std::string& advice : {terminal, console}) {
    EXPECT_TRUE(
        advice.starts_with("The level is not sealed: BSP found a hole to the void. The "
                           "pointfile my arena.pts (/maps/my arena.pts) shows the path"))
        << advice;
    EXPECT_EQ(advice.find("copied to"), std::string::npos) << advice;
    EXPECT_EQ(advice.find("game's console"), std::string::npos) << advice;
  }
  EXPECT_NE(terminal.find("varnel-cli leak \"/maps/my arena.map\" --png"), std::string::npos)
      << terminal;
  EXPECT_EQ(terminal.find("Show Leak"), std::string::npos) << terminal;
  EXPECT_NE(console.find("Show Leak"), std::string::npos) << console;
  EXPECT_EQ(console.find("varnel-cli"), std::string::npos) << console;

  // No level in the game folder yet: said so, not a time.
  std::filesystem::remove(kept);
  EXPECT_EQ(leaked()->GameFolderWords({})[1],
            game + " has no my arena.bsp from an earlier compile.");
}
