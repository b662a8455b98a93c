// The batch runner on POSIX: real runs of stand-in tools in folders whose names a
// shell would take apart.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "compile/batch_runner.h"
#include "platform/platform.h"
#include "support/batch_recorder.h"
#include "support/stand_in_tools.h"
#include "support/temp_dir.h"

namespace {

using Recorder = varnel::testing::BatchRecorder;
using varnel::BatchCommand;
using varnel::BatchLine;
using varnel::Redirection;
using varnel::testing::TempDir;
using varnel::testing::WaitFor;
using Args = std::vector<std::string>;

std::string Script(const TempDir& dir, const std::string& name, const std::string& body,
                   int mode = 0755) {
  const std::string path = dir.Write(name, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), static_cast<mode_t>(mode));
  return path;
}

varnel::BatchResult RunBatch(Recorder& recorder, const std::string& batch,
                             const std::string& folder) {
  varnel::BatchRunner runner(recorder);
  return runner.Run(batch, {folder, [](const std::string&) { return std::nullopt; }});
}

// Folders whose names a shell would take apart: every tool receives exactly the
// Windows-split arguments and nothing in them runs.
TEST(BatchRunner, PassesHostileNamesToTheToolsUntouched) {
  TempDir dir;
  const std::string tools =
      "tools $(touch ran1) `touch ran2`; touch ran3 'q' 50% \xc3\xa9t\xc3\xa9";
  const std::string maps =
      dir.path() + "maps $pecial ${HOME} 50%x% \xd0\xba\xd0\xb0\xd1\x80\xd1\x82\xd0\xb0";
  std::filesystem::create_directories(maps);
  for (const char* tool : {"qcsg.exe", "hlbsp"})
    Script(dir, tools + "/" + tool,
           "for a; do printf '[%s]\\n' \"$a\"; done > \"" + std::string(tool) + ".args\"\n");
  const std::string batch = "qcsg.exe -threads 2 $HOME \"" + maps +
                            "/castle\" > CSGLog.txt\r\n"
                            "hlbsp.exe \"" +
                            maps + "\\\\\" $(id) `id` ;x 'y' 100%\r\n";
  Recorder recorder;

  const auto result = RunBatch(recorder, batch, dir.path() + tools);

  EXPECT_EQ(result.exit_code, 0) << recorder.output;
  EXPECT_FALSE(result.any_failed);
  EXPECT_EQ(dir.Read(tools + "/qcsg.exe.args"),
            "[-threads]\n[2]\n[$HOME]\n[" + maps + "/castle]\n");
  EXPECT_EQ(dir.Read(tools + "/hlbsp.args"),
            "[" + maps + "\\]\n[$(id)]\n[`id`]\n[;x]\n['y']\n[100%]\n");
  EXPECT_TRUE(platform::FileExists(dir.path() + tools + "/CSGLog.txt"));
  for (const char* ran : {"ran1", "ran2", "ran3"}) {
    EXPECT_FALSE(platform::FileExists(dir / ran)) << ran;
    EXPECT_FALSE(platform::FileExists(dir.path() + tools + "/" + ran)) << ran;
  }
}

TEST(BatchRunner, EchoesRunsBuiltInsAndReportsEveryLine) {
  TempDir dir;
  std::filesystem::create_directories(dir / "sub dir");
  Script(dir, "fail.exe", "echo failing\nexit 3\n");
  Script(dir, "ok", "echo fine\n");
  const std::string folder = dir.path() + "sub dir";
  const std::string batch =
      "echo one\r\n"
      "@echo two\r\n"
      "\r\n"
      "rem not shown\r\n"
      "cd \"sub dir\"\r\n"
      "cd ..\r\n"
      "fail.exe\r\n"
      "echo off\r\n"
      "echo\r\n"
      "echo.\r\n"
      "pause\r\n"
      "hlcsg castle | more\r\n"
      "missing-tool x\r\n"
      "cd no-such-folder\r\n"
      "ok.exe\r\n";
  Recorder recorder;

  const auto result = RunBatch(recorder, batch, dir.path());

  const std::string top = dir.path().substr(0, dir.path().size() - 1);
  EXPECT_EQ(recorder.output,
            "\n" + top +
                ">echo one\none\r\n"
                "two\r\n"
                "\n" +
                top +
                ">cd \"sub dir\"\n"
                "\n" +
                folder +
                ">cd ..\n"
                "\n" +
                top +
                ">fail.exe\nfailing\n"
                "\n" +
                top +
                ">echo off\n"
                "ECHO is off.\r\n"
                "\r\n"
                "Press any key to continue . . . \n"
                "line 12: \"|\" is not supported here: hlcsg castle | more\n"
                "'missing-tool' is not recognized as an internal or external command,\n"
                "operable program or batch file.\n"
                "The system cannot find the path specified.\n"
                "fine\n");
  EXPECT_EQ(recorder.events,
            (Args{"start 1",  "end 1 0",         "start 2",  "end 2 0",         "start 5",
                  "end 5 0",  "start 6",         "end 6 0",  "start 7",         "end 7 3 failed",
                  "start 8",  "end 8 0",         "start 9",  "end 9 0",         "start 10",
                  "end 10 0", "start 11",        "end 11 0", "start 12",        "end 12 1 failed",
                  "start 13", "end 13 1 failed", "start 14", "end 14 1 failed", "start 15",
                  "end 15 0", "finished"}));
  EXPECT_EQ(result.exit_code, 0);  // the last program's
  EXPECT_TRUE(result.any_failed);
  EXPECT_EQ(result.failed_lines, 4);
  EXPECT_FALSE(result.stopped);
}

TEST(BatchRunner, HonoursRedirections) {
  TempDir dir;
  // Copies its input to its output and says "err" on its error stream.
  Script(dir, "tool", "cat\necho err >&2\n");
  dir.Write("in.txt", "input\n");
  struct Case {
    const char* line;
    std::string output;  // what reaches the run's output
    std::map<std::string, std::string> files;
  } const kCases[] = {
      {"@tool", "err\n", {}},
      {"@tool < in.txt", "input\nerr\n", {}},
      {"@tool < in.txt > out.txt", "err\n", {{"out.txt", "input\n"}}},
      {"@tool <in.txt >out.txt 2>&1", "", {{"out.txt", "input\nerr\n"}}},
      {"@tool <in.txt 2>err.txt", "input\n", {{"err.txt", "err\n"}}},
      {"@tool <in.txt >NUL", "err\n", {}},
      {"@echo more>> in.txt", "", {{"in.txt", "input\nmore\r\n"}}},
      {"@echo second >> notes.txt", "", {{"notes.txt", "second \r\n"}}},
      {"@>notes.txt echo x > f y", "", {{"f", "x  y\r\n"}, {"notes.txt", ""}}},
      {"@echo on screen ", "on screen \r\n", {}},
      {"@tool < missing.txt",
       "The file \"" + dir.path() + "missing.txt\" cannot be opened: No such file or directory\n",
       {}},
  };
  for (const auto& c : kCases) {
    Recorder recorder;
    RunBatch(recorder, c.line, dir.path());
    EXPECT_EQ(recorder.output, c.output) << c.line;
    for (const auto& [name, text] : c.files) EXPECT_EQ(dir.Read(name), text) << c.line;
  }
  EXPECT_FALSE(platform::FileExists(dir / "NUL"));
}

TEST(BatchRunner, CopiesIntoAFolderOrOntoAFile) {
  TempDir dir;
  std::filesystem::create_directories(dir / "game maps");
  dir.Write("my maps/arena.bsp", "bsp");
  const std::string batch =
      "@COPY \"my maps/arena.bsp\" \"game maps\"\r\n"
      "@copy \"my maps/arena.bsp\" \"game maps/renamed.bsp\"\r\n"
      "@COPY \"my maps/arena.pts\" \"game maps\"\r\n";
  Recorder recorder;

  const auto result = RunBatch(recorder, batch, dir.path());

  EXPECT_EQ(dir.Read("game maps/arena.bsp"), "bsp");
  EXPECT_EQ(dir.Read("game maps/renamed.bsp"), "bsp");
  EXPECT_FALSE(platform::FileExists(dir / "game maps/arena.pts"));
  EXPECT_EQ(recorder.output,
            "        1 file(s) copied.\n"
            "        1 file(s) copied.\n"
            "The system cannot find the file specified.\n"
            "        0 file(s) copied.\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.failed_lines, 1);
}

// A BSP folder that is the level's own folder: the compiled file is in place
// already, and the copy succeeds without touching it.
TEST(BatchRunner, ACopyOntoTheFileItselfSucceeds) {
  TempDir dir;
  dir.Write("my maps/arena.bsp", "bsp");
  for (const std::string& line : std::vector<std::string>{
           "@COPY \"my maps/arena.bsp\" \"my maps\"", "@COPY \"my maps/arena.bsp\" \"my maps/\"",
           "@COPY \"my maps/arena.bsp\" \"" + dir / "my maps/arena.bsp\"",
           "@COPY \"my maps/../my maps/arena.bsp\" \"my maps\""}) {
    Recorder recorder;
    const auto result = RunBatch(recorder, line, dir.path());
    EXPECT_EQ(recorder.output, "        1 file(s) copied.\n") << line;
    EXPECT_EQ(result.exit_code, 0) << line;
    EXPECT_EQ(dir.Read("my maps/arena.bsp"), "bsp") << line;
  }
}

// How a program is found and started: the tools folder before PATH, ".exe"
// dropped for a Linux build, Windows programs through wine.
TEST(BatchRunner, FindsAndStartsPrograms) {
  TempDir dir;
  Script(dir, "tools/hlcsg", "echo linux hlcsg \"$@\"\n");
  Script(dir, "tools/vis.exe", "echo tools vis\n");
  Script(dir, "bin/vis.exe", "echo path vis\n");
  Script(dir, "bin/onpath", "echo on path\n");
  Script(dir, "tools/noexec", "echo ran\n", 0644);
  dir.Write("tools/hlrad.exe", "MZ\x90\x00 a Windows program");
  Script(dir, "wine/wine", "echo \"wine $*\"\n");
  const std::string path = std::getenv("PATH");
  const std::string tools = dir / "tools";
  struct Case {
    std::string line;
    std::string search;  // PATH
    std::string output;
    int exit_code;
  } const kCases[] = {
      {"@hlcsg.exe a", dir / "bin", "linux hlcsg a\n", 0},
      {"@vis.exe", dir / "bin", "tools vis\n", 0},
      {"@onpath", dir / "bin", "on path\n", 0},
      // Along PATH a name is taken as written: no suffix is dropped.
      {"@onpath.exe", dir / "bin",
       "'onpath.exe' is not recognized as an internal or external command,\n"
       "operable program or batch file.\n",
       1},
      {"@../bin/onpath", "", "on path\n", 0},
      {"@" + dir / "bin/onpath", "", "on path\n", 0},
      {"@hlrad.exe -extra \"my map\"", dir / "wine", "wine " + tools + "/hlrad.exe -extra my map\n",
       0},
      {"@hlrad -x", dir / "wine", "wine " + tools + "/hlrad.exe -x\n", 0},
      {"@hlrad.exe x", dir / "bin",
       "\"" + tools +
           "/hlrad.exe\" is a Windows program: running it needs wine, which is not on PATH.\n",
       1},
      {"@noexec", dir / "bin",
       "\"" + tools + "/noexec\" cannot be run: the file is not executable.\n", 1},
      {"@nowhere.exe", dir / "bin",
       "'nowhere.exe' is not recognized as an internal or external command,\n"
       "operable program or batch file.\n",
       1},
  };
  for (const auto& c : kCases) {
    ::setenv("PATH", c.search.c_str(), 1);  // no real wine
    Recorder recorder;
    const auto result = RunBatch(recorder, c.line, tools);
    EXPECT_EQ(recorder.output, c.output) << c.line;
    EXPECT_EQ(result.exit_code, c.exit_code) << c.line;
  }
  ::setenv("PATH", path.c_str(), 1);
  // The first case ran the tool in the batch's folder.
  Recorder recorder;
  RunBatch(recorder, "@pwd", tools);
  EXPECT_EQ(recorder.output, std::filesystem::canonical(tools).string() + "\n");
}

// Progress counters that return the carriage reach the events while the tool
// still runs.
TEST(BatchRunner, PassesOutputOnAsItComes) {
  TempDir dir;
  Script(dir, "progress", "printf ' 10%%\\r'\nwhile [ ! -f go ]; do sleep 0.01; done\necho done\n");
  Recorder recorder;
  recorder.on_output = [&](std::string_view chunk) {
    if (chunk.find('\r') != std::string_view::npos) dir.Write("go", "");
  };
  std::thread watchdog([&] {
    if (!WaitFor([&] { return platform::FileExists(dir / "go"); })) dir.Write("go", "");
  });
  RunBatch(recorder, "@progress", dir.path());
  watchdog.join();
  EXPECT_EQ(recorder.output, " 10%\rdone\n");
  ASSERT_EQ(recorder.lines.size(), 1u);
  EXPECT_FALSE(recorder.lines[0].failed);
}

// Stop from another thread ends the tool and the process the tool started, and
// no further line runs.
TEST(BatchRunner, StopEndsTheToolAndItsChildren) {
  TempDir dir;
  Script(dir, "tool.exe",
         "trap '' TERM\n"  // the tool ignores the polite request: the stop must insist
         "sleep 30 &\necho $! > child.tmp\nmv child.tmp child.pid\nwait\n");
  Recorder recorder;
  varnel::BatchRunner runner(recorder);
  varnel::BatchResult result;
  std::thread run([&] { result = runner.Run("@tool.exe\r\n@echo after\r\n", {dir.path(), {}}); });
  ASSERT_TRUE(WaitFor([&] { return platform::FileExists(dir / "child.pid"); }));
  const int child = std::stoi(dir.Read("child.pid"));
  ASSERT_TRUE(varnel::testing::IsRunning(child));

  runner.Stop();
  run.join();

  EXPECT_TRUE(result.stopped);
  EXPECT_TRUE(result.any_failed);
  ASSERT_EQ(recorder.lines.size(), 1u);
  EXPECT_TRUE(recorder.lines[0].stopped);
  EXPECT_EQ(recorder.output.find("after"), std::string::npos);
  EXPECT_TRUE(WaitFor([&] { return !varnel::testing::IsRunning(child); }));
}

// A tool that prints as fast as it can: its output arrives whole and in order,
// and one that never pauses can still be stopped.
TEST(BatchRunner, TakesAFastToolsOutputWholeAndStopsOneThatNeverPauses) {
  TempDir dir;
  Recorder counted;
  RunBatch(counted, "@seq 1 400000", dir.path());
  std::string expected;
  for (int i = 1; i <= 400000; ++i) expected += std::to_string(i) + "\n";
  EXPECT_TRUE(counted.output == expected) << counted.output.size() << " bytes";

  struct StopAfterAWhile : Recorder {
    varnel::BatchRunner* runner = nullptr;
    std::size_t bytes = 0;
    void Output(std::string_view chunk) override {
      bytes += chunk.size();
      if (bytes > (std::size_t{8} << 20)) runner->Stop();
    }
  } endless;
  varnel::BatchRunner runner(endless);
  endless.runner = &runner;
  const auto result = runner.Run("@yes\r\n@echo after\r\n", {dir.path(), {}});
  EXPECT_TRUE(result.stopped);
  ASSERT_EQ(endless.lines.size(), 1u);
  EXPECT_TRUE(endless.lines[0].stopped);
}

// A tool gets the three streams and nothing else of the runner's process: no log
// file or pipe of VARNEL's stays open in it, and a Stop that comes once the last
// line has ended does not turn a finished run into a stopped one.
TEST(BatchRunner, AToolInheritsOnlyItsStreamsAndALateStopChangesNothing) {
  TempDir dir;
  Script(dir, "fds", "ls /proc/$$/fd\n");
  std::FILE* held = std::tmpfile();  // as the console's output log holds one
  ASSERT_NE(held, nullptr);
  struct StopAfterTheLastLine : Recorder {
    varnel::BatchRunner* runner = nullptr;
    void LineFinished(const varnel::LineResult& line) override {
      Recorder::LineFinished(line);
      runner->Stop();
    }
  } recorder;
  varnel::BatchRunner runner(recorder);
  recorder.runner = &runner;
  const auto result = runner.Run("@fds", {dir.path(), {}});
  std::fclose(held);
  // The shell's own descriptor for its script may be listed as well.
  std::vector<std::string> fds = platform::SplitLines(recorder.output);
  std::erase_if(fds, [](const std::string& fd) { return std::stoi(fd) > 9; });
  EXPECT_EQ(fds, (Args{"0", "1", "2"}));
  EXPECT_FALSE(result.stopped);
  EXPECT_FALSE(result.any_failed);
}

#ifdef __linux__
// While the runner reads a tool's output it keeps to one processor; every tool
// it starts, the second as well, has all the processors VARNEL has.
TEST(BatchRunner, EveryToolHasEveryProcessor) {
  TempDir dir;
  Script(dir, "cpus", "grep Cpus_allowed_list /proc/self/status\n");
  std::string ours;
  for (const auto& line : platform::LoadLines("/proc/self/status"))
    if (line.starts_with("Cpus_allowed_list")) ours = line + "\n";
  Recorder recorder;
  RunBatch(recorder, "@cpus\r\n@cpus\r\n", dir.path());
  EXPECT_EQ(recorder.output, ours + ours);
}
#endif

TEST(BatchRunner, ABatchFileThatCannotBeReadIsReported) {
  TempDir dir;
  for (const std::string& path : {dir / "gone.bat", dir.path()}) {
    Recorder recorder;
    varnel::BatchRunner runner(recorder);
    const auto result = runner.RunFile(path);
    EXPECT_EQ(recorder.output, "Cannot open file " + path + "\n");
    EXPECT_TRUE(result.any_failed);
    EXPECT_EQ(recorder.events, Args{"finished"});
  }
}

}  // namespace
