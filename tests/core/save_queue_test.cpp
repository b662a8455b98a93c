// When saves of a level start compiles: a quiet while after the last write,
// a file that reads whole, and one compile at a time with the newest save
// waiting.
#include "compile/save_queue.h"

#include <gtest/gtest.h>

namespace {

using varnel::SaveQueue;
using namespace std::chrono_literals;

constexpr auto kQuiet = 500ms;
const SaveQueue::Clock::time_point t0{};
const auto whole = [] { return true; };

TEST(SaveQueue, AWriteInSeveralStepsStartsOneCompileOnceQuiet) {
  SaveQueue saves(kQuiet);
  EXPECT_FALSE(saves.Start(t0 + 10s, whole)) << "nothing saved yet";
  saves.Changed(t0);
  saves.Changed(t0 + 100ms);
  saves.Changed(t0 + 200ms);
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
  EXPECT_EQ(saves.Due(), std::nullopt);
  saves.Finished();
  EXPECT_TRUE(saves.Start(t0 + 10s, whole));
  saves.Finished();
  EXPECT_FALSE(saves.Start(t0 + 20s, whole));
}

TEST(SaveQueue, AFileThatDoesNotReadWholeWaitsForAnotherQuietWhile) {
  SaveQueue saves(kQuiet);
  saves.Changed(t0);  // removed
  bool there = false;
  const auto reads = [&] { return there; };
  EXPECT_FALSE(saves.Start(t0 + 1s, reads));
  EXPECT_TRUE(saves.waiting());
  EXPECT_EQ(saves.Due(), t0 + 1s + kQuiet);
  saves.Changed(t0 + 3s);  // written again
  there = true;
  EXPECT_FALSE(saves.Start(t0 + 3s + 100ms, reads));
  EXPECT_TRUE(saves.Start(t0 + 3s + kQuiet, reads));
}

}  // namespace
