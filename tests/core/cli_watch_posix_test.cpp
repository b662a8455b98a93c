// varnel-cli watch and compile --auto-onlyents with /bin/sh stand-in tools:
// saves in several steps, saves during a compile, a level removed and written
// again, and the choice between an entity-only and a full compile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cli_fixture.h"
#include "platform/platform.h"
#include "support/json_value.h"
#include "support/room_level.h"
#include "support/stand_in_tools.h"

namespace {

using namespace std::chrono_literals;
using varnel::testing::CliRun;
using varnel::testing::CliTest;
using varnel::testing::JsonValue;
using varnel::testing::ParseJson;
using varnel::testing::RoomLevel;
using varnel::testing::StandInLevel;
using varnel::testing::WaitFor;

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class CliWatchTest : public CliTest {
 protected:
  CliWatchTest() {
    dir.Write("varnel.ini", "[files]\r\nmap=" + level.map + "\r\nbsp=" + level.bsp +
                                "\r\ntools=" + level.tools + "\r\n");
    // CSG keeps the level it read, so each compile's level can be told; its
    // .bsp begins as the room the real tools compiled (the entity-only choice
    // reads its space).
    const std::string csg = level.tools + "/qcsg.exe";
    std::ofstream(csg, std::ios::binary)
        << "#!/bin/sh\nfor last; do :; done\n[ -f \"$last.bsp\" ] || cp '" +
               varnel::testing::TestDataPath("room.bsp") +
               "' \"$last.bsp\"\necho \"qcsg.exe $*\" >> \"$last.bsp\"\n"
               "cat \"$last.map\" >> \"$last.read\"\nsleep \"$(cat \"$last.wait\" 2>/dev/null || "
               "echo "
               "0)\"\n";
    ::chmod(csg.c_str(), 0755);
  }

  // The number of compiles CSG has run.
  std::size_t Compiles() const { return Count(Read(".bsp"), "qcsg.exe"); }
  std::string Read(const std::string& ext) const {
    std::ifstream in(level.map.substr(0, level.map.size() - 4) + ext, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A save as an editor makes it: the file written in `steps` pieces.
  void Save(const std::string& text, int steps = 1) {
    std::ofstream out(level.map, std::ios::binary | std::ios::trunc);
    const std::size_t piece = text.size() / static_cast<std::size_t>(steps) + 1;
    for (std::size_t at = 0; at < text.size(); at += piece) {
      out << text.substr(at, piece) << std::flush;
      std::this_thread::sleep_for(30ms);
    }
  }

  // varnel-cli watch while `edits` runs beside it, then until `compiles` have
  // run and no other starts for a while.
  CliRun Watch(std::size_t compiles, const std::function<void()>& edits,
               const std::vector<std::string>& more = {}) {
    std::thread editor;
    bool started = false;
    const auto end = std::chrono::steady_clock::now() + 20s;
    auto settled = std::chrono::steady_clock::time_point::max();
    io_keep = [&] {
      if (!started) {
        started = true;
        editor = std::thread(edits);
      }
      const auto now = std::chrono::steady_clock::now();
      if (Compiles() < compiles) return now < end;
      if (settled == std::chrono::steady_clock::time_point::max()) settled = now;
      return now < settled + 1500ms;
    };
    std::vector<std::string> args{"watch", "--quiet", "300"};
    args.insert(args.end(), more.begin(), more.end());
    CliRun run = RunWatching(args, io_keep);
    if (editor.joinable()) editor.join();
    return run;
  }

  const StandInLevel level{dir};
  std::function<bool()> io_keep;
};

TEST_F(CliWatchTest, ASaveInThreeWritesCompilesOnce) {
  const CliRun run = Watch(1, [&] { Save(RoomLevel("0 0 16"), 3); });
  EXPECT_EQ(run.exit, 0) << run.err << run.out;
  EXPECT_EQ(Compiles(), 1u) << run.out;
  EXPECT_EQ(Read(".read"), RoomLevel("0 0 16"));
  EXPECT_EQ(Count(run.out, "==> Saved: "), 1u);
  EXPECT_TRUE(run.out.find("==> Full compile: no earlier compile of the level on record\n") !=
              std::string::npos)
      << run.out;
}

TEST_F(CliWatchTest, TwoSavesDuringACompileGiveOneMoreCompileOfTheNewest) {
  dir.Write("my maps/arena.wait", "1.5");
  const CliRun run = Watch(2, [&] {
    Save(RoomLevel("0 0 16"));
    // Into the first compile's CSG.
    std::this_thread::sleep_for(800ms);
    Save(RoomLevel("8 0 16"));
    std::this_thread::sleep_for(300ms);
    Save(RoomLevel("16 0 16"));
  });
  EXPECT_EQ(run.exit, 0) << run.err << run.out;
  EXPECT_EQ(Compiles(), 2u) << run.out;
  EXPECT_EQ(Read(".read"), RoomLevel("0 0 16") + RoomLevel("16 0 16"));
  // The second found only the player start moved.
  EXPECT_TRUE(run.out.find("==> Entity-only compile: only entities changed: info_player_start\n") !=
              std::string::npos)
      << run.out;
}

TEST_F(CliWatchTest, ALevelRemovedAndWrittenAgainCompilesOnceItIsBack) {
  Save(RoomLevel("0 0 16"));
  const CliRun run = Watch(1, [&] {
    std::this_thread::sleep_for(200ms);
    platform::DeleteFile(level.map);
    std::this_thread::sleep_for(1000ms);
    Save(RoomLevel("4 0 16"));
  });
  EXPECT_EQ(run.exit, 0) << run.err << run.out;
  EXPECT_EQ(Compiles(), 1u) << run.out;
  EXPECT_EQ(Read(".read"), RoomLevel("4 0 16"));
}

TEST_F(CliWatchTest, AutoOnlyentsWritesTheEntityBatchOnlyWhenOnlyEntitiesChanged) {
  Save(RoomLevel("0 0 16"));
  CliRun run = Run({"compile", "--auto-onlyents"});
  ASSERT_EQ(run.exit, 0) << run.err << run.out;
  EXPECT_TRUE(run.out.starts_with("==> Full compile: no earlier compile of the level on record\n"))
      << run.out;
  const std::string full_batch = dir.Read("tools dir/varnel.bat");

  Save(RoomLevel("32 0 16"));
  run = Run({"compile", "--auto-onlyents"});
  ASSERT_EQ(run.exit, 0) << run.err << run.out;
  EXPECT_TRUE(
      run.out.starts_with("==> Entity-only compile: only entities changed: info_player_start\n"))
      << run.out;
  const std::string batch = dir.Read("tools dir/varnel.bat");
  EXPECT_EQ(Count(batch, "\r\n"), 3u) << batch;
  EXPECT_TRUE(batch.starts_with("qcsg.exe ")) << batch;
  EXPECT_NE(batch.find(" -onlyents "), std::string::npos) << batch;
  EXPECT_EQ(Count(Read(".bsp"), "qbsp2.exe"), 1u);

  // A texture changed: the full batch, as compile without the option writes it.
  std::string level_text = RoomLevel("32 0 16");
  level_text.replace(level_text.find("FLOOR"), 5, "GRASS");
  Save(level_text);
  run = Run({"compile", "--auto-onlyents"});
  ASSERT_EQ(run.exit, 0) << run.err << run.out;
  EXPECT_TRUE(run.out.starts_with("==> Full compile: brushes or textures changed\n")) << run.out;
  EXPECT_EQ(dir.Read("tools dir/varnel.bat"), full_batch);
}

TEST_F(CliWatchTest, ASaveEndingInACommentCompiles) {
  const std::string text = RoomLevel("0 0 16") + "// saved by the editor\n";
  const CliRun run = Watch(1, [&] { Save(text, 2); });
  EXPECT_EQ(run.exit, 0) << run.err << run.out;
  EXPECT_EQ(Compiles(), 1u) << run.out;
  EXPECT_EQ(Read(".read"), text);
}

// With --json each compile's document is a line of standard error.
TEST_F(CliWatchTest, WithJsonEachCompileIsADocumentOnALine) {
  const std::string vis = level.tools + "/vis.exe";
  std::ofstream(vis, std::ios::binary | std::ios::trunc)
      << "#!/bin/sh\necho 'Error: Entity 0, Brush 6, Side 6: plane with no normal'\n";
  const CliRun run = Watch(2,
                           [&] {
                             Save(RoomLevel("0 0 16"));
                             std::this_thread::sleep_for(1500ms);
                             Save(RoomLevel("0 0 16") + "\n");
                           },
                           {"--json", "--full"});
  const std::vector<std::string> lines = platform::SplitLines(run.err);
  ASSERT_EQ(lines.size(), 2u) << run.err;
  for (const std::string& line : lines) {
    try {
      const JsonValue document = ParseJson(line);
      ASSERT_EQ(document["levels"].items.size(), 1u);
      EXPECT_EQ(document["levels"][0]["problems"][0]["step"].text, "VIS");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << '\n' << line;
    }
  }
}

// The next compile takes what the settings file says then; once the file is
// gone the watch ends with a word.
TEST_F(CliWatchTest, ChangedSettingsAreReadAgainAndRemovedOnesEndTheWatch) {
  const std::string settings = dir / "varnel.ini";
  const std::string before = dir.Read("varnel.ini");
  std::thread editor;
  const auto end = std::chrono::steady_clock::now() + 20s;
  const CliRun run = RunWatching({"watch", "--quiet", "300"}, [&] {
    if (!editor.joinable())
      editor = std::thread([&] {
        Save(RoomLevel("0 0 16"));
        if (!WaitFor([&] { return Compiles() == 1; })) return;
        dir.Write("varnel.ini", before + "[qcsg]\r\nnowadtex=1\r\n");
        std::this_thread::sleep_for(800ms);
        Save(RoomLevel("8 0 16"));
        if (!WaitFor([&] { return Compiles() == 2; })) return;
        std::filesystem::remove(settings);
      });
    return std::chrono::steady_clock::now() < end;
  });
  editor.join();
  EXPECT_EQ(run.exit, 2) << run.out;
  EXPECT_EQ(Count(run.out, "==> Settings read again: " + settings + "\n"), 1u) << run.out;
  const std::string csg = Read(".bsp");
  ASSERT_EQ(Compiles(), 2u) << csg;
  EXPECT_EQ(csg.find(" -nowadtextures"), csg.rfind("qcsg.exe") + 8) << csg;
  EXPECT_EQ(run.err, "varnel-cli: the settings file is gone: " + settings + "; the watch ends\n");
}

// The program itself, which takes the signals: a watch of the level already
// running, and signals during a compile.
class CliWatchProgramTest : public CliWatchTest {
 protected:
  CliWatchProgramTest() {
    std::filesystem::copy_file(VARNEL_CLI, program);
    // CSG names itself and waits to be ended.
    const std::string csg = level.tools + "/qcsg.exe";
    std::ofstream(csg, std::ios::binary | std::ios::trunc)
        << "#!/bin/sh\nfor last; do :; done\necho \"qcsg.exe $*\" >> \"$last.bsp\"\n"
           "echo $$ > csg.tmp\nmv csg.tmp csg.pid\nexec sleep 30\n";
  }
  ~CliWatchProgramTest() override {
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // varnel-cli watch started, once it watches; its output goes to watch.out.
  pid_t StartWatch() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = dir / "watch.out";
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("watch"),
                    const_cast<char*>("--quiet"), const_cast<char*>("300"), nullptr};
    pid_ = 0;
    EXPECT_EQ(::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_TRUE(WaitFor([&] { return Output().find("==> Watching ") != std::string::npos; }));
    return pid_;
  }
  std::string Output() const { return dir.Read("watch.out"); }
  // The watch's exit status once it ended by itself; -1 when it did not.
  int Ended() {
    int status = 0;
    if (!WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string lock = dir / "vc/arena/arena.watch";
  pid_t pid_ = 0;
};

TEST_F(CliWatchProgramTest, ASecondWatchOfTheLevelNamesTheProcessThatHoldsIt) {
  const pid_t first = StartWatch();
  const CliRun second = Run({"watch"});
  EXPECT_EQ(second.exit, 2);
  EXPECT_EQ(second.err, "varnel-cli: another watch of arena runs: process " +
                            std::to_string(first) + " (" + lock + ")\n");
  EXPECT_EQ(second.out, "");

  // A watch that was killed leaves its file, which the next one takes over.
  ::kill(first, SIGKILL);
  Ended();
  EXPECT_TRUE(platform::FileExists(lock));
  const CliRun next = RunWatching({"watch"}, [] { return false; });
  EXPECT_EQ(next.exit, 0) << next.err;
  EXPECT_FALSE(platform::FileExists(lock));
}

// Termination and a closed terminal end the running tools and the watch, as a
// second Ctrl+C would; the first Ctrl+C ends the compile only.
TEST_F(CliWatchProgramTest, TerminationAndAClosedTerminalEndTheWatchDuringACompile) {
  struct Case {
    const char* what;
    std::vector<int> signals;  // sent in turn, the first while CSG runs
  } const kCases[] = {
      {"termination", {SIGTERM}},
      {"a closed terminal", {SIGHUP}},
      {"Ctrl+C twice", {SIGINT, SIGINT}},
  };
  dir.Write("game maps/arena.bsp", "the good level\n");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(level.tools + "/csg.pid");
    StartWatch();
    Save(RoomLevel("0 0 16") + "// " + c.what + "\n");
    ASSERT_TRUE(WaitFor([&] { return platform::FileExists(level.tools + "/csg.pid"); }))
        << Output();
    const long long csg = std::stoll(dir.Read("tools dir/csg.pid"));
    for (std::size_t i = 0; i < c.signals.size(); ++i) {
      if (i > 0) {
        // The compile stopped, and the watch goes on until the next one.
        ASSERT_TRUE(WaitFor([&] { return Output().ends_with("==> Stopped\n"); })) << Output();
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(::waitpid(pid_, nullptr, WNOHANG), 0) << Output();
      }
      ::kill(pid_, c.signals[i]);
    }
    EXPECT_EQ(Ended(), 1) << Output();
    EXPECT_TRUE(Output().ends_with("==> Stopped\n==> Watch ended\n")) << Output();
    EXPECT_TRUE(WaitFor([&] { return !varnel::testing::IsRunning(csg); }));
    EXPECT_EQ(dir.Read("game maps/arena.bsp"), "the good level\n");
    EXPECT_FALSE(platform::FileExists(lock));
  }
}

}  // namespace
