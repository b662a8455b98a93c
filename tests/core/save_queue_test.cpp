// When saves of a level start compiles: a quiet while after the last write,
// a file that reads whole, and one compile at a time with the newest save
// waiting.
#include "compile/save_queue.h"

#include <gtest/gtest.h>

namespace {

using varnel::SaveQueue;
using namespace std::chrono_literals;

// Time here is made up: each test hands SaveQueue points counted from t0, so nothing sleeps and
// results don't depend on the machine's speed. Changed notes a write, Due tells when a start is
// next worth trying, and Start takes the save only if the quiet while has passed, no compile is
// running and the given check says the file reads whole. A successful Start holds the queue until
// Finished is called. The last test covers the text check by itself, LevelTextWhole, without a
// queue.
constexpr auto kQuiet = 500ms;
const SaveQueue::Clock::time_point t0{};
const auto whole = [] { return true; };

TEST(SaveQueue, AWriteInSeveralStepsStartsOneCompileOnceQuiet) {
  SaveQueue saves(kQuiet);
  EXPECT_FALSE(saves.Start(t0 + 10s, whole)) << "nothing saved yet";
  saves.Changed(t0);
  saves.Changed(t0 + 100ms);
  saves.Changed(t0 + 200ms);
  // The quiet while counts from the last write, 200 + 500 = 700 ms, not from the first, which
  // would give 500. The bound is inclusive: 699 ms is refused and 700 ms starts.
  EXPECT_EQ(saves.Due(), t0 + 700ms);
  EXPECT_FALSE(saves.Start(t0 + 699ms, whole));
  EXPECT_TRUE(saves.Start(t0 + 700ms, whole));
  EXPECT_TRUE(saves.running());
  EXPECT_FALSE(saves.Start(t0 + 2s, whole));
  saves.Finished();
  EXPECT_FALSE(saves.Start(t0 + 3s, whole)) << "each save compiles once";
  EXPECT_EQ(saves.Due(), std::nullopt);
}

TEST(SaveQueue, SavesDuringACompileWaitAsOne) {
  SaveQueue saves(kQuiet);
  saves.Changed(t0);
  ASSERT_TRUE(saves.Start(t0 + 1s, whole));
  saves.Changed(t0 + 2s);
  saves.Changed(t0 + 5s);
  EXPECT_FALSE(saves.Start(t0 + 9s, whole)) << "one compile at a time";
  // Due is empty during a compile although a save waits, so a caller can't rely on it for a
  // wake-up then and has to ask again after Finished.
  EXPECT_EQ(saves.Due(), std::nullopt);
  saves.Finished();
  // The last save was at 5 s, so its quiet while ended during the compile and no further wait is
  // added.
  EXPECT_TRUE(saves.Start(t0 + 10s, whole));
  saves.Finished();
  EXPECT_FALSE(saves.Start(t0 + 20s, whole));
}

TEST(SaveQueue, AFileThatDoesNotReadWholeWaitsForAnotherQuietWhile) {
  SaveQueue saves(kQuiet);
  saves.Changed(t0);  // removed
  bool there = false;
  const auto reads = [&] { return there; };
  // One second is well past the quiet while, so only the check refuses here. The save is kept and
  // its wait restarts from this try: 1 s + 500 ms.
  EXPECT_FALSE(saves.Start(t0 + 1s, reads));
  EXPECT_TRUE(saves.waiting());
  EXPECT_EQ(saves.Due(), t0 + 1s + kQuiet);
  saves.Changed(t0 + 3s);  // written again
  there = true;
  // The retry time of 1.5 s has passed and the file now reads whole, but the write at 3 s moved
  // the due time to 3.5 s.
  EXPECT_FALSE(saves.Start(t0 + 3s + 100ms, reads));
  EXPECT_TRUE(saves.Start(t0 + 3s + kQuiet, reads));
}

}  // namespace

// A save is whole once its level parses whole, whatever blanks and comments
// follow the last entity; a level cut anywhere before that is not.
TEST(SaveQueue, ALevelIsWholeWhenItsEntitiesAreClosed) {
  const std::string world =
      "{\n\"classname\" \"worldspawn\"\n{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) FLOOR 0 0 0 1 1\n}\n}\n";
  const std::string start = "{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 0 16\"\n}\n";
  struct Case {
    const char* what;
    std::string text;
    bool whole;
  } const kCases[] = {
      {"two entities", world + start, true},
      {"a comment after the last entity", world + start + "// saved by the editor\n", true},
      {"a comment without a line end", world + "// the end", true},
      {"a comment before, with a brace in it", "// { not a brace\n" + world, true},
      {"a brace in a key's value", "{\n\"message\" \"{ \"\n}\n", true},
      {"a face's texture named {", "{\n{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) { 0 0 0 1 1\n}\n}\n", true},
      {"cut after a brush", world.substr(0, world.rfind('}')), false},
      {"cut in a quoted value", world + "{\n\"classname\" \"info_pla", false},
      {"cut, a comment naming a brace last", "{\n\"classname\" \"worldspawn\"\n// }\n", false},
      {"one brace too many", world + "}\n", false},
      {"nothing but a comment", "// empty\n", false},
      {"nothing", "", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(varnel::LevelTextWhole(c.text), c.whole) << c.what;
}
