// Every question the window asks can be cancelled: Cancel, Escape or the box's
// close stop what asked, and nothing changes — no file written or removed, no
// setting changed, nothing launched or queued. The real boxes take Escape as
// Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "app/desktop.h"
#include "app/keys.h"
#include "app/settings_env.h"
#include "compile/compile_queue.h"
#include "compile/entity_compile.h"
#include "compile/stage_lines.h"
#include "compile/tool_finder.h"
#include "platform/platform.h"
#include "support/room_level.h"
#include "support/temp_dir.h"

namespace {

using varnel::LevelField;
using varnel::Prompts;
using varnel::testing::RoomLevel;
using varnel::testing::SettingsEnv;
using varnel::testing::TempDir;

// Every file under the folder, with its bytes.
std::map<std::string, std::string> Files(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string path = entry.path().string();
    files[path] = entry.is_regular_file() ? platform::ReadFileBytes(path) : "(folder)";
  }
  return files;
}

// The level compiled once, so that a compile now can be an entity-only one.
void CompiledOnce(const TempDir& dir, varnel::LevelDocument& doc) {
  dir.Write("maps/room.bsp", varnel::testing::RoomBsp());
  const varnel::ToolRun run = varnel::ToolRunFor(doc.settings());
  ASSERT_EQ(varnel::KeepCompiledFrom(doc.settings(), dir.path(), run,
                                     varnel::ChooseCompile(doc.settings(), dir.path(), run)),
            "");
}

TEST(Questions, CancelAndEscapeStopWhatAskedAndChangeNothing) {
  struct Case {
    const char* buttons;  // the question's buttons as the fake records them
    bool console_compiling;
    std::function<void(const TempDir&, varnel::LevelDocument&)> setup;
    std::function<void(varnel::LevelDocument&)> act = [](varnel::LevelDocument& doc) {
      doc.Compile();
    };
  } const kCases[] = {
      {"Yes/No",  // "Use them?": other tools in the tools folder
       false,
       [](const TempDir& dir, varnel::LevelDocument&) {
         for (const char* tool : {"hlcsg.exe", "hlbsp.exe", "hlvis.exe", "hlrad.exe"})
           dir.Write(std::string("tools/") + tool, "MZ");
       }},
      {"Compile anyway/Cancel",  // a WAD CSG will not find
       false,
       [](const TempDir& dir, varnel::LevelDocument&) {
         dir.Write("maps/room.map",
                   "{\n\"classname\" \"worldspawn\"\n\"wad\" \"nowhere.wad\"\n}\n");
       }},
      {"Create/Cancel",  // the BSP folder is not there
       false,
       [](const TempDir& dir, varnel::LevelDocument& doc) {
         doc.SetText(LevelField::BspFolder, dir.path() + "game/maps");
       }},
      {"Remove it/Keep it",  // a .err left from a failed compile
       false,
       [](const TempDir& dir, varnel::LevelDocument& doc) {
         doc.SetStageOn(varnel::Stage::Csg, false);
         dir.Write("maps/room.err", "");
       }},
      {"Entities only/Full compile", false,
       [](const TempDir& dir, varnel::LevelDocument& doc) {
         CompiledOnce(dir, doc);
         dir.Write("maps/room.map", RoomLevel("32 0 16"));
       }},
      {"Compile again/Cancel", false, CompiledOnce},  // nothing changed
      {"Add to the queue/Compile now", true, [](const TempDir&, varnel::LevelDocument&) {}},
      {"Create/Not now", false,  // a found game whose maps folder is not there
       [](const TempDir&, varnel::LevelDocument&) {},
       [](varnel::LevelDocument& doc) {
         varnel::games::FoundGame game;
         game.name = "My Mod";
         game.mod = "mymod";
         game.game_folder = doc.settings().tools_folder;
         game.program = game.game_folder + "/hl_linux";
         game.maps = game.game_folder + "/mymod/maps";
         doc.UseGame(game);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.buttons);
    TempDir dir;
    SettingsEnv env(dir);
    platform::CreateDir(dir.path() + "tools");
    env.doc.SetText(LevelField::ToolsFolder, dir.path() + "tools");
    env.doc.SetText(LevelField::Map, dir.Write("maps/room.map", RoomLevel("0 0 16")));
    env.doc.SetText(LevelField::CommandLine, "-dev");
    c.setup(dir, env.doc);
    std::optional<varnel::QueueFolder> console;
    if (c.console_compiling) {
      console.emplace(varnel::QueueFolder::In(dir.path()));
      console->Mark(true);
    }
    env.doc.SaveSettings(env.doc.settings_path());
    const varnel::LevelSettings settings = env.doc.settings();
    const auto files = Files(dir);

    env.prompts.answers = {std::nullopt};  // Cancel, or Escape
    c.act(env.doc);
    ASSERT_EQ(env.prompts.questions.size(), 1u);
    EXPECT_TRUE(env.prompts.questions[0].starts_with(std::string(c.buttons) + ": "))
        << env.prompts.questions[0];
    EXPECT_TRUE(env.shell.launches.empty());
    EXPECT_EQ(env.doc.settings(), settings);
    EXPECT_EQ(Files(dir), files);
    EXPECT_TRUE(varnel::QueueFolder(varnel::QueueFolder::In(dir.path())).Take().jobs.empty());
  }
}

// With nothing changed since the last compile COMPILE says so once and offers
// a full compile again, never an entity-only one.
TEST(Questions, NothingChangedOffersToCompileAgainInFull) {
  TempDir dir;
  SettingsEnv env(dir);
  platform::CreateDir(dir.path() + "tools");
  env.doc.SetText(LevelField::ToolsFolder, dir.path() + "tools");
  env.doc.SetText(LevelField::Map, dir.Write("maps/room.map", RoomLevel("0 0 16")));
  CompiledOnce(dir, env.doc);
  env.doc.Compile();
  EXPECT_EQ(env.prompts.questions,
            std::vector<std::string>{"Compile again/Cancel: Nothing changed since the last "
                                     "compile.\n\nCompile the level again?"});
  ASSERT_EQ(env.shell.launches.size(), 1u);
  EXPECT_EQ(env.doc.settings().batch,
            varnel::StageBatch(env.doc.settings(), varnel::ToolRunFor(env.doc.settings())));
}

// The real boxes: Escape is Cancel (or the do-nothing answer of a box
// without Cancel), and Enter the default.
TEST(Questions, TheDesktopsBoxesTakeEscapeAsCancel) {
  QWidget owner;
  QtPrompts prompts(&owner);
  // Each box carries the icon of what it is: a question, a warning, a message.
  const auto press = [](Qt::Key key, QMessageBox::Icon icon = QMessageBox::Question) {
    QTimer::singleShot(0, [key, icon] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->icon(), icon);
      varnel::testing::PressKey(box, key);
    });
  };
  press(Qt::Key_Escape);
  EXPECT_EQ(prompts.Ask("Go on?", "Entities only", "Full compile"), Prompts::Answer::kCancel);
  press(Qt::Key_Escape);
  EXPECT_FALSE(prompts.Choose("Go on?", "Compile again", "Cancel"));
  press(Qt::Key_Escape, QMessageBox::Warning);
  EXPECT_FALSE(prompts.ConfirmOkCancel("Go on?", "Clear Versions"));
  press(Qt::Key_Return);
  EXPECT_EQ(prompts.Ask("Go on?", "Entities only", "Full compile"), Prompts::Answer::kYes);
  press(Qt::Key_Return, QMessageBox::Information);
  prompts.ShowMessage("Done.");
}

}  // namespace
