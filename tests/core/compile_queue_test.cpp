// Levels handed to a running console through VARNEL's queue folder: the job
// files, damaged ones, which console is taken for running, and taking each job once.
#include "compile/compile_queue.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "support/temp_dir.h"

namespace {

using varnel::QueueFolder;
using varnel::QueueJob;

const QueueJob kJob{"/tools dir",
                    "/tools dir/varnel.bat",
                    "hlcsg \"arena\"\r\nCOPY \"arena.bsp\" \"/game maps\"\r\n\r\n",
                    {"--game", "hl", "--game-parameters", "", "--files", "/files\n2"}};

TEST(CompileQueue, AJobReadsBackAsItWasAndADamagedOneIsTold) {
  const std::string text = varnel::EncodeQueueJob(kJob);
  std::string problem;
  EXPECT_EQ(varnel::DecodeQueueJob(text, problem), kJob);

  const struct {
    const char* what;
    std::string text;
    std::string problem;
  } kCases[] = {
      {"empty", "", "it is not a job of VARNEL's queue"},
      {"another file", "[files]\r\nmap=x\r\n", "it is not a job of VARNEL's queue"},
      {"cut short", text.substr(0, text.size() - 5), "it is cut short or damaged"},
      {"a length past the end", "VARNEL queue job 1\n99\nab\n", "it is cut short or damaged"},
      {"a length that is no number", "VARNEL queue job 1\n-1\n\n", "it is cut short or damaged"},
      {"two jobs", text + text, "it has more than one job in it"},
      {"too many options", "VARNEL queue job 1\n0\n\n1\nb\n0\n\n5\n99999\n",
       "it is cut short or damaged"},
      {"no batch file", "VARNEL queue job 1\n0\n\n0\n\n0\n\n1\n0\n", "it names no batch file"},
  };
  for (const auto& c : kCases) {
    std::string told;
    EXPECT_FALSE(varnel::DecodeQueueJob(c.text, told)) << c.what;
    EXPECT_EQ(told, c.problem) << c.what;
  }
}

TEST(CompileQueue, OnlyAConsoleMarkedCompilingAndRecentlyTakesLevels) {
  varnel::testing::TempDir dir;
  std::filesystem::create_directories(dir / "files");  // VARNEL's files folder
  const std::string folder = QueueFolder::In(dir.path() + "files");
  QueueFolder window(folder);
  EXPECT_FALSE(window.Running());  // no folder yet
  {
    QueueFolder console(folder);
    console.Mark(false);
    EXPECT_FALSE(window.Running());  // open, but idle
    console.Mark(true);
    EXPECT_TRUE(window.Running());
  }
  EXPECT_FALSE(window.Running());  // gone with its console
  // A console that ended without removing its mark, and marks typed over.
  const auto old = std::to_string(std::time(nullptr) - 2 * varnel::kMarkLifeSeconds);
  dir.Write("files/queue/running-1.mark", "compiling " + old);
  dir.Write("files/queue/running-2.mark", "compiling later");
  dir.Write("files/queue/running-3.mark", "");
  EXPECT_FALSE(window.Running());
}

TEST(CompileQueue, EachJobIsTakenOnceInTheOrderItCame) {
  varnel::testing::TempDir dir;
  std::filesystem::create_directories(dir / "files");  // VARNEL's files folder
  const std::string folder = QueueFolder::In(dir.path() + "files");
  QueueFolder window(folder);
  QueueJob second = kJob;
  second.batch_path = "/other/varnel.bat";
  window.Add(kJob);
  window.Add(second);
  dir.Write("files/queue/0000000000000001-0000.job", "damaged");

  QueueFolder console(folder), other(folder);
  const QueueFolder::Taken taken = console.Take();
  ASSERT_EQ(taken.jobs.size(), 2u);
  EXPECT_EQ(taken.jobs[0], kJob);
  EXPECT_EQ(taken.jobs[1], second);
  ASSERT_EQ(taken.problems.size(), 1u);
  EXPECT_EQ(taken.problems[0],
            "The queued level 0000000000000001-0000.job is left out: it is not a job of "
            "VARNEL's queue.");
  EXPECT_TRUE(other.Take().jobs.empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
