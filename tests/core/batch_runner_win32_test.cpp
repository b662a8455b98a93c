// The batch runner on Windows: the command interpreter runs the whole batch in
// the given folder, its output comes through the events, and Stop ends it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "compile/batch_runner.h"
#include "platform/platform.h"
#include "support/batch_recorder.h"
#include "support/temp_dir.h"

namespace {

using varnel::testing::BatchRecorder;
using varnel::testing::Native;
using varnel::testing::TempDir;

TEST(BatchRunnerWindows, TheInterpreterRunsTheWholeBatchInTheFolderAsOneLine) {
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
      "@exit /b 3\r\n",
      {folder, {}});

  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start 1", "end 1 3 failed", "finished"}));
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_TRUE(result.any_failed);
  EXPECT_EQ(result.failed_lines, 1);
  EXPECT_FALSE(result.stopped);
  const std::string& out = recorder.output;
  // Echo on: the interpreter shows each line after the folder's prompt.
  EXPECT_NE(out.find(folder + ">echo hello from the batch"), std::string::npos) << out;
  EXPECT_NE(out.find("hello from the batch\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find(folder + "\r\n"), std::string::npos) << out;  // "cd" names the folder
  EXPECT_EQ(dir.Read("tools dir/log file.txt"), "logged\r\n");
  EXPECT_EQ(dir.Read("game maps/src.txt"), "payload");
  ASSERT_EQ(recorder.lines.size(), 1u);
  EXPECT_EQ(recorder.lines[0].line.command, varnel::BatchCommand::kProgram);
  // The batch text went into a temporary file, which is gone.
  EXPECT_TRUE(
      platform::ListFiles(std::filesystem::temp_directory_path().string(), "varnel-run-*.bat")
          .empty());
}

TEST(BatchRunnerWindows, RunsABatchFileWhereItLiesAndReportsAMissingOne) {
  TempDir dir;
  const std::string batch = dir.Write("my tools/varnel.bat", "@echo %~nx0 ran\r\n");
  BatchRecorder recorder;
  varnel::BatchRunner runner(recorder);
  const varnel::BatchResult result = runner.RunFile(batch, {dir.path(), {}});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_FALSE(result.any_failed);
  EXPECT_EQ(recorder.output, "varnel.bat ran\r\n");
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"start 1", "end 1 0", "finished"}));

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
