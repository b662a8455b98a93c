// A file one process holds at a time: its number in the file, a second taker
// told who holds it, and a file left by a process that ended taken over.
#include "platform/process_lock.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

TEST(ProcessLock, OneHolderAtATimeNamedToTheNextTaker) {
  varnel::testing::TempDir dir;
  const std::string path = dir / "arena.watch";
  {
    const platform::LockTry first = platform::TakeLock(path);
    ASSERT_TRUE(first.lock) << first.problem;
    EXPECT_EQ(std::stoll(dir.Read("arena.watch")), platform::ThisProcess());
    // Another taker, here a second open of the file by this process.
    const platform::LockTry second = platform::TakeLock(path);
    EXPECT_FALSE(second.lock);
    EXPECT_EQ(second.holder, platform::ThisProcess());
    EXPECT_EQ(second.problem, "");
  }
  // Let go: the file is gone and the next taker gets it.
  EXPECT_FALSE(platform::FileExists(path));
  EXPECT_TRUE(platform::TakeLock(path).lock);

  // A file no process holds, as a killed one leaves it, is taken over.
  dir.Write("arena.watch", "99999999\n");
  const platform::LockTry stale = platform::TakeLock(path);
  ASSERT_TRUE(stale.lock) << stale.problem;
  EXPECT_EQ(std::stoll(dir.Read("arena.watch")), platform::ThisProcess());

  const platform::LockTry nowhere = platform::TakeLock(dir / "missing/arena.watch");
  EXPECT_FALSE(nowhere.lock);
  EXPECT_EQ(nowhere.holder, 0);
  EXPECT_EQ(nowhere.problem, "Cannot create file " + (dir / "missing/arena.watch"));
}

}  // namespace
