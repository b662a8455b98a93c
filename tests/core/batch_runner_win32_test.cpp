// The batch runner on Windows: the command interpreter runs the batch in the
// given folder, its output and each step come through the events, and Stop ends
// it with the tools it started.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "compile/batch_runner.h"
#include "platform/platform.h"
#include "support/batch_recorder.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::BatchRecorder;
using varnel::testing::Native;
using varnel::testing::TempDir;

// The interpreter runs every line; each step (a program or a copy) raises its
// own events with its exit code, and the markers around it never show.
TEST(BatchRunnerWindows, TheInterpreterRunsTheBatchAndEachStepIsReported) {
  TempDir dir;
  const std::string folder = dir / "tools dir";
  dir.Write("tools dir/src.txt", "payload");
  dir.Write("game maps/keep.txt", "");
  BatchRecorder recorder;
  varnel::BatchRunner runner(recorder);
  const varnel::BatchResult result = runner.Run(
      "echo hello from the batch\r\n"
      "@cd\r\n"
      "@echo logged> \"log file.txt\"\r\n"
      "COPY \"src.txt\" \"..\\game maps\"\r\n"
      "cmd /d /c exit 5\r\n"
      "no-such-tool.exe one\r\n"
      "@exit /b 3\r\n",
      {folder, {}});

  ASSERT_EQ(recorder.lines.size(), 3u) << recorder.output;
  EXPECT_EQ(recorder.events[0], "start 4");
  EXPECT_EQ(recorder.events[1], "end 4 0");
  EXPECT_EQ(recorder.events[2], "start 5");
  EXPECT_EQ(recorder.events[3], "end 5 5 failed");
  EXPECT_EQ(recorder.events[4], "start 6");
  EXPECT_EQ(recorder.lines[1].line.program, "cmd");
  EXPECT_EQ(recorder.lines[1].line.arguments, (std::vector<std::string>{"/d", "/c", "exit", "5"}));
  EXPECT_TRUE(recorder.lines[2].failed);
  EXPECT_NE(recorder.lines[2].exit_code, 0);
  EXPECT_EQ(recorder.events.back(), "finished");
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_TRUE(result.any_failed);
  EXPECT_EQ(result.failed_lines, 2);
  EXPECT_FALSE(result.stopped);

  const std::string& out = recorder.output;
  EXPECT_EQ(out.find("varnel-step"), std::string::npos) << out;
  // Echo on: the interpreter shows each line after the folder's prompt.
  EXPECT_NE(out.find(folder + ">echo hello from the batch"), std::string::npos) << out;
  EXPECT_NE(out.find("hello from the batch\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\n" + folder + "\r\n"), std::string::npos) << out;  // "cd" names it
  EXPECT_NE(out.find(folder + ">COPY \"src.txt\""), std::string::npos) << out;
  EXPECT_EQ(dir.Read("tools dir/log file.txt"), "logged\r\n");
  EXPECT_EQ(dir.Read("game maps/src.txt"), "payload");
  // The marked copy of the batch went into the temporary folder, and is gone.
  EXPECT_TRUE(
      platform::ListFiles(std::filesystem::temp_directory_path().string(), "varnel-run-*.bat")
          .empty());
}

// A step's output without a line end, and output that looks like the start of a
// marker, come through whole.
TEST(BatchRunnerWindows, OutputAroundTheMarkersIsKeptWhole) {
  TempDir dir;
  BatchRecorder recorder;
  varnel::BatchRunner runner(recorder);
  runner.Run("@cmd /d /c \"set /p =50%%<nul\"\r\n@echo ::varnel-step\r\n", {dir.path(), {}});
  EXPECT_EQ(recorder.output, "50%::varnel-step\r\n");
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start 1", "end 1 0", "finished"}));
}

// With a go-on rule the interpreter waits after each step for the runner's word,
// however long the rule takes: the step after one the rule stops at never
// starts, even a COPY, which the interpreter carries out itself at once; and a
// wait the rule lets go on from leaves ERRORLEVEL as the step set it.
TEST(BatchRunnerWindows, TheStepAfterOneTheRuleStopsAtNeverStarts) {
  for (const bool keep_going : {true, false}) {
    SCOPED_TRACE(keep_going ? "going on" : "stopping");
    TempDir dir;
    dir.Write("src.txt", "x");
    BatchRecorder recorder;
    varnel::BatchRunner runner(recorder);
    // A rule that takes its time: the interpreter waits for it all the same.
    runner.SetGoOn([&](const varnel::LineResult& line) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return keep_going || line.exit_code == 0;
    });
    const varnel::BatchResult result = runner.Run(
        "@cmd /d /c exit 0\r\n@cmd /d /c exit 3\r\n@echo errorlevel %ERRORLEVEL%\r\n"
        "@COPY src.txt after.txt >nul\r\n",
        {dir.path(), {}});
    std::vector<std::string> events{"start 1", "end 1 0", "start 2", "end 2 3 failed"};
    if (keep_going) {
      events.insert(events.end(), {"start 4", "end 4 0"});
      EXPECT_NE(recorder.output.find("errorlevel 3"), std::string::npos) << recorder.output;
    }
    events.push_back("finished");
    EXPECT_EQ(recorder.events, events);
    EXPECT_EQ(result.cut_short, !keep_going);
    EXPECT_EQ(platform::FileExists(dir / "after.txt"), keep_going);
    EXPECT_EQ(recorder.output.find("VARNEL_GO"), std::string::npos) << recorder.output;
  }
}

TEST(BatchRunnerWindows, RunsABatchFileInTheFolderAndReportsAMissingOne) {
  TempDir dir;
  const std::string batch = dir.Write("my tools/varnel.bat", "@cd\r\n");
  BatchRecorder recorder;
  varnel::BatchRunner runner(recorder);
  const varnel::BatchResult result = runner.RunFile(batch, {dir / "my tools", {}});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_FALSE(result.any_failed);
  EXPECT_EQ(recorder.output, dir / "my tools\r\n");
  EXPECT_EQ(recorder.events, std::vector<std::string>{"finished"});

  BatchRecorder missing;
  varnel::BatchRunner other(missing);
  const std::string gone = dir / "my tools/gone.bat";
  EXPECT_TRUE(other.RunFile(gone).any_failed);
  EXPECT_EQ(missing.output, "Cannot open file " + gone + "\n");
  EXPECT_EQ(missing.events, std::vector<std::string>{"finished"});
}

TEST(BatchRunnerWindows, StopEndsTheInterpreterAndWhatItStarted) {
  TempDir dir;
  BatchRecorder recorder;
  varnel::BatchRunner runner(recorder);
  // A batch that never ends on its own: a nested interpreter spinning in a loop.
  const std::string inner = dir.Write("spin.bat", "@echo spinning\r\n:again\r\n@goto again\r\n");
  std::atomic<bool> spinning{false};
  recorder.on_output = [&](std::string_view) {
    if (recorder.output.find("spinning") != std::string::npos) spinning = true;
  };
  std::thread stopper([&] {
    while (!spinning) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    runner.Stop();
  });
  const varnel::BatchResult result = runner.Run(
      "@cmd /d /c \"" + Native(inner) + "\"\r\n@echo after the stop\r\n", {dir.path(), {}});
  stopper.join();
  EXPECT_TRUE(result.stopped);
  EXPECT_TRUE(result.any_failed);
  EXPECT_EQ(recorder.output.find("after the stop"), std::string::npos) << recorder.output;
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start 1", "end 1 1 failed", "finished"}));
  ASSERT_EQ(recorder.lines.size(), 1u);
  EXPECT_TRUE(recorder.lines[0].stopped);

  // A Stop before a run: the run stops at once, and the one after runs again.
  runner.Stop();
  EXPECT_TRUE(runner.Run("@echo never\r\n").stopped);
  EXPECT_EQ(recorder.output.find("never"), std::string::npos);
  EXPECT_FALSE(runner.Run("@echo again\r\n", {dir.path(), {}}).stopped);
  EXPECT_NE(recorder.output.find("again"), std::string::npos);
}

}  // namespace
