// varnel-cli watch and compile --auto-onlyents with /bin/sh stand-in tools:
// saves in several steps, saves during a compile, a level removed and written
// again, and the choice between an entity-only and a full compile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "cli_fixture.h"
#include "platform/platform.h"
#include "support/room_level.h"
#include "support/stand_in_tools.h"

namespace {

using namespace std::chrono_literals;
using varnel::testing::CliRun;
using varnel::testing::CliTest;
using varnel::testing::RoomLevel;
using varnel::testing::StandInLevel;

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
  CliRun Watch(std::size_t compiles, const std::function<void()>& edits) {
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
    CliRun run = RunWatching({"watch", "--quiet", "300"}, io_keep);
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

}  // namespace
