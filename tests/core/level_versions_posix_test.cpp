// Versions when a take is ended half way, by a file-size limit or a kill at any
// moment, and when a rollback meets a take of the same number: no listed version
// is ever less than whole, and a rollback never leaves the level shorter than the
// version it restores.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/platform.h"
#include "support/temp_dir.h"
#include "versions/level_versions.h"

namespace {

using varnel::LevelVersions;
using varnel::testing::TempDir;

class EndedTakeTest : public ::testing::Test {
 protected:
  EndedTakeTest() {
    std::filesystem::create_directories(dir / "prog/vc");
    dir.Write("maps/castle.map", kLevel);
  }
  LevelVersions Versions() const { return LevelVersions(dir / "prog/vc", map); }
  // Every listed version holds the level whole.
  void ExpectEveryVersionWhole() const {
    const LevelVersions versions = Versions();
    for (int n : versions.Numbers())
      EXPECT_EQ(dir.Read("prog/vc/castle/" + versions.Name(n) + ".map"), kLevel) << n;
  }
  // Runs takes in a child process until it is ended by `end`; its exit status.
  int TakeInChild(const std::function<void(pid_t)>& end, rlim_t file_limit = RLIM_INFINITY) {
    const pid_t child = ::fork();
    if (child == 0) {
      // The file-size limit ends the process as the system does: SIGXFSZ at its default.
      ::signal(SIGXFSZ, SIG_DFL);
      const struct rlimit limit = {file_limit, file_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      for (int i = 0; i < 20; ++i) Versions().Take(false);
      ::_exit(0);
    }
    end(child);
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }

  TempDir dir;
  const std::string map = dir / "maps/castle.map";
  const std::string kLevel = std::string(1 << 20, 'm') + "end";
};

TEST_F(EndedTakeTest, ATakeStoppedByTheFileSizeLimitLeavesNoVersion) {
  const int status = TakeInChild([](pid_t) {}, 100000);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_TRUE(Versions().Numbers().empty());
  // The next take clears what the ended one left and stores version 1.
  LevelVersions versions = Versions();
  const LevelVersions::Taken taken = versions.Take(false);
  EXPECT_EQ(taken.number, 1);
  EXPECT_EQ(taken.failed_copies, 0);
  EXPECT_EQ(platform::ListFiles(dir / "prog/vc/castle", "*"),
            (std::vector<std::string>{"castle001.level", "castle001.map"}));
  ExpectEveryVersionWhole();
}

TEST_F(EndedTakeTest, TakesKilledAtAnyMomentListOnlyWholeVersions) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    TakeInChild([&](pid_t child) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
      ::kill(child, SIGKILL);
    });
  }
  ExpectEveryVersionWhole();
  // Left-over temporary files go with the next take, and it stores a whole version.
  LevelVersions versions = Versions();
  const LevelVersions::Taken taken = versions.Take(false);
  EXPECT_GT(taken.number, 0);
  EXPECT_EQ(taken.failed_copies, 0);
  for (const auto& entry : std::filesystem::directory_iterator(dir / "prog/vc/castle"))
    EXPECT_TRUE(entry.path().extension() == ".map" || entry.path().extension() == ".level")
        << entry.path();
  ExpectEveryVersionWhole();
}

TEST_F(EndedTakeTest, ARollbackDuringATakeOfTheSameNumberNeverShortensTheLevel) {
  std::atomic<bool> done{false};
  std::thread taker([&] {
    for (int i = 0; i < 150; ++i) Versions().Take(false);
    done = true;
  });
  int rollbacks = 0;
  while (!done) {
    // The newest version, which may be the one a take is making at this moment.
    LevelVersions versions = Versions();
    if (!versions.Numbers().empty()) {
      versions.Restore(versions.Numbers().front());
      ++rollbacks;
    }
    ASSERT_EQ(dir.Read("maps/castle.map"), kLevel);
  }
  taker.join();
  EXPECT_GT(rollbacks, 0);
  ExpectEveryVersionWhole();
}

}  // namespace
