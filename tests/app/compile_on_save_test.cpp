// "Compile on save" in the level document, with the watcher's clock and waits
// in the test's hands: quiet saves compile once, saves during a compile wait
// as one, and COMPILE offers an entity-only compile when only entities changed.
#include <gtest/gtest.h>

#include "app/fake_env.h"
#include "compile/batch_script.h"
#include "compile/compile_queue.h"
#include "compile/console_args.h"
#include "compile/entity_compile.h"
#include "compile/stage_lines.h"
#include "compile/tool_finder.h"
#include "platform/platform.h"
#include "support/room_level.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using varnel::LevelField;
using varnel::testing::FakeEnv;
using varnel::testing::RoomLevel;
using varnel::testing::TempDir;

class CompileOnSaveTest : public ::testing::Test {
 protected:
  CompileOnSaveTest() {
    platform::CreateDir(dir.path() + "tools");
    map = dir.Write("maps/room.map", RoomLevel("0 0 16"));
    env.doc.UseFiles(dir.path() + "files", "");
    env.doc.SetText(LevelField::ToolsFolder, dir.path() + "tools");
    env.doc.SetText(LevelField::Map, map);
  }
  // The watcher tells of a change, `after` past the last.
  void Saved(std::chrono::milliseconds after = 0ms) {
    env.saves.now += after;
    env.doc.LevelFileChanged();
  }
  // The wait the document asked for is over.
  void WaitOver() {
    ASSERT_TRUE(env.saves.wait);
    env.saves.now += std::chrono::milliseconds(*env.saves.wait);
    env.saves.wait.reset();
    env.doc.SaveWaitOver();
  }
  // The console's command line of the last launch.
  varnel::ConsoleArgs Console() const {
    std::vector<std::string> args = varnel::SplitCommandLine(env.shell.launches.back().parameters);
    args.push_back(env.shell.launches.back().file);
    return varnel::ParseConsoleArgs(args).value_or(varnel::ConsoleArgs{});
  }

  TempDir dir;
  FakeEnv env;
  std::string map;
};

TEST_F(CompileOnSaveTest, TheBoxWatchesTheLevelAndKeepsItsSetting) {
  EXPECT_EQ(env.saves.watched, "");
  env.doc.SwitchCompileOnSave(true);
  EXPECT_TRUE(env.doc.settings().compile_on_save);
  EXPECT_EQ(env.saves.watched, map);
  env.doc.SwitchCompileOnSave(false);
  EXPECT_EQ(env.saves.watched, "");
  Saved();
  EXPECT_FALSE(env.saves.wait) << "no compile on save while the box is off";
}

TEST_F(CompileOnSaveTest, ASaveInThreeWritesCompilesOnce) {
  env.doc.SwitchCompileOnSave(true);
  Saved();
  Saved(100ms);
  Saved(100ms);
  EXPECT_EQ(env.saves.wait, varnel::kSaveQuietMilliseconds);
  WaitOver();
  ASSERT_EQ(env.shell.launches.size(), 1u);
  EXPECT_TRUE(platform::FileExists(Console().compiling));
  EXPECT_EQ(Console().why, "Saved: Full compile: no earlier compile of the level on record");
  EXPECT_TRUE(env.doc.save_compile_running());
  EXPECT_FALSE(env.saves.wait) << "nothing waits";
  EXPECT_TRUE(env.prompts.questions.empty());
}

TEST_F(CompileOnSaveTest, TwoSavesDuringACompileGiveOneMoreCompile) {
  env.doc.SwitchCompileOnSave(true);
  Saved();
  WaitOver();
  ASSERT_EQ(env.shell.launches.size(), 1u);
  const std::string compiling = Console().compiling;
  ASSERT_TRUE(platform::FileExists(compiling));
  Saved(1s);
  Saved(1s);
  WaitOver();
  WaitOver();
  EXPECT_EQ(env.shell.launches.size(), 1u) << "the first compile still runs";
  // The console ends the run.
  varnel::FinishCompiledFrom(compiling, false);
  WaitOver();
  EXPECT_EQ(env.shell.launches.size(), 2u);
  EXPECT_FALSE(env.saves.wait);
}

// Two compiles of the level at once (the second waiting in a console's queue,
// say): the first to end keeps no record, as the .bsp the level is left with
// is the second's; the second keeps its own.
TEST_F(CompileOnSaveTest, OfTwoCompilesAtOnceOnlyTheLastToEndKeepsARecord) {
  dir.Write("maps/room.bsp", varnel::testing::RoomBsp());
  env.doc.Compile();
  EXPECT_EQ(Console().why, "Full compile: no earlier compile of the level on record");
  const std::string first = Console().compiling;
  // The first compile's console is compiling; the second gets a console of its own.
  varnel::QueueFolder console(varnel::QueueFolder::In(dir.path() + "files"));
  console.Mark(true);
  dir.Write("maps/room.map", RoomLevel("32 0 16"));
  env.prompts.answers = {false};  // "Compile now"
  env.doc.Compile();
  const std::string second = Console().compiling;
  ASSERT_NE(first, second);
  ASSERT_TRUE(platform::FileExists(first) && platform::FileExists(second));

  const std::string record = varnel::CompiledFromPath(dir.path() + "files", "room");
  EXPECT_EQ(varnel::FinishCompiledFrom(first, true),
            "another compile of the level is under way: the next compile is a full one");
  EXPECT_FALSE(platform::FileExists(record));
  EXPECT_EQ(varnel::FinishCompiledFrom(second, true), "");
  EXPECT_FALSE(platform::FileExists(first) || platform::FileExists(second));
  ASSERT_TRUE(platform::FileExists(record));
  // The record is the second's: the level as it is now needs no full compile.
  console.Unmark();
  env.prompts.answers = {true};
  env.doc.Compile();
  EXPECT_EQ(env.prompts.questions.back(),
            "Compile again/Cancel: Nothing changed since the last compile.\n\nCompile the level "
            "again?");
  EXPECT_EQ(Console().why, "Full compile, as chosen: nothing changed since the last compile");
}

// A console that was killed leaves its compile's file behind. While no console
// compiles, the next compile clears it, so it holds back no record for good.
TEST_F(CompileOnSaveTest, AKilledConsolesFileHoldsNoRecordBack) {
  dir.Write("maps/room.bsp", varnel::testing::RoomBsp());
  const std::string left = dir.Write("files/vc/room/room.7.compiling", "");
  env.doc.Compile();
  EXPECT_FALSE(platform::FileExists(left));
  EXPECT_EQ(varnel::FinishCompiledFrom(Console().compiling, true), "");
  EXPECT_TRUE(platform::FileExists(varnel::CompiledFromPath(dir.path() + "files", "room")));
}

TEST_F(CompileOnSaveTest, ALevelRemovedAndWrittenAgainCompilesWhenItIsBack) {
  env.doc.SwitchCompileOnSave(true);
  platform::DeleteFile(map);
  Saved();
  WaitOver();
  EXPECT_TRUE(env.shell.launches.empty());
  dir.Write("maps/room.map", RoomLevel("0 0 16"));
  Saved(100ms);
  WaitOver();
  EXPECT_EQ(env.shell.launches.size(), 1u);
}

TEST_F(CompileOnSaveTest, CompileOffersEntitiesAloneAndASaveCompilesThemWithoutAsking) {
  const varnel::ToolRun run = varnel::ToolRunFor(env.doc.settings());
  dir.Write("maps/room.bsp", varnel::testing::RoomBsp());
  const std::string files = dir.path() + "files";
  ASSERT_EQ(varnel::KeepCompiledFrom(env.doc.settings(), files, run,
                                     varnel::ChooseCompile(env.doc.settings(), files, run)),
            "");
  const std::vector<std::string> full = varnel::StageBatch(env.doc.settings(), run);
  const std::vector<std::string> entities = varnel::EntityBatch(env.doc.settings(), run);
  dir.Write("maps/room.map", RoomLevel("32 0 16"));

  for (const bool yes : {true, false}) {
    env.prompts.answers = {yes};
    env.doc.Compile();
    ASSERT_EQ(env.prompts.questions.size(), yes ? 1u : 2u);
    EXPECT_EQ(env.prompts.questions.back(),
              "Entities only/Full compile: Since the last compile only entities changed: "
              "info_player_start.\n\nCompile the entities alone? CSG writes them into the "
              "level's .bsp (-onlyents); BSP, VIS and RAD do not run.");
    EXPECT_EQ(env.doc.settings().batch, yes ? entities : full);
    EXPECT_EQ(Console().why, yes ? "Entity-only compile: only entities changed: info_player_start"
                                 : "Full compile, as chosen: only entities changed: "
                                   "info_player_start");
  }

  env.doc.SwitchCompileOnSave(true);
  Saved();
  WaitOver();
  EXPECT_EQ(env.prompts.questions.size(), 2u);
  EXPECT_EQ(env.doc.settings().batch, entities);
}

}  // namespace
